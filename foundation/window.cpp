#include "foundation/window.h"

#include "foundation/errors.h"

namespace osl {

void CWindow::Create(const platform::WindowOptions& options) {
    std::unique_ptr<platform::Window> window = m_Desktop.OpenWindow(options, *this);
    if (!window)
        throw assertion_error("m_hWnd");
    m_Window = std::move(window);
}

}  // namespace osl
