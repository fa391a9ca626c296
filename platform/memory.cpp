#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdlib>

namespace platform {
namespace {

#if defined(__SANITIZE_ADDRESS__)
#define QZ715_CHECKS_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ715_CHECKS_HEAP_BLOCKS 1
#endif
#endif

#ifdef QZ715_CHECKS_HEAP_BLOCKS
constexpr bool kChecksHeapBlocks = true;
#else
constexpr bool kChecksHeapBlocks = false;
#endif

// AddressSanitizer guards the blocks of its own heap only, and maps the large ones apart itself.
bool IsMappedApart(std::size_t bytes) {
    return !kChecksHeapBlocks && bytes >= kLargeBlockBytes;
}

}  // namespace

void FreeZeroedBlock::operator()(std::uint8_t* block) const noexcept {
    if (IsMappedApart(bytes))
        munmap(block, bytes);
    else
        std::free(block);
}

ZeroedBlockPtr ZeroedBlock(std::size_t bytes) {
    if (!IsMappedApart(bytes))
        return {static_cast<std::uint8_t*>(std::calloc(bytes, 1)), {bytes}};
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return {block == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(block), {bytes}};
}

}  // namespace platform
