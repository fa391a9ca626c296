#pragma once

#include "foundation/timer.h"
#include "platform/message_loop.h"

namespace vft {

/// A one-shot timer whose action runs on the host's thread. An expiry that is still on its way when the timer
/// is set again, killed or destroyed is dropped.
class CHostTimer final : private osl::CTimer {
public:
    explicit CHostTimer(platform::Task action) : m_Action(std::move(action)) {}
    ~CHostTimer() override { CTimer::Terminate(); }

    using CTimer::KillTimer;
    using CTimer::SetTimer;

private:
    void OnTimer(Serial expired) override {
        m_Mailbox.Post([this, expired] {
            if (IsCurrent(expired))
                m_Action();
        });
    }

    platform::Task m_Action;
    platform::Mailbox m_Mailbox;
};

}  // namespace vft
