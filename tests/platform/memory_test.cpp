#include "platform/memory.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/canvas.h"

namespace platform {
namespace {

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // Their allocators map as they see fit.

/// Whether any page of the range is mapped at all.
bool IsMapped(const void* start, std::size_t bytes) {
    const auto pageBytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(start) / pageBytes * pageBytes;
    const auto last = reinterpret_cast<std::uintptr_t>(start) + bytes;
    for (std::uintptr_t page = first; page < last; page += pageBytes) {
        // mincore fails with ENOMEM for a page that is not mapped.
        unsigned char resident = 0;
        if (mincore(reinterpret_cast<void*>(page), pageBytes, &resident) == 0 || errno != ENOMEM)
            return true;
    }
    return false;
}

TEST(Memory, ALargeCanvasGoesBackToTheSystemWhenFreedWhateverTheHeapsBound) {
    // By default, freeing a block that the C library mapped raises the size from which it maps blocks.
    void* screen = std::malloc(std::size_t{1920} * 1080 * 4);
    std::memset(screen, 1, std::size_t{1920} * 1080 * 4);
    asm volatile("" : : "r"(screen) : "memory");  // Or the compiler leaves the block out.
    std::free(screen);

    for (const auto& [width, height] : {std::pair{1920, 1080}, {512, 512}}) {
        const auto before = mallinfo2();
        const std::uint8_t* bits = nullptr;
        std::size_t bytes = 0;
        {
            Canvas glyph(width, height, 24);
            glyph.Fill(kWhite);
            bits = glyph.Bits().data();
            bytes = glyph.Bits().size();
            const auto during = mallinfo2();
            EXPECT_LT(during.uordblks + during.hblkhd, before.uordblks + before.hblkhd + kLargeBlockBytes / 4)
                << width << " x " << height << " came from the heap";
        }
        EXPECT_FALSE(IsMapped(bits, bytes)) << width << " x " << height << " stayed";
    }
}

#endif

}  // namespace
}  // namespace platform
