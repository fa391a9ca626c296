#pragma once

#include <chrono>
#include <optional>

#include "foundation/thread.h"

namespace osl {

/// A one-shot timer on the steady clock, with a thread of its own from construction on.
///
/// A derived destructor calls Terminate first. That waits for an OnTimer in progress, and none follows.
class CTimer : public CThread {
public:
    /// Tells one arming from another. Never 0.
    using Serial = std::uint64_t;

    CTimer();
    ~CTimer() override;

    /// Arms the timer in place of any earlier arming; the time counts from this call. kInfinite disarms.
    /// Any thread may call it, OnTimer included.
    Serial SetTimer(std::uint32_t milliseconds);
    /// Disarms, but does not wait: an expiry may be on its way already. IsCurrent tells.
    void KillTimer();
    /// False once SetTimer or KillTimer has been called after this arming.
    [[nodiscard]] bool IsCurrent(Serial serial) const;

protected:
    /// Runs on the timer's thread, with no lock held, for the arming that has expired.
    virtual void OnTimer(Serial expired) = 0;

private:
    using Clock = std::chrono::steady_clock;

    int Run() final;
    std::optional<Serial> WaitForExpiry(const std::stop_token& stop);

    mutable std::mutex m_TimerMutex;
    std::condition_variable_any m_Rearmed;
    std::optional<Clock::time_point> m_Deadline;
    Serial m_Serial = 0;
};

}  // namespace osl
