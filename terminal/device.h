#pragma once

#include "foundation/bitmap.h"

namespace Telepad {

class CMenu;
class CMenuItem;
class CTerminal;

/// A terminal's hardware: it owns the screen bitmap, transmits it, and delivers the keys.
///
/// Every operation, the three calls up to the terminal included, runs on the host's thread and must not
/// wait for a peer. A device with threads of its own hands their events over through a platform::Mailbox.
class CDevice {
public:
    CDevice() = default;
    virtual ~CDevice() = default;
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Beep(int frequencyHz, int durationMs) = 0;
    /// Transmits the screen as it is now.
    virtual void Flush() = 0;
    /// While this holds, another thread reads the screen, and the screen that the terminal draws on meanwhile
    /// is a stand-in that keeps nothing: a redraw keeps its layout, and runs the content for what it does
    /// besides painting, such as opening a menu. Its flush says that something has changed.
    [[nodiscard]] virtual bool IsScreenLent() const { return false; }

    /// Such a device is handed the menus instead of pictures of them.
    [[nodiscard]] virtual bool ShowsMenusNatively() const { return false; }
    /// Null removes the menu.
    virtual void ShowMenu(const CMenu* /*menu*/) {}
    /// The menu on show may have changed, its selection or a value, say. A device that shows it as it was
    /// shows it as it is now.
    virtual void RefreshMenu(const CMenu& /*menu*/) {}

    [[nodiscard]] virtual bool IsBatteryPowered() const { return true; }
    /// From 0 to 1.
    [[nodiscard]] double BatteryLevel() const { return m_BatteryLevel; }
    [[nodiscard]] bool OnExternalPower() const { return m_ExternalPower; }

    [[nodiscard]] virtual bool SupportsKeyClick() const { return true; }
    virtual void SetKeyClick(bool /*on*/) {}
    [[nodiscard]] virtual bool SupportsPowerOffDelay() const { return true; }
    /// 0 is never.
    virtual void SetPowerOffDelay(int /*minutes*/) {}
    [[nodiscard]] virtual bool SupportsBacklight() const { return true; }
    virtual void SetBacklight(int /*offDelaySeconds*/, int /*displayLevel*/, int /*keyboardLevel*/) {}

    [[nodiscard]] CTerminal* Terminal() const { return m_Terminal; }
    /// The device must not outlive the terminal.
    void SetTerminal(CTerminal* terminal) { m_Terminal = terminal; }

    [[nodiscard]] platform::Canvas& ScreenDC() { return m_Screen.DC(); }
    [[nodiscard]] int ScreenWidth() const { return m_Screen.Width(); }
    [[nodiscard]] int ScreenHeight() const { return m_Screen.Height(); }
    [[nodiscard]] int ScreenBitCount() const { return m_Screen.BitsPerPixel(); }

    // Up to the terminal; nothing happens without one.
    void OnKeyPress(int key);
    void OnMenuItemChanged(CMenuItem& item);
    void Redraw();

protected:
    /// Replaces the screen by a white one.
    void CreateScreen(int width, int height, int bitsPerPixel);

    osl::CBitmap m_Screen;
    double m_BatteryLevel = 0;
    bool m_ExternalPower = false;

private:
    CTerminal* m_Terminal = nullptr;
};

}  // namespace Telepad
