#pragma once

#include "links/handheld/bytes.h"

namespace ubt {

/// LZRW1 (Ross Williams, 1991), as the handheld reads it; docs/handheld-protocol.md has the format.
class CCompressor {
public:
    /// What the destination needs beyond the source's length.
    static constexpr std::size_t kWorkingRoom = 32;

    /// Returns the output's length, at most the source's + 4. Throws std::length_error for a source above
    /// 65535 bytes, or a destination without the working room.
    static std::size_t Compress(ByteView source, std::span<std::uint8_t> destination);
};

}  // namespace ubt
