#include "foundation/window.h"

#include "foundation/errors.h"

namespace osl {

void CWindow::Create(const platform::WindowOptions& options) {
    Destroy();
    m_Window = m_Desktop.OpenWindow(options, *this);
    if (!m_Window)
        throw assertion_error("m_hWnd");
}

}  // namespace osl
