#pragma once

#include <memory>
#include <optional>

#include "foundation/timer.h"
#include "platform/message_loop.h"
#include "platform/scheduling.h"

namespace vft {

/// A one-shot timer whose action runs on the host's thread. An expiry that is still on its way when the timer
/// is set again, killed or destroyed is dropped.
///
/// It claims the thread a little early and sleeps there for the rest, because a phone's redraw that began
/// just before the expiry would otherwise make it late. A timer that ends a timed exposure also holds back
/// the work that can wait, for the same reason, from its arming to its action, and for `holdsBackWork` at
/// most. Used on the host's thread only.
class CHostTimer final : private osl::CTimer {
public:
    explicit CHostTimer(platform::Task action,
                        std::optional<std::chrono::milliseconds> holdsBackWork = std::nullopt)
        : m_Action(std::move(action)), m_HoldsBackWork(holdsBackWork) {}
    ~CHostTimer() override { CTimer::Terminate(); }

    void SetTimer(std::uint32_t milliseconds) {
        m_Due = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        CTimer::SetTimer(milliseconds - std::min(milliseconds, kLeadMs));
        if (m_HoldsBackWork && !m_Hold)
            m_Hold = std::make_unique<platform::ForegroundHold>(*m_HoldsBackWork);
    }
    void KillTimer() {
        CTimer::KillTimer();
        m_Hold.reset();
    }

private:
    static constexpr std::uint32_t kLeadMs = 10;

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
    const std::optional<std::chrono::milliseconds> m_HoldsBackWork;
    std::chrono::steady_clock::time_point m_Due;
    std::unique_ptr<platform::ForegroundHold> m_Hold;
    platform::Mailbox m_Mailbox;
};

}  // namespace vft
