#include "platform/memory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // Their allocators map as they see fit.

void* Touched(std::size_t bytes) {
    void* block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

TEST(Memory, BlocksSmallerThanAFreedScreenAreStillGivenBack) {
    GiveBackLargeBlocks();
    // Freeing a mapped screen is what raised the bound by default.
    std::free(Touched(std::size_t{1920} * 1080 * 3));
    const auto before = mallinfo2();
    void* glyph = Touched(kLargeBlockBytes);
    EXPECT_EQ(mallinfo2().hblks, before.hblks + 1);
    std::free(glyph);
    EXPECT_EQ(mallinfo2().hblkhd, before.hblkhd);
}

#endif

}  // namespace
}  // namespace platform
