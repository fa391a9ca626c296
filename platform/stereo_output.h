#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace platform {

/// Marks a surface as two pictures side by side. It takes the place of the first pixels of the last row.
struct StereoHeader {
    /// The bytes "NV3D".
    static constexpr std::uint32_t kSignature = 0x4433564E;
    /// The left half is the right eye's.
    static constexpr std::uint32_t kSwapEyes = 1;

    std::uint32_t signature = kSignature;
    /// Of both halves together.
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t flags = 0;
};

/// Covers a monitor, for as long as it lives, with one picture for each side of a pair of shutter glasses.
class StereoOutput {
public:
    virtual ~StereoOutput() = default;

    /// Takes a 32-bit surface with a StereoHeader, twice as wide as the monitor.
    virtual void Present(const Canvas& sideBySide) = 0;
};

}  // namespace platform
