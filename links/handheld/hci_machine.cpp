#include "links/handheld/hci_machine.h"

#include <algorithm>

namespace ubt {
namespace {

struct STEP {
    HCI_STATE State;
    HCI_OPCODE Command;
    /// Its Command_Complete ends the state, whatever the status.
    bool EndsOnCompletion = false;
};

constexpr STEP kSteps[] = {
    {HCI_STATE_RESET, HCI_Reset, true},
    {HCI_STATE_READ_ADDRESS, HCI_Read_BD_ADDR},
    {HCI_STATE_READ_BUFFER_SIZE, HCI_Read_Buffer_Size},
    {HCI_STATE_SET_EVENT_FILTER, HCI_Set_Event_Filter, true},
    {HCI_STATE_INQUIRY, HCI_Inquiry},
    {HCI_STATE_CREATE_CONNECTION, HCI_Create_Connection},
    {HCI_STATE_WRITE_LINK_POLICY, HCI_Write_Link_Policy_Settings, true},
    {HCI_STATE_CONNECTED, HCI_Write_Link_Supervision_Timeout},
};

}  // namespace

void CHciMachine::Connect(platform::BluetoothAddress target) {
    m_Mode = CSR_MODE_CONNECT;
    m_Arguments.Target = {.Address = target};
    m_Arguments.InquiryResponses = 1;
    Restart();
}

void CHciMachine::Discover() {
    m_Mode = CSR_MODE_DISCOVER;
    m_Arguments.InquiryResponses = 0;
    Restart();
}

void CHciMachine::Restart() {
    m_InquiryComplete = false;
    m_InquiryResults.clear();
    // A reset that is under way will do: a second one would swallow the command after it.
    if (m_State != HCI_STATE_RESET)
        Start();
}

void CHciMachine::Stop() {
    m_State = HCI_STATE_IDLE;
    m_Pausing = false;
    m_TargetFound = false;
    m_Commands.clear();
}

void CHciMachine::Start() {
    Stop();
    EnterState(HCI_STATE_RESET);
}

void CHciMachine::Fail() {
    if (m_State == HCI_STATE_IDLE)
        return;
    if (Connection())
        m_Sink.OnDisconnected();
    Stop();
    (m_Mode == CSR_MODE_CONNECT ? m_Pausing : m_InquiryComplete) = true;
}

void CHciMachine::EnterState(HCI_STATE state) {
    const bool needsNoFilter = state == HCI_STATE_SET_EVENT_FILTER && m_Mode == CSR_MODE_DISCOVER;
    m_State = needsNoFilter ? HCI_STATE_INQUIRY : state;
    if (m_State == HCI_STATE_CONNECTED)
        m_Sink.OnConnected();
    SendCommand(std::ranges::find(kSteps, m_State, &STEP::State)->Command);
}

void CHciMachine::Advance(HCI_STATE completed) {
    if (m_State == completed)
        EnterState(static_cast<HCI_STATE>(completed + 1));
}

void CHciMachine::SendCommand(HCI_OPCODE opcode) {
    m_Commands.push_back(EncodeHciCommand(opcode, m_Arguments));
}

Bytes CHciMachine::TakeCommand() {
    Bytes command = std::move(m_Commands.front());
    m_Commands.pop_front();
    return command;
}

void CHciMachine::OnEvent(ByteView packet) {
    const auto event = DecodeHciEvent(packet);
    if (event && m_State != HCI_STATE_IDLE)
        std::visit([this](const auto& kind) { On(kind); }, *event);
}

void CHciMachine::On(const INQUIRY_COMPLETE& /*event*/) {
    if (m_State != HCI_STATE_INQUIRY)
        return;
    if (m_Mode == CSR_MODE_DISCOVER)
        m_InquiryComplete = true;
    else if (m_TargetFound)
        Advance(HCI_STATE_INQUIRY);
    else
        Fail();
}

void CHciMachine::On(const INQUIRY_RESULT& event) {
    if (m_State != HCI_STATE_INQUIRY || m_InquiryComplete)
        return;
    for (const INQUIRY_RESPONSE& response : event.Responses) {
        if (m_Mode == CSR_MODE_DISCOVER) {
            if (std::ranges::find(m_InquiryResults, response.Address) == m_InquiryResults.end())
                m_InquiryResults.push_back(response.Address);
        } else if (response.Address == m_Arguments.Target.Address) {
            m_Arguments.Target = response;
            m_TargetFound = true;
        }
    }
}

void CHciMachine::On(const CONNECTION_COMPLETE& event) {
    if (m_State != HCI_STATE_CREATE_CONNECTION)
        return;
    if (!event.Succeeded)
        return Fail();
    m_Arguments.Handle = event.Handle;
    ++m_Connections;
    Advance(HCI_STATE_CREATE_CONNECTION);
}

void CHciMachine::On(const DISCONNECTION_COMPLETE& /*event*/) {
    if (!Connection())
        return;
    m_Sink.OnDisconnected();
    Start();
}

void CHciMachine::On(const COMMAND_COMPLETE& event) {
    const auto* step = std::ranges::find(kSteps, event.Opcode, &STEP::Command);
    if (step != std::end(kSteps) && step->EndsOnCompletion)
        Advance(step->State);
}

void CHciMachine::On(const ADDRESS_READ& event) {
    m_LocalAddress = event.Address;
    Advance(HCI_STATE_READ_ADDRESS);
}

void CHciMachine::On(const BUFFER_SIZE_READ& event) {
    m_AclPacketLength = event.AclPacketLength;
    // One buffer stays free, unless it is the only one.
    m_MaxCredits = std::max(event.AclPackets - 1, 1);
    m_Credits = m_MaxCredits;
    Advance(HCI_STATE_READ_BUFFER_SIZE);
}

// Nothing else would move the machine on. The answer to a read from before a restart is not ours.
void CHciMachine::On(const READ_FAILED& event) {
    if (std::ranges::find(kSteps, m_State, &STEP::State)->Command == event.Opcode)
        Retry();
}

void CHciMachine::On(const COMMAND_REFUSED& /*event*/) {
    // A discovery tries again too, but not over a command from before its reset.
    if (m_Mode == CSR_MODE_CONNECT || (m_State != HCI_STATE_RESET && !m_InquiryComplete))
        Retry();
}

void CHciMachine::Retry() {
    if (m_Mode == CSR_MODE_CONNECT)
        return Fail();
    Stop();
    m_Pausing = true;
}

void CHciMachine::On(const COMPLETED_PACKETS& event) {
    m_Credits = std::min(m_Credits + event.Count, m_MaxCredits);
}

std::optional<std::uint64_t> CHciMachine::Connection() const {
    return m_State > HCI_STATE_CREATE_CONNECTION ? std::optional(m_Connections) : std::nullopt;
}

Bytes CHciMachine::TakePiece(ByteView& message) {
    const std::size_t room = std::max(m_AclPacketLength - static_cast<int>(kAclOverhead), 1);
    const ByteView piece = message.first(std::min(room, message.size()));
    message = message.subspan(piece.size());
    --m_Credits;
    return EncodeAclPacket(ConnectionHandle(), piece);
}

std::optional<ByteView> CHciMachine::MessageIn(ByteView packet) const {
    return Connection() ? DecodeAclPacket(ConnectionHandle(), packet) : std::nullopt;
}

}  // namespace ubt
