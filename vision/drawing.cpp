#include "vision/drawing.h"

#include "engine/colors.h"

namespace vft {
namespace {

constexpr int kMaxBitmapSide = 8192;

}  // namespace

CFont::STYLE DisplayStyle(const CDisplay& display, int size, platform::Color fore, platform::Color back) {
    return {.Size = size, .Scale = display.PixelAspect(), .ForeColor = fore, .BackColor = back};
}

CFont::STYLE TerminalStyle(CController& terminal, int size) {
    return {.Size = size,
            .AntiAlias = terminal.ScreenDC().Depth() > 1,
            .ForeColor = terminal.ForeColor(),
            .BackColor = terminal.BackColor()};
}

platform::Color TerminalInk(CController& terminal, platform::Color color) {
    return terminal.ScreenDC().Depth() > 1 ? color : terminal.ForeColor();
}

void DrawLetter(CFont& font, platform::Canvas& target, wchar_t letter, int x, int y, bool withIBars) {
    font.DrawChar(target, letter, x, y);
    if (withIBars && font.IBarsHeight() < 0.95 * target.Height())
        font.DrawIBars(target, x, y);
}

bool IsDrawable(platform::Size size) {
    return std::min(size.width, size.height) > 0 && std::max(size.width, size.height) <= kMaxBitmapSide;
}

osl::CBitmap NewInkBitmap(const CDisplay& display, platform::Size size) {
    if (std::max(size.width, size.height) > kMaxBitmapSide)
        throw std::range_error("The target is far too large for this screen. Check the calibration.");
    osl::CBitmap bitmap;
    bitmap.Create(size.width, size.height, 8);
    SetPaletteRamp(bitmap, display.ForeColor(), display.BackColor());
    return bitmap;
}

void DrawHeading(CController& terminal, std::wstring_view title) {
    terminal.DrawTitle(title);
    terminal.DrawFrame();
}

int FooterY(const CController& terminal) {
    return terminal.FooterRect().bottom - 2;
}

void DrawUpDownLabel(CController& terminal, int offset, std::wstring_view text, bool atTop, bool atBottom) {
    const int x = terminal.FooterRect().left + offset;
    terminal.DrawScrollArrows(x, FooterY(terminal), atTop, atBottom);
    terminal.DrawText(text, x + 12, FooterY(terminal));
}

void DrawLeftRightLabel(CController& terminal, int offset, std::wstring_view text) {
    const int x = terminal.FooterRect().left + offset;
    terminal.DrawLeftRightArrows(x, FooterY(terminal));
    terminal.DrawText(text, x + 18, FooterY(terminal));
}

void DrawRightEndLabel(CController& terminal, std::wstring_view text) {
    terminal.DrawText(text, terminal.FooterRect().right, FooterY(terminal), Telepad::TextAlign::BottomRight);
}

}  // namespace vft
