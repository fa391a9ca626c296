#pragma once

#include <memory>

#include "foundation/timer.h"
#include "platform/message_loop.h"
#include "platform/scheduling.h"

namespace vft {

/// A one-shot timer whose action runs on the host's thread. An expiry that is still on its way when the timer
/// is set again, killed or destroyed is dropped.
///
/// It claims the thread a little early and sleeps there for the rest, because a phone's redraw that began
/// just before the expiry would otherwise make it late. A timer that ends a timed exposure also holds back
/// the work that can wait, for the same reason: from its arming to the end of its action, that is the
/// picture that ends the exposure; for one longer than platform::kLongestWait, for that long at most. Used on
/// the host's thread only.
class CHostTimer final : private osl::CTimer {
public:
    enum class Work { Runs, Waits };

    explicit CHostTimer(platform::Task action, Work work = Work::Runs)
        : m_Action(std::move(action)), m_HoldsBackWork(work == Work::Waits) {}
    ~CHostTimer() override { CTimer::Terminate(); }

    void SetTimer(std::uint32_t milliseconds) {
        const std::chrono::milliseconds length(milliseconds);
        m_Due = std::chrono::steady_clock::now() + length;
        CTimer::SetTimer(milliseconds - std::min(milliseconds, kLeadMs));
        if (!m_HoldsBackWork)
            return;
        m_Hold.reset();
        if (length <= platform::kLongestWait)
            m_Hold = std::make_unique<platform::ForegroundHold>(m_Due + kLateAction, m_Due - kEnding);
        else
            m_Hold = std::make_unique<platform::ForegroundHold>(platform::kLongestWait);
    }
    void KillTimer() {
        CTimer::KillTimer();
        m_Hold.reset();
    }

private:
    static constexpr std::uint32_t kLeadMs = 10;
    /// An exposure's last moments: work that has waited its longest still gives way to them, since what
    /// runs then can make the picture that ends the exposure late. It is more than any one step of that work
    /// takes (freeing the largest screen takes some 10 ms) and more than the thread is claimed early.
    static constexpr std::chrono::milliseconds kEnding{50};
    /// How late the action may come before its hold lapses all the same.
    static constexpr std::chrono::milliseconds kLateAction{250};

    void OnTimer(Serial expired) override {
        m_Mailbox.Post([this, expired] {
            if (!IsCurrent(expired))
                return;
            std::this_thread::sleep_until(m_Due);
            // Until the action's picture is out; the action may arm the timer again.
            const std::unique_ptr<platform::ForegroundHold> hold = std::move(m_Hold);
            m_Action();
        });
    }

    platform::Task m_Action;
    const bool m_HoldsBackWork;
    std::chrono::steady_clock::time_point m_Due;
    std::unique_ptr<platform::ForegroundHold> m_Hold;
    platform::Mailbox m_Mailbox;
};

}  // namespace vft
