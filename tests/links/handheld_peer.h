#pragma once

// The handheld's end of the protocol. It shares no code with the product, and throws at what is malformed.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace peer {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// From text such as "00 5E 0C".
Bytes Hex(std::string_view text);
Bytes operator+(Bytes first, const Bytes& second);

/// Twelve bytes: the id, two that carry nothing, and 16-bit fields.
Bytes Message(int id, int at4 = 0, int at6 = 0, int at8 = 0, int at10 = 0);
Bytes Hello(int batteryMv = 4000, int hardware = 1, char marker = 0);
Bytes Ack(int batteryMv = 4000);
Bytes Key(int key, int batteryMv = 4000, int chargerMv = 0);

Bytes RfcommFrame(const Bytes& message);
Bytes AclPacket(int handle, const Bytes& message);

Bytes Decompress(ByteView compressed);

/// What the handheld has received.
class Received {
public:
    void AddRfcommBytes(ByteView bytes);
    void AddAclPacket(ByteView packet);
    /// Forgets a message that was cut off.
    void NewConnection();

    std::vector<Bytes> commands;
    std::vector<platform::Canvas> screens;
    /// Of commands and screens together.
    std::vector<int> ids;

private:
    void AddMessage(ByteView message);

    Bytes m_Partial;
};

}  // namespace peer
