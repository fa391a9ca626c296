#include "links/phone/connection.h"

#include <algorithm>
#include <ostream>
#include <streambuf>

#include "foundation/png.h"
#include "platform/report.h"
#include "platform/scheduling.h"

namespace Telepad::phone {
namespace {

using namespace std::chrono_literals;

constexpr auto kKeepAlivePeriod = 1s;
/// With the keep-alives, this is what frees the connection of a phone that has left the network.
constexpr auto kDeliveryTimeout = 15s;
constexpr auto kDrainTimeout = 2s;
constexpr std::size_t kMaxQueuedBytes = 1 << 20;
/// A frame's buffer is kept for the next unless it has grown beyond this: only a screen of noise does.
constexpr std::size_t kMaxKeptFrameBytes = std::size_t{8} << 20;

/// Appends to bytes that stay the caller's, and keep their capacity from one use to the next.
class AppendingBuffer final : public std::streambuf {
public:
    explicit AppendingBuffer(Bytes& bytes) : m_Bytes(bytes) {}

protected:
    int_type overflow(int_type character) override {
        if (!traits_type::eq_int_type(character, traits_type::eof()))
            m_Bytes.push_back(static_cast<std::uint8_t>(character));
        return traits_type::not_eof(character);
    }

    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + count);
        return count;
    }

private:
    Bytes& m_Bytes;
};

/// Rows of a blank screen that are filled at a time, between which a timed exposure goes first.
constexpr int kBandRows = 64;

bool IsLarge(const osl::CBitmap& screen) {
    return screen.DC().Bits().size() > kLargeScreenBytes;
}

}  // namespace

CConnection::CConnection(platform::TcpStream socket, std::function<void(osl::CBitmap&)> onFrameLost)
    : m_ClientSocket(std::move(socket)),
      m_OnFrameLost(std::move(onFrameLost)),
      m_KeepAliveDue(Clock::now() + kKeepAlivePeriod) {
    m_ClientSocket.SetDeliveryTimeout(kDeliveryTimeout);
    if (!Start())
        throw osl::io_error("no thread for the phone's connection");
}

CConnection::~CConnection() {
    CloseClient();
    Terminate();
}

void CConnection::Send(Bytes message) {
    Enqueue(Outgoing::Message(std::move(message)));
}

void CConnection::SendScreen(osl::CBitmap screen) {
    Enqueue(Outgoing::Screen(std::move(screen)));
}

void CConnection::Enqueue(Outgoing item) {
    std::unique_lock lock(m_SendLock);
    // A screen goes in all the same, for Close to give back.
    const bool refused = m_Closed || m_QueuedBytes > kMaxQueuedBytes;
    if (!refused || item.screen.IsCreated()) {
        m_QueuedBytes += item.Cost();
        if (item.screen.IsCreated()) {
            ++m_ScreensToEncode;
            item.work = platform::WaitingWork(std::exchange(m_MadeSince, std::nullopt));
        } else if (ChangesMenuShown(item.message)) {
            ++m_MenusToSend;
        }
        m_Queue.push_back(std::move(item));
        m_Changed.notify_all();
        m_Wake.request_stop();
    }
    if (refused) {
        lock.unlock();
        CloseClient();
    }
}

void CConnection::CloseClient() {
    m_Closing.request_stop();
    const std::lock_guard lock(m_SendLock);
    m_Closed = true;
    m_ClientSocket.Cancel();
    m_Changed.notify_all();
    m_Wake.request_stop();
}

INCOMING CConnection::Receive() {
    INCOMING incoming{.Message = ReadMessage(), .Screen = {}};
    if (const auto* hello = std::get_if<HELLO>(&incoming.Message); hello && IsAcceptable(*hello))
        incoming.Screen = BlankScreen(*hello);
    // Each acknowledgement lets one more screen into the queue. Those that come before their screen has
    // even been encoded are held back, or a phone could fill the memory with copies.
    const bool acknowledges = std::holds_alternative<FRAME_ACK>(incoming.Message);
    std::unique_lock lock(m_SendLock);
    incoming.AfterUnseenMenu = MenuMayBeUnseen();
    m_Changed.wait(lock, [&] { return m_Closed || !acknowledges || m_ScreensToEncode == 0; });
    if (m_Closed)
        throw osl::io_error("recv failed");
    if (acknowledges)
        incoming.Screen = std::exchange(m_Encoded, {});
    return incoming;
}

