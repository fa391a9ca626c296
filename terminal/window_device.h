#pragma once

#include <string>

#include "foundation/window.h"
#include "terminal/device.h"

namespace Telepad {

/// The emulator: the terminal's screen in a small window, and the PC's keyboard as its keypad. The window
/// is there from construction on. When the user closes it, the host's message loop ends.
class CWindowDevice final : public CDevice, private osl::CWindow {
public:
    CWindowDevice(platform::Desktop& desktop, const std::string& caption, int width, int height,
                  int bitsPerPixel);

    void Open() override {}
    void Close() override {}
    /// Returns when the tone has ended.
    void Beep(int frequencyHz, int durationMs) override;
    /// Throws osl::CBitmap::gdi_error once the user has closed the window.
    void Flush() override;

private:
    void OnPaint() override { Flush(); }
    void OnKeyDown(platform::Key key) override;
    void OnClose() override;
};

}  // namespace Telepad
