#include "links/handheld/hci.h"

#include <algorithm>
#include <utility>

#include "links/handheld/errors.h"

namespace ubt {
namespace {

constexpr std::size_t kAddressSize = 6;
constexpr std::uint16_t kHandleMask = 0x0FFF;
/// Packet boundary flag 2, no broadcast.
constexpr std::uint16_t kFirstPacketFlags = 0x2000;
constexpr std::size_t kAclHeaderSize = 4;
constexpr std::uint16_t kChannelId = 2;

constexpr std::uint32_t kGeneralInquiryCode = 0x9E8B33;
/// In units of 1.28 seconds.
constexpr std::uint8_t kInquiryLength = 6;
/// DM1 to DH5.
constexpr std::uint16_t kPacketTypes = 0xCC18;
constexpr unsigned kClockOffsetValid = 0x8000;
constexpr std::uint16_t kSniffMaxSlots = 3200;
constexpr std::uint16_t kSniffMinSlots = 2400;
constexpr std::uint16_t kSniffAttempts = 4;
constexpr std::uint16_t kSniffTimeout = 1;
constexpr std::uint16_t kAllowSniffMode = 0x0004;
constexpr std::uint8_t kFilterInquiryResults = 1;
constexpr std::uint8_t kFilterByAddress = 2;
/// Five seconds.
constexpr std::uint16_t kSupervisionSlots = 8000;

using Arguments = const HCI_ARGUMENTS&;

Bytes Nothing(Arguments /*arguments*/) {
    return {};
}

Bytes Handle(Arguments a) {
    return Pack({{a.Handle, 2}});
}

Bytes ScanActivity(Arguments a) {
    return Pack({{a.ScanIntervalSlots, 2}, {a.ScanWindowSlots, 2}});
}

struct COMMAND {
    HCI_OPCODE Opcode;
    Bytes (*Parameters)(Arguments);
};

constexpr COMMAND kCommands[] = {
    {HCI_Inquiry,
     [](Arguments a) {
         return Pack({{kGeneralInquiryCode, 3}, {kInquiryLength, 1}, {a.InquiryResponses, 1}});
     }},
    {HCI_Inquiry_Cancel, Nothing},
    {HCI_Create_Connection,
     [](Arguments a) {
         return Pack({{a.Target.Address, kAddressSize},
                      {kPacketTypes, 2},
                      {a.Target.PageScanRepetitionMode, 1},
                      {a.Target.PageScanMode, 1},
                      {a.Target.ClockOffset | kClockOffsetValid, 2},
                      {/* no role switch */ 0, 1}});
     }},
    {HCI_Disconnect,
     [](Arguments a) {
         return Pack({{a.Handle, 2}, {a.DisconnectReason, 1}});
     }},
    {HCI_Sniff_Mode,
     [](Arguments a) {
         return Pack({{a.Handle, 2},
                      {kSniffMaxSlots, 2},
                      {kSniffMinSlots, 2},
                      {kSniffAttempts, 2},
                      {kSniffTimeout, 2}});
     }},
    {HCI_Exit_Sniff_Mode, Handle},
    {HCI_Write_Link_Policy_Settings,
     [](Arguments a) {
         return Pack({{a.Handle, 2}, {kAllowSniffMode, 2}});
     }},
    {HCI_Reset, Nothing},
    {HCI_Set_Event_Filter,
     [](Arguments a) {
         return Pack({{kFilterInquiryResults, 1}, {kFilterByAddress, 1}, {a.Target.Address, kAddressSize}});
     }},
    {HCI_Write_Scan_Enable,
     [](Arguments a) {
         return Pack({{a.ScanEnable, 1}});
     }},
    {HCI_Write_Page_Scan_Activity, ScanActivity},
    {HCI_Write_Inquiry_Scan_Activity, ScanActivity},
    {HCI_Read_Link_Supervision_Timeout, Handle},
    {HCI_Write_Link_Supervision_Timeout,
     [](Arguments a) {
         return Pack({{a.Handle, 2}, {kSupervisionSlots, 2}});
     }},
    {HCI_Read_Buffer_Size, Nothing},
    {HCI_Read_BD_ADDR, Nothing},
};

using Decoded = std::optional<HCI_EVENT>;

/// Each field is an array with one entry for each response.
Decoded DecodeInquiryResult(ByteView parameters) {
    constexpr std::size_t kResponseSize = 14;
    const std::size_t count = parameters[0];
    if (parameters.size() < 1 + count * kResponseSize)
        return {};
    INQUIRY_RESULT result;
    for (std::size_t i = 0; i < count; ++i) {
        const auto field = [&](std::size_t offset, std::size_t width) {
            return ReadField(parameters, 1 + count * offset + i * width, width);
        };
        result.Responses.push_back(
            {field(0, kAddressSize), static_cast<std::uint8_t>(field(6, 1)),
             static_cast<std::uint8_t>(field(7, 1)), static_cast<std::uint8_t>(field(8, 1)),
             static_cast<std::uint32_t>(field(9, 3)), static_cast<std::uint16_t>(field(12, 2))});
    }
    return result;
}

Decoded DecodeConnectionComplete(ByteView parameters) {
    return CONNECTION_COMPLETE{parameters[0] == 0,
                               static_cast<std::uint16_t>(Read16(parameters, 1) & kHandleMask)};
}

Decoded DecodeCommandComplete(ByteView parameters) {
    const HCI_OPCODE opcode{Read16(parameters, 1)};
    const ByteView result = parameters.subspan(3);
    if (opcode != HCI_Read_BD_ADDR && opcode != HCI_Read_Buffer_Size)
        return COMMAND_COMPLETE{opcode};
    if (result.empty())
        return {};
    // A failed command need not carry the fields of its result.
    if (result[0] != 0)
        return READ_FAILED{opcode};
    if (opcode == HCI_Read_BD_ADDR)
        return result.size() > kAddressSize ? ADDRESS_READ{ReadField(result, 1, kAddressSize)} : Decoded();
    return result.size() > 7 ? BUFFER_SIZE_READ{Read16(result, 1), Read16(result, 4)} : Decoded();
}

Decoded DecodeCommandStatus(ByteView parameters) {
    return parameters[0] != 0 ? COMMAND_REFUSED{} : Decoded();
}

/// Pairs of a handle and a count.
Decoded DecodeCompletedPackets(ByteView parameters) {
    constexpr std::size_t kEntrySize = 4;
    const std::size_t end = 1 + parameters[0] * kEntrySize;
    if (parameters.size() < end)
        return {};
    int count = 0;
    for (std::size_t entry = 1; entry < end; entry += kEntrySize)
        count += Read16(parameters, entry + 2);
    return COMPLETED_PACKETS{count};
}

struct EVENT_KIND {
    std::uint8_t Code;
    std::size_t MinLength;
    Decoded (*Decode)(ByteView parameters);
};

constexpr EVENT_KIND kEvents[] = {
    {0x01, 1, [](ByteView) -> Decoded { return INQUIRY_COMPLETE{}; }},
    {0x02, 1, DecodeInquiryResult},
    {0x03, 11, DecodeConnectionComplete},
    {0x05, 4, [](ByteView) -> Decoded { return DISCONNECTION_COMPLETE{}; }},
    {0x0E, 3, DecodeCommandComplete},
    {0x0F, 4, DecodeCommandStatus},
    {0x13, 1, DecodeCompletedPackets},
};

}  // namespace

Bytes EncodeHciCommand(HCI_OPCODE opcode, const HCI_ARGUMENTS& arguments) {
    const auto* command = std::ranges::find(kCommands, opcode, &COMMAND::Opcode);
    if (command == std::end(kCommands))
        throw unrecognised_HCI_command_message(std::to_string(opcode));
    const Bytes parameters = command->Parameters(arguments);
    return Pack({{opcode, 2}, {parameters.size(), 1}}, parameters);
}

std::optional<HCI_EVENT> DecodeHciEvent(ByteView packet) {
    if (packet.size() < 2 || packet.size() - 2 < packet[1])
        return {};
    const ByteView parameters = packet.subspan(2, packet[1]);
    const auto* kind = std::ranges::find(kEvents, packet[0], &EVENT_KIND::Code);
    if (kind == std::end(kEvents) || parameters.size() < kind->MinLength)
        return {};
    return kind->Decode(parameters);
}

Bytes EncodeAclPacket(std::uint16_t handle, ByteView piece) {
    return Pack({{std::uint64_t{handle} | kFirstPacketFlags, 2},
                 {piece.size() + kAclOverhead - kAclHeaderSize, 2},
                 {piece.size(), 2},
                 {kChannelId, 2}},
                piece);
}

std::optional<ByteView> DecodeAclPacket(std::uint16_t handle, ByteView packet) {
    if (packet.size() < kAclOverhead || Read16(packet, 0) != (handle | kFirstPacketFlags))
        return {};
    const std::size_t packetEnd = kAclHeaderSize + Read16(packet, 2);
    const std::size_t length = Read16(packet, 4);
    if (packetEnd > packet.size() || kAclOverhead + length > packetEnd)
        return {};
    return packet.subspan(kAclOverhead, length);
}

void CPacketAssembler::Feed(ByteView bytes, const Callback& onPacket) {
    const std::size_t headerSize = m_LengthOffset + m_LengthWidth;
    for (const std::uint8_t byte : bytes) {
        m_Packet.push_back(byte);
        if (m_Packet.size() >= headerSize &&
            m_Packet.size() == headerSize + ReadField(m_Packet, m_LengthOffset, m_LengthWidth))
            onPacket(std::exchange(m_Packet, {}));
    }
}

}  // namespace ubt
