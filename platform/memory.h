#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

/// Blocks of this size or more are mappings of their own, which go back to the system when they are freed.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{256} << 10;

/// Gives back what ZeroedBlock took.
struct FreeZeroedBlock {
    void operator()(std::uint8_t* block) const noexcept;
    std::size_t bytes = 0;
};

using ZeroedBlockPtr = std::unique_ptr<std::uint8_t, FreeZeroedBlock>;

/// `bytes` of zeros, or null when there is no memory. A page that is never written takes none.
///
/// From kLargeBlockBytes up the block is a mapping of its own, whatever the C library's settings, which are
/// the host's: the glyphs of large letters, the rendered targets and the screens of a long day, of up to a
/// few megabytes each, would otherwise come from the heap once the C library had raised its bound, and what
/// they left free there would stay resident.
[[nodiscard]] ZeroedBlockPtr ZeroedBlock(std::size_t bytes);

}  // namespace platform
