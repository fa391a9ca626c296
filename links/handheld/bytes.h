#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace ubt {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// The low `Width` bytes of a value, as they go on the wire: little-endian.
struct FIELD {
    std::uint64_t Value;
    std::size_t Width;
};

inline Bytes Pack(std::initializer_list<FIELD> fields, ByteView tail = {}) {
    Bytes bytes;
    for (const auto& [value, width] : fields) {
        for (std::size_t i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> 8 * i));
    }
    for (const std::uint8_t byte : tail)
        bytes.push_back(byte);
    return bytes;
}

/// A little-endian field. The caller has checked that it lies within the bytes.
inline std::uint64_t ReadField(ByteView bytes, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint64_t{bytes[offset + i]} << 8 * i;
    return value;
}

inline std::uint16_t Read16(ByteView bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(ReadField(bytes, offset, 2));
}

}  // namespace ubt
