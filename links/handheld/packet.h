#pragma once

// The framing that carries messages on RFCOMM's byte stream.

#include <deque>
#include <optional>

#include "links/handheld/bytes.h"

namespace ubt {

class CPacket {
public:
    /// Throws std::length_error beyond 65535 bytes in all.
    void Append(ByteView bytes);
    /// The whole frame.
    [[nodiscard]] Bytes Encode() const;
    [[nodiscard]] bool IsComplete() const { return m_Payload.size() == m_AnnouncedLength; }
    [[nodiscard]] ByteView Payload() const { return m_Payload; }

protected:
    Bytes m_Payload;
    std::size_t m_AnnouncedLength = 0;
};

/// Finds the frames in a stream, however it is cut.
class CPacketReader : private CPacket {
public:
    void Feed(ByteView bytes);
    /// The oldest frame that is complete.
    std::optional<CPacket> PopPacket();
    void Reset() { *this = {}; }

private:
    enum class STATE { Start, LowLength, HighLength, Payload, Trailer };

    void DecodeByte(std::uint8_t byte);

    STATE m_State = STATE::Start;
    std::deque<CPacket> m_Packets;
};

}  // namespace ubt
