#include "links/handheld/packet.h"

#include <stdexcept>

namespace ubt {
namespace {

constexpr std::uint8_t kStartByte = 0x5E;
constexpr std::uint8_t kTrailerByte = 0xE5;

}  // namespace

void CPacket::Append(ByteView bytes) {
    if (m_AnnouncedLength + bytes.size() > UINT16_MAX)
        throw std::length_error("the message is too long for a frame");
    m_Payload.insert(m_Payload.end(), bytes.begin(), bytes.end());
    m_AnnouncedLength += bytes.size();
}

Bytes CPacket::Encode() const {
    Bytes frame = Pack({{0, 1}, {kStartByte, 1}, {m_AnnouncedLength, 2}}, m_Payload);
    frame.push_back(kTrailerByte);
    return frame;
}

void CPacketReader::Feed(ByteView bytes) {
    for (const std::uint8_t byte : bytes)
        DecodeByte(byte);
}

std::optional<CPacket> CPacketReader::PopPacket() {
    if (m_Packets.empty())
        return {};
    CPacket packet = std::move(m_Packets.front());
    m_Packets.pop_front();
    return packet;
}

void CPacketReader::DecodeByte(std::uint8_t byte) {
    switch (m_State) {
    case STATE::Start:
        if (byte == kStartByte)
            m_State = STATE::LowLength;
        break;
    case STATE::LowLength:
        m_Payload.clear();
        m_AnnouncedLength = byte;
        m_State = STATE::HighLength;
        break;
    case STATE::HighLength:
        m_AnnouncedLength += byte * 256;
        m_State = IsComplete() ? STATE::Trailer : STATE::Payload;
        break;
    case STATE::Payload:
        m_Payload.push_back(byte);
        if (IsComplete())
            m_State = STATE::Trailer;
        break;
    case STATE::Trailer:
        m_Packets.push_back(*this);
        m_State = STATE::Start;
        break;
    }
}

}  // namespace ubt
