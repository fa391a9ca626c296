#include "foundation/sync.h"

#include <chrono>

namespace osl {

void CEvent::Set() {
    const std::lock_guard lock(m_Mutex);
    m_Signalled = true;
    ++m_SetCount;
    m_Changed.notify_all();
}

void CEvent::Reset() {
    const std::lock_guard lock(m_Mutex);
    m_Signalled = false;
}

bool CEvent::Wait(std::uint32_t milliseconds, const std::stop_token& stop) {
    std::unique_lock lock(m_Mutex);
    // The count releases the waiters of a manual-reset event that is reset before they wake.
    const auto released = [this, count = m_SetCount] {
        return m_Signalled || (m_ManualReset && m_SetCount != count);
    };
    const bool signalled =
        milliseconds == kInfinite
            ? m_Changed.wait(lock, stop, released)
            : m_Changed.wait_for(lock, stop, std::chrono::milliseconds(milliseconds), released);
    if (!m_ManualReset)
        m_Signalled = false;
    return signalled;
}

}  // namespace osl
