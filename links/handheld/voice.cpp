#include "links/handheld/voice.h"

#include <algorithm>
#include <utility>

namespace ubt {
namespace {

constexpr std::size_t kHeaderSize = 3;
constexpr std::size_t kUnitsPerPacket = 3;
constexpr std::size_t kQueueSize = 4096;

struct RATE {
    unsigned UpToHz;
    /// Bytes in one USB frame.
    std::size_t Unit;
};

constexpr RATE kRates[] = {{0, 0}, {8000, 9}, {16000, 17}, {24000, 25}, {32000, 33}, {48000, 49}};

}  // namespace

std::optional<int> ScoRateIndex(unsigned rateHz) {
    const auto* rate = std::ranges::lower_bound(kRates, rateHz, {}, &RATE::UpToHz);
    return rate == std::end(kRates) ? std::nullopt : std::optional(static_cast<int>(rate - kRates));
}

std::optional<std::size_t> ScoPacketSize(int rateIndex) {
    if (rateIndex < 0 || rateIndex >= std::ssize(kRates))
        return {};
    return kRates[rateIndex].Unit * kUnitsPerPacket;
}

Bytes CScoPacker::Add(ByteView bytes) {
    if (m_PacketSize <= kHeaderSize || bytes.size() < kHeaderSize)
        return {};
    for (const std::uint8_t sample : bytes.subspan(kHeaderSize)) {
        const bool startsPacket = m_Queue.size() % m_PacketSize == 0;
        if (m_Queue.size() + (startsPacket ? kHeaderSize : 0) >= kQueueSize)
            break;
        if (startsPacket)
            m_Queue.insert(m_Queue.end(),
                           {bytes[0], bytes[1], static_cast<std::uint8_t>(m_PacketSize - kHeaderSize)});
        m_Queue.push_back(sample);
    }
    const auto rest = m_Queue.end() - static_cast<std::ptrdiff_t>(m_Queue.size() % m_PacketSize);
    Bytes packets(m_Queue.begin(), rest);
    m_Queue.erase(m_Queue.begin(), rest);
    return packets;
}

void CScoAssembler::Feed(ByteView bytes, const std::function<void(ByteView packet)>& onPacket) {
    for (const std::uint8_t byte : bytes) {
        m_Packet.push_back(byte);
        if (m_Packet.size() == kHeaderSize && kHeaderSize + byte != m_PacketSize)
            return m_Packet.clear();
        if (m_Packet.size() == m_PacketSize)
            onPacket(std::exchange(m_Packet, {}));
    }
}

int CTestTone::NextSample() {
    constexpr int kPeak = 12;
    constexpr int kGain = 20;
    m_Phase = (m_Phase + 1) % (2 * kPeak);
    return std::min(m_Phase, 2 * kPeak - m_Phase) * kGain;
}

}  // namespace ubt
