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

/// Waits for a timed exposure to end, if the work on this screen is large enough to compete with it.
void WaitForForeground(const osl::CBitmap& screen, const std::stop_token& stop) {
    if (IsLarge(screen))
        platform::WaitForForeground(stop);
}

osl::CBitmap BlankScreen(const HELLO& hello, const std::stop_token& stop) {
    osl::CBitmap screen;
    screen.Create(hello.Width, hello.Height, hello.BitsPerPixel);
    // This is what brings its memory in.
    for (int top = 0; top < screen.Height(); top += kBandRows) {
        WaitForForeground(screen, stop);
        screen.DC().Fill({0, top, screen.Width(), std::min(top + kBandRows, screen.Height())},
                         platform::kWhite);
    }
    return screen;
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
    Enqueue({std::move(message), {}});
}

void CConnection::SendScreen(osl::CBitmap screen) {
    Enqueue({{}, std::move(screen)});
}

void CConnection::Enqueue(Outgoing item) {
    std::unique_lock lock(m_SendLock);
    // A screen goes in all the same, for Close to give back.
    const bool refused = m_Closed || m_QueuedBytes > kMaxQueuedBytes;
    if (!refused || item.screen.IsCreated()) {
        m_QueuedBytes += item.Cost();
        if (item.screen.IsCreated())
            ++m_ScreensToEncode;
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
        incoming.Screen = BlankScreen(*hello, m_Closing.get_token());
    // Each acknowledgement lets one more screen into the queue. Those that come before their screen has
    // even been encoded are held back, or a phone could fill the memory with copies.
    const bool acknowledges = std::holds_alternative<FRAME_ACK>(incoming.Message);
    std::unique_lock lock(m_SendLock);
    m_Changed.wait(lock, [&] { return m_Closed || !acknowledges || m_ScreensToEncode == 0; });
    if (m_Closed)
        throw osl::io_error("recv failed");
    if (acknowledges)
        incoming.Screen = std::exchange(m_Encoded, {});
    return incoming;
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
        m_Queue.push_back({.message = {}, .screen = std::move(incoming.Screen), .discard = true});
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
    // A screen that waits for an exposure could keep the next phone waiting for as long.
    m_Changed.wait_for(lock, kDrainTimeout, [this] {
        return m_Closed || (std::ranges::all_of(m_Queue, &Outgoing::discard) && (!m_Sending || m_HeldBack));
    });
}

osl::CBitmap CConnection::Close() {
    CloseClient();
    Terminate();
    // The sending thread has ended, so what it left is the caller's.
    const std::lock_guard lock(m_SendLock);
    for (Outgoing& item : m_Queue) {
        if (!item.IsMessage() && !item.discard)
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
            // It is newer than any that went ahead, which must not come back after it.
            if (IsAboutMenus(item->message))
                m_MenuAhead.clear();
            continue;
        }
        if (item->discard) {
            Free(item->screen);
            continue;
        }
        Encode(std::move(item->screen));
        if (!m_ClientSocket.Send(m_Frame) || !m_ClientSocket.Send(std::exchange(m_MenuAhead, {})))
            return;
        if (m_Frame.capacity() > kMaxKeptFrameBytes)
            Bytes().swap(m_Frame);
    }
}

std::optional<CConnection::Outgoing> CConnection::WaitForOutgoing() {
    std::unique_lock lock(m_SendLock);
    m_Sending = false;
    m_Changed.notify_all();
    m_Changed.wait_until(lock, m_KeepAliveDue, [this] { return m_Closed || !m_Queue.empty(); });
    if (m_Closed)
        return std::nullopt;

    m_Sending = true;
    if (m_Queue.empty() || Clock::now() >= m_KeepAliveDue)
        return KeepAlive();
    return Take(m_Queue.begin());
}

CConnection::Outgoing CConnection::KeepAlive() {
    m_KeepAliveDue = Clock::now() + kKeepAlivePeriod;
    return {EncodeKeepAlive(), {}};
}

std::optional<CConnection::Outgoing> CConnection::TakeMessageAhead() {
    if (Clock::now() >= m_KeepAliveDue)
        return KeepAlive();
    // Screens keep their place, and messages their order.
    const auto message = std::ranges::find_if(m_Queue, &Outgoing::IsMessage);
    if (message == m_Queue.end())
        return std::nullopt;
    return Take(message);
}

CConnection::Outgoing CConnection::Take(const std::deque<Outgoing>::iterator& position) {
    Outgoing item = std::move(*position);
    m_Queue.erase(position);
    if (!item.discard)
        m_QueuedBytes -= item.Cost();
    return item;
}

void CConnection::Encode(osl::CBitmap screen) {
    try {
        BeginScreen(m_Frame);
        AppendingBuffer buffer(m_Frame);
        std::ostream png(&buffer);
        // The largest screen takes most of a second, which closing must not wait for, and which must not
        // compete with a timed exposure.
        osl::SavePng(screen, png, StopToken(), [&] { LetForegroundGoFirst(screen); });
        EndScreen(m_Frame);
    } catch (const std::exception&) {
        m_Frame.clear();
        // No acknowledgement will bring it back. One that closing stopped stays for Close to give back.
        if (!m_Closing.stop_requested())
            m_OnFrameLost(screen);
    }

    {
        const std::lock_guard lock(m_SendLock);
        std::swap(m_Encoded, screen);
        --m_ScreensToEncode;
        m_Changed.notify_all();
    }
    // One that no acknowledgement took, freed here rather than on the host's thread.
    Free(screen);
}

void CConnection::Free(osl::CBitmap& screen) {
    try {
        LetForegroundGoFirst(screen);
    } catch (const osl::io_error&) {
        // Closing waits for nothing.
    }
    screen.Destroy();
}

void CConnection::LetForegroundGoFirst(const osl::CBitmap& screen) {
    if (!IsLarge(screen))
        return;
    for (;;) {
        std::optional<Outgoing> ahead;
        std::stop_token wake;
        Clock::time_point keepAliveDue;
        {
            const std::lock_guard lock(m_SendLock);
            if (m_Closed)
                throw osl::io_error("send failed");
            if (!platform::IsForegroundHeld())
                return;
            ahead = TakeMessageAhead();
            if (!ahead) {
                m_Wake = std::stop_source();
                wake = m_Wake.get_token();
                keepAliveDue = m_KeepAliveDue;
                m_HeldBack = true;
                m_Changed.notify_all();
            }
        }
        if (!ahead) {
            platform::WaitForForeground(wake, keepAliveDue);
            const std::lock_guard lock(m_SendLock);
            m_HeldBack = false;
            continue;
        }
        if (!m_ClientSocket.Send(ahead->message)) {
            CloseClient();
            throw osl::io_error("send failed");
        }
        if (IsAboutMenus(ahead->message))
            m_MenuAhead = std::move(ahead->message);
    }
}

}  // namespace Telepad::phone
