#pragma once

#include <memory>

#include "platform/desktop.h"

namespace osl {

/// Base of the patient display and the emulator: a top-level window whose events arrive, on the host's
/// thread, as the operations of platform::WindowListener.
class CWindow : protected platform::WindowListener {
public:
    explicit CWindow(platform::Desktop& desktop) : m_Desktop(desktop) {}

    /// Makes the window, hidden, in place of the one there was. Throws assertion_error "m_hWnd", and keeps
    /// the window there was, when the new one cannot be made.
    void Create(const platform::WindowOptions& options);
    void Destroy() { m_Window.reset(); }

protected:
    platform::Desktop& m_Desktop;
    /// None before Create and after Destroy.
    std::unique_ptr<platform::Window> m_Window;
};

}  // namespace osl
