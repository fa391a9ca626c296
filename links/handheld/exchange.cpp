#include "links/handheld/exchange.h"

#include "platform/report.h"
#include "platform/scheduling.h"

namespace Telepad::handheld {
namespace {

constexpr std::size_t kInboxCapacity = 64;

}  // namespace

CExchange::CExchange(ubt::CConnection& link, Handler handler) : m_Link(link), m_Handler(std::move(handler)) {
    m_Deliverer = std::jthread([this] { Deliver(); });
    try {
        m_Transmitter = std::jthread([this] { Transmit(); });
    } catch (...) {
        Stop();
        throw;
    }
}

template <typename Action>
void CExchange::Change(Action action) {
    const std::lock_guard lock(m_Lock);
    if (!m_Stopped)
        action();
    m_Changed.notify_all();
}

void CExchange::Stop() {
    m_Mailbox.Close();
    Change([&] {
        m_Stopped = true;
        m_Greeted = false;
    });
}

bool CExchange::AcceptGreeting(Call call) {
    const std::lock_guard lock(m_Lock);
    return call == m_Call && !std::exchange(m_Greeted, true);
}

bool CExchange::IsGreeted() const {
    const std::lock_guard lock(m_Lock);
    return m_Greeted;
}

void CExchange::PostCommand(ubt::Bytes command) {
    Change([&] { m_Outbox.AddCommand(std::move(command)); });
}

void CExchange::PostScreen(ubt::Bytes image) {
    Change([&] {
        if (m_Greeted)
            m_Outbox.AddScreen(std::move(image));
    });
}

void CExchange::ReleaseFrame() {
    Change([&] { m_Outbox.ReleaseFrame(); });
}

void CExchange::OnReceive(ubt::ByteView message) {
    const auto event = DecodeEvent(message);
    if (!event)
        return;
    if (event->Id == HH_EVT_FRAME_ACK)
        ReleaseFrame();

    std::unique_lock lock(m_Lock);
    const Call call = m_Call;
    m_Changed.wait(lock, [&] { return m_Stopped || m_Inbox.size() < kInboxCapacity; });
    if (!m_Stopped)
        m_Inbox.push_back({*event, call});
    m_Changed.notify_all();
}

void CExchange::OnDisconnected() {
    Change([&] {
        ++m_Call;
        m_Greeted = false;
        m_Outbox.Clear();
    });
}

void CExchange::Deliver() {
    for (;;) {
        std::unique_lock lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_Stopped || !m_Inbox.empty(); });
        if (m_Stopped)
            return;
        const RECEIVED received = m_Inbox.front();
        m_Inbox.pop_front();
        m_Changed.notify_all();
        lock.unlock();
        // The task has its own handler, because that may close the device and so destroy this object.
        m_Mailbox.Call([handler = m_Handler, received] { handler(received.Event, received.During); });
    }
}

void CExchange::Transmit() {
    platform::MarkThreadAsBackground();
    for (;;) {
        std::unique_lock lock(m_Lock);
        m_Changed.wait(lock, [&] { return m_Stopped || !m_Outbox.IsEmpty(); });
        if (m_Stopped)
            return;
        const COutbox::ITEM item = m_Outbox.Take();
        lock.unlock();
        platform::RunReporting("sending to the handheld", [&] {
            m_Link.Send(item.Id == HH_CMD_SCREEN ? EncodeFrame(item.Data) : item.Data);
        });
    }
}

}  // namespace Telepad::handheld
