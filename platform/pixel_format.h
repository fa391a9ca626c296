#pragma once

// How a canvas stores one pixel. For the canvas's own files only.

#include <cstdint>
#include <span>

#include "platform/canvas.h"

namespace platform::detail {

/// A pixel as stored: a palette index, 0RRRRRGGGGGBBBBB, or 0x00RRGGBB.
using RawPixel = std::uint32_t;

inline RawPixel LoadPixel(const std::uint8_t* row, int x, int depth) {
    if (depth == 1)
        return (row[x / 8] >> (7 - x % 8)) & 1U;
    const std::uint8_t* bytes = row + static_cast<std::ptrdiff_t>(x) * (depth / 8);
    if (depth == 8)
        return bytes[0];
    const auto low = static_cast<RawPixel>(bytes[0] | bytes[1] << 8);
    return depth == 16 ? low : low | static_cast<RawPixel>(bytes[2]) << 16;
}

inline void StorePixel(std::uint8_t* row, int x, int depth, RawPixel pixel) {
    if (depth == 1) {
        const unsigned bit = 0x80U >> (x % 8);
        row[x / 8] = static_cast<std::uint8_t>(pixel ? row[x / 8] | bit : row[x / 8] & ~bit);
        return;
    }
    std::uint8_t* bytes = row + static_cast<std::ptrdiff_t>(x) * (depth / 8);
    bytes[0] = static_cast<std::uint8_t>(pixel);
    if (depth >= 16)
        bytes[1] = static_cast<std::uint8_t>(pixel >> 8);
    if (depth >= 24)
        bytes[2] = static_cast<std::uint8_t>(pixel >> 16);
}

inline Color Decode(const Canvas& canvas, RawPixel pixel) {
    if (canvas.Depth() <= 8)
        return canvas.Palette()[pixel];
    if (canvas.Depth() > 16)
        return Rgb(Blue(pixel), Green(pixel), Red(pixel));
    const auto widen = [](RawPixel bits) { return static_cast<int>((bits & 31) << 3 | (bits & 31) >> 2); };
    return Rgb(widen(pixel >> 10), widen(pixel >> 5), widen(pixel));
}

/// The pixel that comes nearest to the colour on this canvas.
RawPixel Encode(const Canvas& canvas, Color color);

/// Encode for a run of pixels: remembers the last colour, which spares most palette searches.
class Encoder {
public:
    explicit Encoder(const Canvas& canvas) : m_Canvas(canvas), m_Pixel(Encode(canvas, kBlack)) {}

    RawPixel operator()(Color color) {
        if (color != m_Color) {
            m_Color = color;
            m_Pixel = Encode(m_Canvas, color);
        }
        return m_Pixel;
    }

private:
    const Canvas& m_Canvas;
    Color m_Color = kBlack;
    RawPixel m_Pixel;
};

/// Turns `count` 24-bit pixels into 32-bit ones, in reverse order when `mirrored`.
void WidenRow(const std::uint8_t* from, std::uint8_t* to, int count, bool mirrored);

}  // namespace platform::detail
