#pragma once

#include "foundation/timer.h"
#include "platform/message_loop.h"

namespace vft {

/// A one-shot timer whose action runs on the host's thread. An expiry that is still on its way when the timer
/// is set again, killed or destroyed is dropped.
///
/// It claims the thread a little early and sleeps there for the rest, because a phone's redraw that began
/// just before the expiry would otherwise make it late.
class CHostTimer final : private osl::CTimer {
public:
    explicit CHostTimer(platform::Task action) : m_Action(std::move(action)) {}
    ~CHostTimer() override { CTimer::Terminate(); }

    using CTimer::KillTimer;
    void SetTimer(std::uint32_t milliseconds) {
        m_Due = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        CTimer::SetTimer(milliseconds - std::min(milliseconds, kLeadMs));
    }

private:
    static constexpr std::uint32_t kLeadMs = 10;

    void OnTimer(Serial expired) override {
        m_Mailbox.Post([this, expired] {
            if (!IsCurrent(expired))
                return;
            std::this_thread::sleep_until(m_Due);
            m_Action();
        });
    }

    platform::Task m_Action;
    std::chrono::steady_clock::time_point m_Due;
    platform::Mailbox m_Mailbox;
};

}  // namespace vft
