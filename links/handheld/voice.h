#pragma once

// The packets of the adapter's voice (SCO) channel, which the tester itself does not use.

#include <functional>
#include <optional>

#include "links/handheld/bytes.h"

namespace ubt {

/// From 0 (no voice) to 5; empty above 48000 Hz.
[[nodiscard]] std::optional<int> ScoRateIndex(unsigned rateHz);
/// The size of a whole packet, three USB frames; 0 for index 0. Empty for what is no rate index.
[[nodiscard]] std::optional<std::size_t> ScoPacketSize(int rateIndex);

/// Cuts outgoing samples into packets of one size.
class CScoPacker {
public:
    explicit CScoPacker(std::size_t packetSize) : m_PacketSize(packetSize) {}

    /// Takes a 3-byte header that begins with the connection handle, and samples. Returns the packets that
    /// are whole now, and keeps the rest. What does not fit into 4096 bytes is dropped.
    Bytes Add(ByteView bytes);

private:
    std::size_t m_PacketSize;
    Bytes m_Queue;
};

/// Finds the packets of one size in the incoming stream. A header with another size drops the whole read.
class CScoAssembler {
public:
    explicit CScoAssembler(std::size_t packetSize) : m_PacketSize(packetSize) {}

    void Feed(ByteView bytes, const std::function<void(ByteView packet)>& onPacket);

private:
    std::size_t m_PacketSize;
    Bytes m_Packet;
};

/// A triangle wave between 0 and 240, to try the channel with.
class CTestTone {
public:
    int NextSample();

private:
    int m_Phase = 0;
};

}  // namespace ubt
