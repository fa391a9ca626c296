#pragma once

#include <array>
#include <deque>
#include <memory>

#include "foundation/thread.h"
#include "links/phone/link.h"
#include "platform/network.h"

namespace Telepad::phone {

/// Making, encoding and freeing a screen larger than this is work that waits while a timed exposure is on.
/// The rest, and the stand-in of one pixel that an acknowledgement brings back, goes at once.
inline constexpr std::size_t kLargeScreenBytes = std::size_t{1} << 20;

/// Off the host's thread: a large one once no timed exposure is on, or `stop` is requested.
void FreeScreen(osl::CBitmap& screen, const std::stop_token& stop);

/// One phone's socket, the queue of what is to go there, and the thread that encodes and sends that and the
/// keep-alives. All of it ends with the connection, so nothing meant for one phone can reach the next.
///
/// A send that fails closes the connection, and so does a queue that overflows.
class CConnection final : public CLink, private osl::CThread {
public:
    /// `onFrameLost` is called on the connection's own thread.
    CConnection(platform::TcpStream socket, std::function<void()> onFrameLost);
    ~CConnection() override;

    void Send(Bytes message) override;
    void SendScreen(osl::CBitmap screen) override;
    /// Any thread may call it. It ends every wait.
    void CloseClient() override;
    /// For the reading thread's waits; requested as the connection closes.
    [[nodiscard]] std::stop_token Closing() const { return m_Closing.get_token(); }

    // For the one thread that reads.

    /// Waits for a whole message, and makes its screen ready. Throws osl::io_error "recv failed" or "invalid
    /// message id".
    INCOMING Receive();
    /// Gives what is queued a moment to go out.
    void Drain();

private:
    using Clock = std::chrono::steady_clock;

    /// A finished message, or a screen that is still to be encoded.
    struct Outgoing {
        Bytes message;
        osl::CBitmap screen;

        /// Against the queue's limit. Screens are limited by their number instead: see Receive.
        [[nodiscard]] std::size_t Cost() const { return sizeof(Outgoing) + message.size(); }
    };

    MESSAGE ReadMessage();
    void Enqueue(Outgoing item);

    int Run() override;
    void SendQueued();
    /// The next in the queue, or a keep-alive when one is due. Empty once closed.
    std::optional<Outgoing> WaitForOutgoing();
    /// Into m_Frame, which is left empty when the screen cannot be encoded.
    void Encode(osl::CBitmap screen);

    const platform::TcpStream m_ClientSocket;
    const std::function<void()> m_OnFrameLost;

    /// The sending thread's. Each screen message is made in it, so that its memory serves every frame rather
    /// than coming from the heap anew for each.
    Bytes m_Frame;

    /// The reading thread's. `m_Unread` lies within the buffer.
    std::array<std::uint8_t, 1024> m_ReceiveBuffer{};
    std::span<const std::uint8_t> m_Unread;

    std::stop_source m_Closing;

    /// Guards what follows. It is never held while copying, encoding or sending.
    std::mutex m_SendLock;
    std::condition_variable m_Changed;
    std::deque<Outgoing> m_Queue;
    std::size_t m_QueuedBytes = 0;
    int m_ScreensToEncode = 0;
    /// The last one encoded, until an acknowledgement takes it back to the device.
    osl::CBitmap m_Encoded;
    Clock::time_point m_KeepAliveDue;
    bool m_Sending = false;
    bool m_Closed = false;
};

}  // namespace Telepad::phone
