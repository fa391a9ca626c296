#include "vision/drawing.h"

namespace vft {

CFont::STYLE DisplayStyle(const CDisplay& display, int size, platform::Color fore, platform::Color back) {
    return {.Size = size, .Scale = display.PixelAspect(), .ForeColor = fore, .BackColor = back};
}

CFont::STYLE TerminalStyle(CController& terminal, int size) {
    return {.Size = size,
            .AntiAlias = terminal.ScreenDC().Depth() > 1,
            .ForeColor = terminal.ForeColor(),
            .BackColor = terminal.BackColor()};
}

void DrawLetter(CFont& font, platform::Canvas& target, wchar_t letter, int x, int y, bool withIBars) {
    font.DrawChar(target, letter, x, y);
    if (withIBars && font.IBarsHeight() < 0.95 * target.Height())
        font.DrawIBars(target, x, y);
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
