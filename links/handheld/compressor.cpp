#include "links/handheld/compressor.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <utility>

namespace ubt {
namespace {

constexpr std::uint8_t kCompressed = 0;
constexpr std::uint8_t kStored = 1;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kControlSize = 2;
constexpr std::size_t kGroupItems = 16;
constexpr std::size_t kMinCopy = 3;
constexpr std::size_t kMaxCopy = 16;
constexpr std::size_t kMaxOffset = 4095;
constexpr std::size_t kTableSize = 4096;

class CEncoder {
public:
    CEncoder(ByteView source, std::span<std::uint8_t> output) : m_Source(source), m_Output(output) {}

    /// The output's length; empty when compression does not pay.
    std::optional<std::size_t> Run() {
        while (m_Write <= m_Source.size()) {
            const std::size_t left = m_Source.size() - m_Read;
            if (left == 0)
                return Finish();
            if (left < kMaxCopy) {
                AddLiteral();
            } else {
                for (std::size_t batch = left >= kGroupItems * kMaxCopy ? kGroupItems : 1; batch > 0; --batch)
                    AddItem();
            }
            if (m_Items == kGroupItems)
                NextGroup();
        }
        return {};
    }

private:
    [[nodiscard]] std::size_t Hash() const {
        const unsigned mixed = (m_Source[m_Read] << 4 ^ m_Source[m_Read + 1]) << 4 ^ m_Source[m_Read + 2];
        return (mixed * 40543 >> 4) % kTableSize;
    }

    void AddItem() {
        const auto candidate = std::exchange(m_Table[Hash()], static_cast<std::uint16_t>(m_Read));
        const std::size_t offset = candidate ? m_Read - *candidate : 0;
        std::size_t length = 0;
        if (offset >= 1 && offset <= kMaxOffset) {
            while (length < kMaxCopy && m_Source[m_Read - offset + length] == m_Source[m_Read + length])
                ++length;
        }
        if (length < kMinCopy)
            AddLiteral();
        else
            AddCopy(offset, length);
    }

    void AddLiteral() {
        m_Output[m_Write++] = m_Source[m_Read++];
        ++m_Items;
    }

    void AddCopy(std::size_t offset, std::size_t length) {
        m_Output[m_Write++] = static_cast<std::uint8_t>((offset >> 8) << 4 | (length - 1));
        m_Output[m_Write++] = static_cast<std::uint8_t>(offset);
        m_Read += length;
        m_Control |= 1U << m_Items++;
    }

    void NextGroup() {
        m_Output[m_Slot] = static_cast<std::uint8_t>(m_Control);
        m_Output[m_Slot + 1] = static_cast<std::uint8_t>(m_Control >> 8);
        m_Slot = m_Write;
        m_Write += kControlSize;
        m_Control = 0;
        m_Items = 0;
    }

    std::size_t Finish() {
        if (m_Items > 0)
            NextGroup();
        return m_Slot;
    }

    ByteView m_Source;
    std::span<std::uint8_t> m_Output;
    std::array<std::optional<std::uint16_t>, kTableSize> m_Table{};
    std::size_t m_Read = 0;
    std::size_t m_Slot = kHeaderSize;
    std::size_t m_Write = kHeaderSize + kControlSize;
    unsigned m_Control = 0;
    std::size_t m_Items = 0;
};

}  // namespace

std::size_t CCompressor::Compress(ByteView source, std::span<std::uint8_t> destination) {
    if (source.size() > UINT16_MAX || destination.size() < source.size() + kWorkingRoom)
        throw std::length_error("the source is too long to compress");
    std::ranges::fill(destination.first(kHeaderSize), 0);
    const auto length = CEncoder(source, destination).Run();
    destination[0] = length ? kCompressed : kStored;
    if (length)
        return *length;
    std::ranges::copy(source, destination.begin() + kHeaderSize);
    return kHeaderSize + source.size();
}

}  // namespace ubt
