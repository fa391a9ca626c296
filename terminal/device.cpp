#include "terminal/device.h"

#include "terminal/terminal.h"

namespace Telepad {

void CDevice::OnKeyPress(int key) {
    if (m_Terminal)
        m_Terminal->OnKeyPress(key);
}

void CDevice::OnMenuItemChanged(CMenuItem& item) {
    if (m_Terminal)
        m_Terminal->OnMenuItemChanged(item);
}

void CDevice::Redraw() {
    if (m_Terminal)
        m_Terminal->Redraw();
}

void CDevice::CreateScreen(int width, int height, int bitsPerPixel) {
    // A phone may greet again at any time, and fresh memory is slow enough to stretch an exposure.
    if (width != ScreenWidth() || height != ScreenHeight() || bitsPerPixel != ScreenBitCount())
        m_Screen.Create(width, height, bitsPerPixel);
    m_Screen.DC().Fill(platform::kWhite);
}

}  // namespace Telepad