bool CConnection::MenuMayBeUnseen() const {
    return m_MenusToSend > 0 || (m_MenuSent && Clock::now() - *m_MenuSent < kMenuShownWithin);
}

osl::CBitmap CConnection::BlankScreen(const HELLO& hello) {
    osl::CBitmap screen;
    screen.Create(hello.Width, hello.Height, hello.BitsPerPixel);
    const bool large = IsLarge(screen);
    platform::WaitingWork work;
    // Filling is what brings its memory in. The last wait keeps the host's redraw of it, which follows, out
    // of an exposure's end too.
    for (int top = 0;; top += kBandRows) {
        if (large)
            work.Wait(m_Closing.get_token());
        if (top >= screen.Height())
            break;
        screen.DC().Fill({0, top, screen.Width(), std::min(top + kBandRows, screen.Height())},
                         platform::kWhite);
    }
    if (work.Since()) {
        const std::lock_guard lock(m_SendLock);
        m_MadeSince = work.Since();
    }
    return screen;
}

MESSAGE CConnection::ReadMessage() {
    for (;;) {
        if (const auto message = DecodeMessage(m_Unread))
            return *message;
        const std::span buffer(m_ReceiveBuffer);
        const std::size_t kept = m_Unread.size();
        if (m_Unread.data() != buffer.data())
            std::ranges::copy(m_Unread, buffer.begin());
        const std::size_t count = m_ClientSocket.Receive(buffer.subspan(kept));
        if (count == 0)
            throw osl::io_error("recv failed");
        m_Unread = buffer.first(kept + count);
    }
}

void CConnection::Discard(INCOMING& incoming, bool delivered) {
    if (!incoming.Screen.IsCreated())
        return;
    std::unique_lock lock(m_SendLock);
    if (!delivered && std::holds_alternative<FRAME_ACK>(incoming.Message) && !m_Encoded.IsCreated()) {
        m_Encoded = std::move(incoming.Screen);
    } else if (!m_Closed) {
        m_ToFree.push_back(Outgoing::ToFree(std::move(incoming.Screen)));
        m_Changed.notify_all();
        m_Wake.request_stop();
    } else {
        // Closing waits for nothing.
        lock.unlock();
        incoming.Screen.Destroy();
    }
}

void CConnection::Drain() {
    std::unique_lock lock(m_SendLock);
    // A screen that waits for an exposure could keep the next phone waiting for as long, and what is queued
    // behind it waits for it.
    m_Changed.wait_for(lock, kDrainTimeout,
                       [this] { return m_Closed || m_HeldBack || (m_Queue.empty() && !m_Sending); });
}

osl::CBitmap CConnection::Close() {
    CloseClient();
    Terminate();
    // The sending thread has ended, so what it left is the caller's; what is only to be freed goes now.
    const std::lock_guard lock(m_SendLock);
    m_ToFree.clear();
    for (Outgoing& item : m_Queue) {
        if (!item.IsMessage())
            return std::move(item.screen);
    }
    return std::exchange(m_Encoded, {});
}

int CConnection::Run() {
    // On a busy computer the encoding would otherwise run in the middle of the host's Flush.
    platform::MarkThreadAsBackground();
    platform::RunReporting("sending to the phone", [this] { SendQueued(); });
    CloseClient();
    return 0;
}

void CConnection::SendQueued() {
    while (auto item = WaitForOutgoing()) {
        if (item->IsMessage()) {
            if (!m_ClientSocket.Send(item->message))
                return;
            if (ChangesMenuShown(item->message)) {
                const std::lock_guard lock(m_SendLock);
                --m_MenusToSend;
                m_MenuSent = Clock::now();
            }
        } else if (item->discard) {
            item->screen.Destroy();
        } else {
            Encode(std::move(*item));
            if (!m_ClientSocket.Send(m_Frame))
                return;
            if (m_Frame.capacity() > kMaxKeptFrameBytes)
                Bytes().swap(m_Frame);
        }
    }
}

