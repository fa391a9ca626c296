#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "foundation/bitmap.h"
#include "platform/text_font.h"

namespace Telepad {

class CDevice;
class CMenu;
class CMenuItem;

using platform::TextAlign;

/// The remote terminal's screen, with a title, content lines and a footer, and the entry of its keys.
///
/// The drawing operations are for use during a Redraw. Coordinates are pixels of the device's screen.
class CTerminal {
public:
    CTerminal() = default;
    virtual ~CTerminal() = default;
    CTerminal(const CTerminal&) = delete;
    CTerminal& operator=(const CTerminal&) = delete;

    /// Not owned. Null detaches.
    void SetDevice(CDevice* device);
    /// Both throw osl::assertion_error "m_Device" without a device.
    virtual void OpenDevice();
    void CloseDevice();

    /// Offers the key to the current menu, then to OnKey, then redraws.
    virtual void OnKeyPress(int key);
    /// "2nd F" is pending.
    [[nodiscard]] bool ShiftState() const { return m_Shift; }

    /// Shows the menu, which is not owned, in place of the body. The current one again does nothing.
    void SetMenu(CMenu* menu, bool redraw = true);
    [[nodiscard]] CMenu* Menu() const { return m_Menu; }
    /// To be called after a menu's items or values were replaced, in case it is on show.
    void OnMenuRebuilt(const CMenu& menu);
    virtual void OnMenuSelectionChanged(CMenu& /*menu*/) {}
    /// A text item was chosen or a list item stepped; at the end of its list the value may be the old one.
    virtual void OnMenuItemChanged(CMenuItem& /*item*/) {}

    /// May block for the length of the tone.
    void Beep(int frequencyHz, int durationMs);
    /// Says that a key would step past a limit.
    void BeepAtLimit();

    /// Draws the whole screen and has the device transmit it.
    void Redraw();

    void DrawFrame();
    virtual void DrawTitle(std::wstring_view text);
    void DrawText(std::wstring_view text, int x, int y, TextAlign align = TextAlign::BottomLeft);
    void DrawInvertedText(std::wstring_view text, int x, int y, TextAlign align = TextAlign::BottomLeft);
    /// The points are relative to (x, y).
    void FillPolygon(int x, int y, std::span<const platform::Point> points, platform::Color color);
    void DrawPolyline(int x, int y, std::span<const platform::Point> points, int penWidth,
                      platform::Color color);
    void ClearRect(const platform::Rect& area);

    // Icons stand on a text line: y is the line's bottom edge.
    void DrawUpArrow(int x, int y);
    void DrawDownArrow(int x, int y);
    void DrawScrollArrows(int x, int y, bool hideUp, bool hideDown);
    void DrawLeftArrow(int x, int y);
    void DrawRightArrow(int x, int y);
    void DrawLeftRightArrows(int x, int y);
    void DrawBattery(int x, int y);
    void DrawExternalPower(int x, int y);

    [[nodiscard]] platform::Canvas& ScreenDC();
    [[nodiscard]] platform::TextFont& TitleFont() { return TextFont(); }
    [[nodiscard]] platform::TextFont& TextFont() { return m_Font.value(); }
    [[nodiscard]] platform::Color ForeColor() const { return platform::kBlack; }
    [[nodiscard]] platform::Color BackColor() const { return platform::kWhite; }
    [[nodiscard]] const platform::Rect& TitleRect() const { return m_TitleRect; }
    [[nodiscard]] const platform::Rect& ContentRect() const { return m_ContentRect; }
    [[nodiscard]] const platform::Rect& FooterRect() const { return m_FooterRect; }
    [[nodiscard]] int LineHeight() const { return kLineHeight; }
    [[nodiscard]] int LineCount() const { return m_ContentRect.Height() / kLineHeight; }
    /// The bottom edge of a content line, counted from 0.
    [[nodiscard]] int LineY(int line) const { return m_ContentRect.top + (line + 1) * kLineHeight; }

protected:
    /// A key that no menu took.
    virtual void OnKey(int /*key*/) {}
    /// What is shown while no menu is.
    virtual void DrawBody() {}
    /// Lays the screen out; runs again whenever the device's screen changes its size or depth.
    virtual void CreateResources();

    void DrawTitleText(std::wstring_view text);
    /// "2nd F", while the shift is pending, ending at x.
    void DrawShiftMarker(int x);

    CDevice* m_Device = nullptr;
    osl::CBitmap m_PowerIcon;

private:
    static constexpr int kLineHeight = 17;

    CDevice& AttachedDevice();
    [[nodiscard]] bool DeviceShowsMenus() const;
    void DrawContent();
    void FreeResources() { m_Font.reset(); }

    CMenu* m_Menu = nullptr;
    bool m_Shift = false;

    int m_Width = 0;
    int m_Height = 0;
    int m_BitCount = 0;
    platform::Rect m_TitleRect;
    platform::Rect m_ContentRect;
    platform::Rect m_FooterRect;
    std::optional<platform::TextFont> m_Font;
    osl::CBitmap m_BatteryIcon;
    osl::CBitmap m_UpArrow;
    osl::CBitmap m_DownArrow;
    osl::CBitmap m_LeftArrow;
    osl::CBitmap m_RightArrow;
};

}  // namespace Telepad
