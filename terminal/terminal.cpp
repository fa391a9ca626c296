// The terminal's device, keys and current menu. Its layout and drawing are in terminal_drawing.cpp.

#include "terminal/terminal.h"

#include <utility>

#include "foundation/errors.h"
#include "terminal/device.h"
#include "terminal/key_codes.h"
#include "terminal/menu.h"

namespace Telepad {
namespace {

constexpr int kLimitToneHz = 1900;
constexpr int kLimitToneMs = 50;

}  // namespace

void CTerminal::SetDevice(CDevice* device) {
    m_Device = device;
    if (device)
        device->SetTerminal(this);
}

CDevice& CTerminal::AttachedDevice() {
    if (!m_Device)
        throw osl::assertion_error("m_Device");
    return *m_Device;
}

void CTerminal::OpenDevice() {
    AttachedDevice().Open();
}

void CTerminal::CloseDevice() {
    AttachedDevice().Close();
}

platform::Canvas& CTerminal::ScreenDC() {
    return AttachedDevice().ScreenDC();
}

void CTerminal::Beep(int frequencyHz, int durationMs) {
    if (m_Device)
        m_Device->Beep(frequencyHz, durationMs);
}

void CTerminal::BeepAtLimit() {
    Beep(kLimitToneHz, kLimitToneMs);
}

void CTerminal::OnKeyPress(int key) {
    if (key == KEY_2ND_F) {
        m_Shift = !m_Shift;
        return;
    }
    if (std::exchange(m_Shift, false))
        key = Shifted(key);
    if (!m_Menu || !m_Menu->OnKey(*this, key))
        OnKey(key);
    Redraw();
}

bool CTerminal::DeviceShowsMenus() const {
    return m_Device && m_Device->ShowsMenusNatively();
}

void CTerminal::SetMenu(CMenu* menu, bool redraw) {
    if (menu == m_Menu)
        return;
    m_Menu = menu;
    if (DeviceShowsMenus())
        m_Device->ShowMenu(menu);
    if (redraw)
        Redraw();
}

void CTerminal::OnMenuRebuilt(const CMenu& menu) {
    if (&menu != m_Menu)
        return;
    // A device that keeps its own copy would report indices into the old lists.
    if (DeviceShowsMenus())
        m_Device->ShowMenu(m_Menu);
    Redraw();
}

void CTerminal::Redraw() {
    if (!m_Device)
        return;
    // Nothing is drawn behind a menu that the device shows itself, but the keys or the test may have moved
    // its selection or changed its values.
    if (m_Menu && DeviceShowsMenus())
        return m_Device->RefreshMenu(*m_Menu);
    // A lent screen is no canvas to draw on, and keeps its layout until it comes back. The content is drawn
    // all the same, since drawing is also where a test reopens its menu or beeps; only the pixels wait.
    platform::Canvas& screen = ScreenDC();
    const bool relayout =
        screen.Width() != m_Width || screen.Height() != m_Height || screen.Depth() != m_BitCount;
    if (!m_Font || (relayout && !m_Device->IsScreenLent())) {
        FreeResources();
        m_Width = screen.Width();
        m_Height = screen.Height();
        m_BitCount = screen.Depth();
        CreateResources();
    }
    screen.Fill(BackColor());
    const CMenu* const drawn = m_Menu;
    DrawContent();
    // A body that opens a menu has had it drawn by the redraw that SetMenu made, or shown by the device
    // itself; what is on the screen now is either sent already or not to be sent at all.
    if (m_Menu == drawn)
        m_Device->Flush();
}

void CTerminal::DrawContent() {
    if (m_Menu)
        m_Menu->Draw(*this);
    else
        DrawBody();
}

}  // namespace Telepad
