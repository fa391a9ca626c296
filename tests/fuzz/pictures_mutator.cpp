// A PNG with a wrong checksum is refused at once, so the checksums are put right after each change.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned /*seed*/) {
    constexpr std::size_t kSignatureBytes = 8;
    // A chunk is a length, a type, the data and a checksum of the type and the data.
    constexpr std::size_t kFieldBytes = 4;

    size = LLVMFuzzerMutate(data, size, maxSize);
    if (size < kSignatureBytes || std::memcmp(data + 1, "PNG", 3) != 0)
        return size;
    for (std::size_t at = kSignatureBytes; at + kFieldBytes <= size;) {
        std::size_t length = 0;
        for (std::size_t i = 0; i < kFieldBytes; ++i)
            length = length << 8 | data[at++];
        const std::size_t covered = kFieldBytes + length;
        if (at + covered + kFieldBytes > size)
            break;
        const uLong checksum = crc32_z(0, data + at, covered);
        at += covered;
        for (const int shift : {24, 16, 8, 0})
            data[at++] = static_cast<std::uint8_t>(checksum >> shift);
    }
    return size;
}
