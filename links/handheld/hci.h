#pragma once

// HCI commands, events and ACL data as bytes. No decoder reads beyond what it is given.

#include <functional>
#include <optional>
#include <variant>

#include "links/handheld/bytes.h"
#include "platform/bluetooth.h"

namespace ubt {

enum HCI_OPCODE : std::uint16_t {
    HCI_Inquiry = 0x0401,
    HCI_Inquiry_Cancel = 0x0402,
    HCI_Create_Connection = 0x0405,
    HCI_Disconnect = 0x0406,
    HCI_Sniff_Mode = 0x0803,
    HCI_Exit_Sniff_Mode = 0x0804,
    HCI_Write_Link_Policy_Settings = 0x080D,
    HCI_Reset = 0x0C03,
    HCI_Set_Event_Filter = 0x0C05,
    HCI_Write_Scan_Enable = 0x0C1A,
    HCI_Write_Page_Scan_Activity = 0x0C1C,
    HCI_Write_Inquiry_Scan_Activity = 0x0C1E,
    HCI_Read_Link_Supervision_Timeout = 0x0C36,
    HCI_Write_Link_Supervision_Timeout = 0x0C37,
    HCI_Read_Buffer_Size = 0x1005,
    HCI_Read_BD_ADDR = 0x1009,
};

struct INQUIRY_RESPONSE {
    platform::BluetoothAddress Address = 0;
    std::uint8_t PageScanRepetitionMode = 0;
    std::uint8_t PageScanPeriodMode = 0;
    std::uint8_t PageScanMode = 0;
    std::uint32_t ClassOfDevice = 0;
    std::uint16_t ClockOffset = 0;
};

/// Each command takes what it needs from here. The last four start at the Bluetooth standard's values.
struct HCI_ARGUMENTS {
    INQUIRY_RESPONSE Target;
    std::uint16_t Handle = 0;
    /// 0 is no limit.
    std::uint8_t InquiryResponses = 0;
    /// "The user ended the connection".
    std::uint8_t DisconnectReason = 0x13;
    std::uint8_t ScanEnable = 0;
    std::uint16_t ScanIntervalSlots = 0x0800;
    std::uint16_t ScanWindowSlots = 0x0012;
};

/// Throws unrecognised_HCI_command_message.
[[nodiscard]] Bytes EncodeHciCommand(HCI_OPCODE opcode, const HCI_ARGUMENTS& arguments);

struct INQUIRY_COMPLETE {};

struct INQUIRY_RESULT {
    std::vector<INQUIRY_RESPONSE> Responses;
};

struct CONNECTION_COMPLETE {
    bool Succeeded;
    std::uint16_t Handle;
};

struct DISCONNECTION_COMPLETE {};

/// Of any command but the two reads, whose status matters.
struct COMMAND_COMPLETE {
    HCI_OPCODE Opcode;
};

struct ADDRESS_READ {
    platform::BluetoothAddress Address;
};

struct BUFFER_SIZE_READ {
    std::uint16_t AclPacketLength;
    std::uint16_t AclPackets;
};

/// A Command_Complete of one of the two reads, with a status other than 0.
struct READ_FAILED {
    HCI_OPCODE Opcode;
};

/// A Command_Status other than 0.
struct COMMAND_REFUSED {};

/// Summed over all handles.
struct COMPLETED_PACKETS {
    int Count;
};

using HCI_EVENT = std::variant<INQUIRY_COMPLETE, INQUIRY_RESULT, CONNECTION_COMPLETE, DISCONNECTION_COMPLETE,
                               COMMAND_COMPLETE, ADDRESS_READ, BUFFER_SIZE_READ, READ_FAILED, COMMAND_REFUSED,
                               COMPLETED_PACKETS>;

/// Empty for an event that asks for nothing, and for one that is shorter than its fields.
[[nodiscard]] std::optional<HCI_EVENT> DecodeHciEvent(ByteView packet);

/// The ACL header and the four bytes that precede each piece of a message.
inline constexpr std::size_t kAclOverhead = 8;

[[nodiscard]] Bytes EncodeAclPacket(std::uint16_t handle, ByteView piece);
/// The message within the packet. Empty for another handle, a continuation, or a length that is not true.
[[nodiscard]] std::optional<ByteView> DecodeAclPacket(std::uint16_t handle, ByteView packet);

/// Cuts one of the adapter's byte streams into packets.
class CPacketAssembler {
public:
    using Callback = std::function<void(ByteView packet)>;

    static CPacketAssembler ForEvents() { return {1, 1}; }
    static CPacketAssembler ForAcl() { return {2, 2}; }

    /// Hands over each packet that the bytes complete.
    void Feed(ByteView bytes, const Callback& onPacket);

private:
    /// A header ends with the length of what follows it.
    CPacketAssembler(std::size_t lengthOffset, std::size_t lengthWidth)
        : m_LengthOffset(lengthOffset), m_LengthWidth(lengthWidth) {}

    std::size_t m_LengthOffset;
    std::size_t m_LengthWidth;
    Bytes m_Packet;
};

}  // namespace ubt
