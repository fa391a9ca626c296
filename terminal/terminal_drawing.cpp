// The terminal's layout and drawing operations.

#include <vector>

#include "foundation/bitmap_ops.h"
#include "terminal/device.h"
#include "terminal/terminal.h"
#include "terminal/translator.h"

namespace Telepad {
namespace {

using platform::Color;
using platform::Point;

constexpr int kFontCellHeight = 16;
constexpr int kFrameWidth = 2;
constexpr int kMargin = 2;
constexpr int kTitleHeight = 20;
constexpr int kFullChargeHeight = 16;

std::vector<Point> Moved(std::span<const Point> points, int x, int y) {
    std::vector<Point> moved;
    for (const Point point : points)
        moved.push_back({point.x + x, point.y + y});
    return moved;
}

}  // namespace

void CTerminal::CreateResources() {
    const std::pair<osl::CBitmap*, int> icons[] = {{&m_PowerIcon, 3001}, {&m_BatteryIcon, 3002},
                                                   {&m_UpArrow, 3003},   {&m_DownArrow, 3004},
                                                   {&m_LeftArrow, 3005}, {&m_RightArrow, 3006}};
    for (const auto& [icon, id] : icons)
        osl::LoadBitmapResource(*icon, id);
    m_Font.emplace(kFontCellHeight, platform::FontWeight::Bold);

    const int right = m_Width - kMargin;
    m_TitleRect = {kMargin, 0, right, kTitleHeight};
    m_FooterRect = {kMargin, m_Height - kLineHeight, right, m_Height};
    m_ContentRect = {kMargin, m_TitleRect.bottom + kFrameWidth + kMargin, right,
                     m_FooterRect.top - kFrameWidth - kMargin};
}

void CTerminal::DrawFrame() {
    for (const int y : {m_TitleRect.bottom + kFrameWidth, m_FooterRect.top - kFrameWidth})
        ScreenDC().DrawLine({0, y}, {m_Width, y}, ForeColor(), kFrameWidth);
}

void CTerminal::DrawTitle(std::wstring_view text) {
    DrawTitleText(text);
    if (m_Device->OnExternalPower())
        DrawExternalPower(m_TitleRect.right - 6, m_TitleRect.bottom - 1);
    else
        DrawBattery(m_TitleRect.right - 6, m_TitleRect.bottom - 1);
    DrawShiftMarker(m_TitleRect.right - 14);
}

void CTerminal::DrawTitleText(std::wstring_view text) {
    TitleFont().Draw(ScreenDC(), text, {m_TitleRect.left, m_TitleRect.bottom - 2}, TextAlign::BottomLeft,
                     ForeColor(), BackColor());
}

void CTerminal::DrawShiftMarker(int x) {
    if (m_Shift)
        DrawText(Translate(L"2nd F"), x, m_TitleRect.bottom - 2, TextAlign::BottomRight);
}

void CTerminal::DrawText(std::wstring_view text, int x, int y, TextAlign align) {
    TextFont().Draw(ScreenDC(), text, {x, y}, align, ForeColor(), BackColor());
}

void CTerminal::DrawInvertedText(std::wstring_view text, int x, int y, TextAlign align) {
    TextFont().Draw(ScreenDC(), text, {x, y}, align, BackColor(), ForeColor());
}

void CTerminal::FillPolygon(int x, int y, std::span<const Point> points, Color color) {
    ScreenDC().FillPolygon(Moved(points, x, y), color, platform::kBlack);
}

void CTerminal::DrawPolyline(int x, int y, std::span<const Point> points, int penWidth, Color color) {
    ScreenDC().DrawPolyline(Moved(points, x, y), color, penWidth);
}

void CTerminal::ClearRect(const platform::Rect& area) {
    ScreenDC().Fill(area, BackColor());
}

void CTerminal::DrawUpArrow(int x, int y) {
    m_UpArrow.Blit(ScreenDC(), x, y - 12);
}

void CTerminal::DrawDownArrow(int x, int y) {
    m_DownArrow.Blit(ScreenDC(), x, y - 6);
}

void CTerminal::DrawScrollArrows(int x, int y, bool hideUp, bool hideDown) {
    if (!hideUp)
        DrawUpArrow(x, y);
    if (!hideDown)
        DrawDownArrow(x, y);
}

void CTerminal::DrawLeftArrow(int x, int y) {
    m_LeftArrow.Blit(ScreenDC(), x, y - 11);
}

void CTerminal::DrawRightArrow(int x, int y) {
    m_RightArrow.Blit(ScreenDC(), x, y - 11);
}

void CTerminal::DrawLeftRightArrows(int x, int y) {
    DrawLeftArrow(x, y);
    DrawRightArrow(x + 8, y);
}

void CTerminal::DrawBattery(int x, int y) {
    m_BatteryIcon.Blit(ScreenDC(), x, y - m_BatteryIcon.Height());
    const int top = static_cast<int>(m_Device->BatteryLevel() * -kFullChargeHeight);
    const Point charge[] = {{0, 0}, {6, 0}, {6, top}, {0, top}};
    FillPolygon(x, y, charge, platform::kBlack);
}

void CTerminal::DrawExternalPower(int x, int y) {
    m_PowerIcon.Blit(ScreenDC(), x, y - m_PowerIcon.Height());
}

}  // namespace Telepad
