#pragma once

#include <deque>

#include "links/handheld/connection.h"
#include "links/handheld/hci.h"

namespace ubt {

enum CSR_MODE { CSR_MODE_CONNECT = 1, CSR_MODE_DISCOVER = 2 };

/// In the order in which they are passed. Each but the first and last waits for its command's outcome.
enum HCI_STATE {
    HCI_STATE_IDLE = 1,
    HCI_STATE_RESET,
    HCI_STATE_READ_ADDRESS,
    HCI_STATE_READ_BUFFER_SIZE,
    HCI_STATE_SET_EVENT_FILTER,
    HCI_STATE_INQUIRY,
    HCI_STATE_CREATE_CONNECTION,
    HCI_STATE_WRITE_LINK_POLICY,
    HCI_STATE_CONNECTED,
};

/// A Bluetooth host for one connection. It knows no adapter, thread or clock: its owner feeds it events,
/// sends the commands that it queues, and calls Start a while after it has begun to pause.
class CHciMachine {
public:
    /// The sink hears of connections and losses; messages are the owner's to pass on.
    explicit CHciMachine(CConnectionSink& sink) : m_Sink(sink) {}

    // Each of these three forgets a connection without telling the sink.
    void Connect(platform::BluetoothAddress target);
    void Discover();
    void Stop();

    /// From the reset, always.
    void Start();
    /// The attempt or the connection is lost: a discovery ends, anything else pauses.
    void Fail();
    void OnEvent(ByteView packet);

    [[nodiscard]] bool HasCommand() const { return !m_Commands.empty(); }
    /// There must be one.
    Bytes TakeCommand();
    [[nodiscard]] bool IsPausing() const { return m_Pausing; }
    [[nodiscard]] HCI_STATE State() const { return m_State; }

    /// The discovery has ended, or failed.
    [[nodiscard]] bool IsInquiryComplete() const { return m_InquiryComplete; }
    /// In the order of first sight.
    [[nodiscard]] const std::vector<platform::BluetoothAddress>& InquiryResults() const {
        return m_InquiryResults;
    }
    [[nodiscard]] platform::BluetoothAddress LocalAddress() const { return m_LocalAddress; }

    /// Tells one connection from the next, which may get the same handle. Empty without one.
    [[nodiscard]] std::optional<std::uint64_t> Connection() const;
    [[nodiscard]] std::uint16_t ConnectionHandle() const { return m_Arguments.Handle; }
    [[nodiscard]] int AclPacketLength() const { return m_AclPacketLength; }
    [[nodiscard]] int MaxCredits() const { return m_MaxCredits; }
    /// How many more ACL packets the adapter can take.
    [[nodiscard]] int Credits() const { return m_Credits; }
    /// Spends a credit on an ACL packet with the start of `message`, and leaves the rest in it.
    Bytes TakePiece(ByteView& message);
    /// The handheld's message, if the ACL packet holds one.
    [[nodiscard]] std::optional<ByteView> MessageIn(ByteView packet) const;

private:
    void Restart();
    /// Starts again from the reset after a pause, as after a failed page.
    void Retry();
    void EnterState(HCI_STATE state);
    /// Moves on if `completed` is the current state: what answers a command from before a restart does not.
    void Advance(HCI_STATE completed);
    void SendCommand(HCI_OPCODE opcode);

    void On(const INQUIRY_COMPLETE& event);
    void On(const INQUIRY_RESULT& event);
    void On(const CONNECTION_COMPLETE& event);
    void On(const DISCONNECTION_COMPLETE& event);
    void On(const COMMAND_COMPLETE& event);
    void On(const ADDRESS_READ& event);
    void On(const BUFFER_SIZE_READ& event);
    void On(const READ_FAILED& event);
    void On(const COMMAND_REFUSED& event);
    void On(const COMPLETED_PACKETS& event);

    CConnectionSink& m_Sink;
    CSR_MODE m_Mode = CSR_MODE_CONNECT;
    HCI_STATE m_State = HCI_STATE_IDLE;
    bool m_Pausing = false;
    HCI_ARGUMENTS m_Arguments;
    std::deque<Bytes> m_Commands;

    bool m_TargetFound = false;
    bool m_InquiryComplete = false;
    std::vector<platform::BluetoothAddress> m_InquiryResults;
    platform::BluetoothAddress m_LocalAddress = 0;

    std::uint64_t m_Connections = 0;
    int m_AclPacketLength = 0;
    int m_MaxCredits = 0;
    int m_Credits = 0;
};

}  // namespace ubt
