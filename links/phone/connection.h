#pragma once

#include <array>
#include <deque>
#include <memory>

#include "foundation/thread.h"
#include "links/phone/link.h"
#include "platform/network.h"
#include "platform/scheduling.h"

namespace Telepad::phone {

/// Making, encoding and freeing a screen larger than this is work that waits while a timed exposure is on.
/// Everything else goes at once, the other messages to the phone among them.
inline constexpr std::size_t kLargeScreenBytes = std::size_t{1} << 20;

/// One phone's socket, the queue of what is to go there, and the thread that encodes and sends that and the
/// keep-alives. All of it ends with the connection, so nothing meant for one phone can reach the next.
///
/// A send that fails closes the connection, and so does a queue that overflows.
///
/// Messages keep their order, but for beeps and keep-alives, which change nothing that the phone shows: they
/// go ahead of a screen while it is encoded, or waits for a timed exposure, so that they are never late. A
/// screen that is only to be freed waits for all that is to go.
class CConnection final : public CLink, private osl::CThread {
public:
    /// `onFrameLost` is called on the connection's own thread, with the screen that could not be encoded; it
    /// may take it, and what it leaves is freed there.
    CConnection(platform::TcpStream socket, std::function<void(osl::CBitmap&)> onFrameLost);
    ~CConnection() override;

    void Send(Bytes message) override;
    void SendScreen(osl::CBitmap screen) override;
    /// Any thread may call it. It ends every wait.
    void CloseClient() override;

    // For the one thread that reads.

    /// Waits for a whole message, and makes its screen ready. Throws osl::io_error "recv failed" or "invalid
    /// message id".
    INCOMING Receive();
    /// What the sink has left in a message that it was handed: the connection's thread frees it, without
    /// holding up what is sent meanwhile. An acknowledgement that could not be delivered gives its screen
    /// back instead, for Close to return.
    void Discard(INCOMING& incoming, bool delivered);
    /// Gives what is queued a moment to go out, but for a screen that waits for a timed exposure.
    void Drain();
    /// Closes the connection and waits for its thread. Returns the screen that was lent to it and has not
    /// been given back, if there is one.
    osl::CBitmap Close();

private:
    using Clock = std::chrono::steady_clock;

    /// A finished message, a screen that is still to be encoded, or one that is only to be freed.
    struct Outgoing {
        Bytes message;
        osl::CBitmap screen;
        bool discard = false;
        /// The screen's, which may have begun when the reading thread made it.
        platform::WaitingWork work;

        static Outgoing Message(Bytes message) { return {std::move(message), {}, false, {}}; }
        static Outgoing Screen(osl::CBitmap screen) { return {{}, std::move(screen), false, {}}; }
        static Outgoing ToFree(osl::CBitmap screen) { return {{}, std::move(screen), true, {}}; }

        [[nodiscard]] bool IsMessage() const { return !screen.IsCreated(); }

        /// Against the queue's limit. Screens are limited by their number instead: see Receive.
        [[nodiscard]] std::size_t Cost() const { return sizeof(Outgoing) + message.size(); }
    };

    MESSAGE ReadMessage();
    /// The screen that an acceptable hello asks for, white.
    osl::CBitmap BlankScreen(const HELLO& hello);
    void Enqueue(Outgoing item);
    /// With the lock held: whether the phone may not yet show the last menu sent.
    [[nodiscard]] bool MenuMayBeUnseen() const;

    int Run() override;
    void SendQueued();
    /// The next in the queue, a keep-alive when one is due, or else a screen to be freed once no timed
    /// exposure holds it back. Empty once closed.
    std::optional<Outgoing> WaitForOutgoing();
    /// With the lock held: a keep-alive if one is due, or else the first beep, if there is one yet.
    std::optional<Outgoing> TakeMessageAhead();
    /// With the lock held: the next keep-alive is due a period later.
    Outgoing KeepAlive();
    /// With the lock held.
    Outgoing Take(const std::deque<Outgoing>::iterator& position);
    /// With the lock held: what ends the sending thread's next wait for the foreground.
    std::stop_token NewWake();
    /// Into m_Frame, which is left empty when the screen cannot be encoded.
    void Encode(Outgoing screen);
    /// Between the rows of a screen: sends what may overtake it, and waits for as long as a timed exposure
    /// holds it back. Throws osl::io_error once the connection is closed.
    void LetOthersGoFirst(Outgoing& screen);

    const platform::TcpStream m_ClientSocket;
    const std::function<void(osl::CBitmap&)> m_OnFrameLost;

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
    /// Screens that are only to be freed, which nothing waits for.
    std::deque<Outgoing> m_ToFree;
    /// When the reading thread's making of a screen for a hello first waited for a timed exposure: the
    /// screen that answers the hello, the next to be queued, has waited since.
    std::optional<Clock::time_point> m_MadeSince;
    int m_ScreensToEncode = 0;
    /// Menus and menu hides that are queued or being sent.
    int m_MenusToSend = 0;
    /// When the last of them was sent, if one was.
    std::optional<Clock::time_point> m_MenuSent;
    /// The last one encoded, until an acknowledgement takes it back to the device.
    osl::CBitmap m_Encoded;
    Clock::time_point m_KeepAliveDue;
    /// Ends the sending thread's wait for the foreground: a new one for each wait.
    std::stop_source m_Wake;
    bool m_Sending = false;
    /// The sending thread's screen waits for a timed exposure to end.
    bool m_HeldBack = false;
    bool m_Closed = false;
};

}  // namespace Telepad::phone
