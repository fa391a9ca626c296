#pragma once

#include <condition_variable>
#include <thread>

#include "links/handheld/connection.h"
#include "links/handheld/outbox.h"
#include "platform/message_loop.h"

namespace Telepad::handheld {

/// Stands between the host's thread and a link, so that neither waits for the other. One thread of its own
/// compresses and sends. Another hands the events to the host's thread one at a time, which leaves the
/// link's thread free to bring an acknowledgement while a key waits.
///
/// To end it: Stop, close the link, destroy it.
class CExchange final : public ubt::CConnectionSink {
public:
    /// Counts the link's losses, and so tells one connection from the next.
    using Call = std::uint64_t;
    /// Runs on the host's thread.
    using Handler = std::function<void(const EVENT&, Call)>;

    CExchange(ubt::CConnection& link, Handler handler);

    /// Drops what waits in either direction and takes nothing more. Wakes a link thread in OnReceive.
    void Stop();

    /// False when the handheld has greeted already, or that call is over.
    bool AcceptGreeting(Call call);
    [[nodiscard]] bool IsGreeted() const;

    void PostCommand(ubt::Bytes command);
    /// Dropped unless the handheld has greeted.
    void PostScreen(ubt::Bytes image);
    void ReleaseFrame();

    /// Waits while many events are queued, so that a flood stays with the peer.
    void OnReceive(ubt::ByteView message) override;
    void OnConnected() override {}
    void OnDisconnected() override;

private:
    struct RECEIVED {
        EVENT Event;
        Call During;
    };

    template <typename Action>
    void Change(Action action);
    void Deliver();
    void Transmit();

    ubt::CConnection& m_Link;
    const Handler m_Handler;
    platform::Mailbox m_Mailbox;

    mutable std::mutex m_Lock;
    std::condition_variable m_Changed;
    std::deque<RECEIVED> m_Inbox;
    COutbox m_Outbox;
    Call m_Call = 0;
    bool m_Greeted = false;
    bool m_Stopped = false;

    std::jthread m_Deliverer;
    std::jthread m_Transmitter;
};

}  // namespace Telepad::handheld