std::optional<CConnection::Outgoing> CConnection::WaitForOutgoing() {
    std::unique_lock lock(m_SendLock);
    m_Sending = false;
    m_Changed.notify_all();
    for (;;) {
        if (m_Closed)
            return std::nullopt;
        if (Clock::now() >= m_KeepAliveDue) {
            m_Sending = true;
            return KeepAlive();
        }
        if (!m_Queue.empty()) {
            m_Sending = true;
            return Take(m_Queue.begin());
        }
        if (m_ToFree.empty()) {
            m_Changed.wait_until(lock, m_KeepAliveDue);
            continue;
        }
        // Only this thread takes from the front, so the work stays where it is while the lock is let go.
        platform::WaitingWork& work = m_ToFree.front().work;
        if (!IsLarge(m_ToFree.front().screen) || !work.MustWait()) {
            m_Sending = true;
            Outgoing item = std::move(m_ToFree.front());
            m_ToFree.pop_front();
            return item;
        }
        const std::stop_token wake = NewWake();
        const Clock::time_point keepAliveDue = m_KeepAliveDue;
        lock.unlock();
        work.Wait(wake, keepAliveDue);
        lock.lock();
    }
}

CConnection::Outgoing CConnection::KeepAlive() {
    m_KeepAliveDue = Clock::now() + kKeepAlivePeriod;
    return Outgoing::Message(EncodeKeepAlive());
}

std::optional<CConnection::Outgoing> CConnection::TakeMessageAhead() {
    if (Clock::now() >= m_KeepAliveDue)
        return KeepAlive();
    const auto beep = std::ranges::find_if(
        m_Queue, [](const Outgoing& item) { return item.IsMessage() && ChangesNothingShown(item.message); });
    if (beep == m_Queue.end())
        return std::nullopt;
    return Take(beep);
}

CConnection::Outgoing CConnection::Take(const std::deque<Outgoing>::iterator& position) {
    Outgoing item = std::move(*position);
    m_Queue.erase(position);
    m_QueuedBytes -= item.Cost();
    return item;
}

std::stop_token CConnection::NewWake() {
    m_Wake = std::stop_source();
    return m_Wake.get_token();
}

void CConnection::Encode(Outgoing screen) {
    try {
        BeginScreen(m_Frame);
        AppendingBuffer buffer(m_Frame);
        std::ostream png(&buffer);
        // The largest screen takes most of a second, which closing must not wait for.
        osl::SavePng(screen.screen, png, StopToken(), [&] { LetOthersGoFirst(screen); });
        EndScreen(m_Frame);
    } catch (const std::exception&) {
        m_Frame.clear();
        // No acknowledgement will bring it back. One that closing stopped stays for Close to give back.
        if (!m_Closing.stop_requested())
            m_OnFrameLost(screen.screen);
    }

    const std::lock_guard lock(m_SendLock);
    std::swap(m_Encoded, screen.screen);
    --m_ScreensToEncode;
    m_Changed.notify_all();
    // One that no acknowledgement took is freed here rather than on the host's thread, once this one is sent.
    if (screen.screen.IsCreated() && !m_Closed)
        m_ToFree.push_back(Outgoing::ToFree(std::move(screen.screen)));
}

void CConnection::LetOthersGoFirst(Outgoing& screen) {
    for (;;) {
        std::optional<Outgoing> ahead;
        std::stop_token wake;
        Clock::time_point keepAliveDue;
        {
            const std::lock_guard lock(m_SendLock);
            if (m_Closed)
                throw osl::io_error("send failed");
            ahead = TakeMessageAhead();
            if (!ahead) {
                if (!IsLarge(screen.screen) || !screen.work.MustWait())
                    return;
                wake = NewWake();
                keepAliveDue = m_KeepAliveDue;
                m_HeldBack = true;
                m_Changed.notify_all();
            }
        }
        if (!ahead) {
            screen.work.Wait(wake, keepAliveDue);
            const std::lock_guard lock(m_SendLock);
            m_HeldBack = false;
            continue;
        }
        if (!m_ClientSocket.Send(ahead->message)) {
            CloseClient();
            throw osl::io_error("send failed");
        }
    }
}

}  // namespace Telepad::phone
