#include "terminal/window_device.h"

#include "platform/message_loop.h"
#include "terminal/key_codes.h"

namespace Telepad {
namespace {

using platform::Key;

constexpr std::pair<Key, KEY_CODE> kKeyMap[] = {
    {Key::Return, KEY_ENTER},
    {Key::PageUp, KEY_2ND_F},
    {Key::PageDown, KEY_MENU},
    {Key::End, KEY_BLANK},
    {Key::Home, KEY_PROGRAM},
    {Key::Left, KEY_LEFT},
    {Key::Up, KEY_UP},
    {Key::Right, KEY_RIGHT},
    {Key::Down, KEY_DOWN},
    {Key::Insert, KEY_RANDOM},
    {Key::Delete, KEY_OPTIONS},
    {Key::Keypad1, KEY_LEVEL_4},
    {Key::Keypad2, KEY_LEVEL_5},
    {Key::Keypad3, KEY_LEVEL_6},
    {Key::Keypad4, KEY_LEVEL_1},
    {Key::Keypad5, KEY_LEVEL_2},
    {Key::Keypad6, KEY_LEVEL_3},
    {Key::Keypad7, KEY_BINOCULAR},
    {Key::Keypad8, KEY_DUOCHROME},
    {Key::Keypad9, KEY_FOG},
    {Key::KeypadMultiply, KEY_XCYL},
    {Key::KeypadMinus, KEY_ACUITY},
    {Key::KeypadDivide, KEY_FIXATION},
    {Key::F1, KEY_F1},
    {Key::F2, KEY_F2},
    {Key::F3, KEY_F3},
};

}  // namespace

CWindowDevice::CWindowDevice(platform::Desktop& desktop, const std::string& caption, int width, int height,
                             int bitsPerPixel)
    : CWindow(desktop) {
    CreateScreen(width, height, bitsPerPixel);
    const platform::Rect monitor = desktop.Monitors().front();
    Create({"TelepadDeviceWindow", caption, platform::WindowKind::Panel,
            platform::Rect::At({monitor.left, monitor.top}, {ScreenWidth(), ScreenHeight()})});
    m_Window->SetVisible(true);
    Flush();
}

void CWindowDevice::Beep(int frequencyHz, int durationMs) {
    m_Desktop.Beep(frequencyHz, durationMs);
}

void CWindowDevice::Flush() {
    if (!m_Window)
        throw osl::CBitmap::gdi_error();
    m_Window->Present(m_Screen.DC(), false);
}

void CWindowDevice::OnKeyDown(Key key) {
    for (const auto& [pcKey, code] : kKeyMap) {
        if (pcKey == key)
            return OnKeyPress(code);
    }
}

void CWindowDevice::OnClose() {
    Destroy();
    platform::MessageLoop::Instance().Quit();
}

}  // namespace Telepad
