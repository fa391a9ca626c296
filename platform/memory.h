#pragma once

#include <cstddef>

namespace platform {

/// Blocks of this size or more are mappings of their own, which go back to the system when they are freed.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{256} << 10;

/// Fixes the size from which a block is mapped apart at kLargeBlockBytes, for the whole process. By default
/// the C library raises it to the largest block freed so far: after the first full screen was freed, the
/// glyphs of large letters and the rendered targets, of up to a few megabytes each, came from the heap, and
/// what they left free there stayed resident, so that the memory of a long day rose in steps.
void GiveBackLargeBlocks();

}  // namespace platform
