#include "vision/worth_four.h"

#include "engine/colors.h"
#include "vision/drawing.h"

namespace vft {
namespace {

// As the decimal acuity of a letter of that height.
constexpr double kDotSize = 0.58177;
constexpr double kDotDistance = 0.2053;

void DrawDot(platform::Canvas& target, const CFont::STYLE& style, int centreX, int centreY) {
    CFont& font = GetDefaultFont();
    font.Style = style;
    CChar& dot = font.GetChar(L'W');
    dot.Draw(target, centreX - dot.Width() / 2, centreY + dot.Height() / 2, style.BackColor, style.ForeColor);
}

}  // namespace

void CWorthFourTest::Draw() {
    CDisplay& display = *m_Display;
    const CFont::STYLE style = DisplayStyle(display, display.OptotypeSize(kDotSize),
                                            display.StereoForeColor(), display.StereoBackColor());
    const int down = display.OptotypeSize(kDotDistance);
    const int across = Truncate(display.PixelAspect() * down);
    const int x = display.Width() / 2;
    const int y = display.Height() / 2;

    display.Clear(style.BackColor);
    DrawDot(display.RightEyeDC(), style, x, y - down);
    DrawDot(display.LeftEyeDC(), style, x - across, y);
    DrawDot(display.LeftEyeDC(), style, x + across, y);
    DrawDot(display.RightEyeDC(), style, x, y + down);
    DrawDot(display.LeftEyeDC(), style, x, y + down);
}

void CWorthFourTest::UpdateTerminal() {
    CController& terminal = *m_Controller;
    DrawHeading(terminal, Telepad::Translate(L"Worth Four"));

    const platform::Rect& content = terminal.ContentRect();
    const int height = content.Height() + 1;
    const int distance = Truncate(height * 0.3);
    CFont::STYLE style = TerminalStyle(terminal, height / 8);
    style.AntiAlias = false;
    const auto draw = [&](int right, int down, platform::Color color) {
        style.ForeColor = TerminalInk(terminal, color);
        DrawDot(terminal.ScreenDC(), style, content.left + (content.Width() + 1) / 2 + right,
                content.top + height / 2 + down);
    };
    const platform::Color rightEye = ColorChannelToColor(m_Display->RightAnaglyphicColor());
    const platform::Color leftEye = ColorChannelToColor(m_Display->LeftAnaglyphicColor());
    draw(0, -distance, rightEye);
    draw(-distance, 0, leftEye);
    draw(distance, 0, leftEye);
    draw(0, distance, rightEye | leftEye);
}

}  // namespace vft
