#include "foundation/timer.h"

#include "foundation/errors.h"

namespace osl {

CTimer::CTimer() {
    // Without its thread the timer would never end an exposure.
    if (!Launch([this] { return CTimer::Run(); }))
        throw assertion_error("IsRunning()");
}

CTimer::~CTimer() {
    CThread::Terminate();
}

CTimer::Serial CTimer::SetTimer(std::uint32_t milliseconds) {
    const Clock::time_point now = Clock::now();
    const std::lock_guard lock(m_TimerMutex);
    if (milliseconds == kInfinite)
        m_Deadline.reset();
    else
        m_Deadline = now + std::chrono::milliseconds(milliseconds);
    m_Rearmed.notify_one();
    return ++m_Serial;
}

void CTimer::KillTimer() {
    SetTimer(kInfinite);
}

bool CTimer::IsCurrent(Serial serial) const {
    const std::lock_guard lock(m_TimerMutex);
    return serial == m_Serial;
}

int CTimer::Run() {
    const std::stop_token stop = StopToken();
    while (const std::optional<Serial> expired = WaitForExpiry(stop))
        OnTimer(*expired);
    return 0;
}

std::optional<CTimer::Serial> CTimer::WaitForExpiry(const std::stop_token& stop) {
    std::unique_lock lock(m_TimerMutex);
    while (!stop.stop_requested()) {
        const auto rearmed = [this, serial = m_Serial] { return m_Serial != serial; };
        if (!m_Deadline) {
            m_Rearmed.wait(lock, stop, rearmed);
        } else if (const Clock::time_point deadline = *m_Deadline; Clock::now() < deadline) {
            m_Rearmed.wait_until(lock, stop, deadline, rearmed);
        } else {
            m_Deadline.reset();
            return m_Serial;
        }
    }
    return std::nullopt;
}

}  // namespace osl
