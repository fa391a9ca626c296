#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry.h"
#include "platform/memory.h"

namespace platform {

/// What shrinking does with the pixels that fall onto one.
enum class StretchMode {
    KeepDark,    ///< The darkest value of each channel wins, so thin lines survive.
    DropPixels,  ///< Rows and columns are dropped.
};

/// A picture in memory, and the drawing on it.
///
/// Rows are stored bottom-up, each padded to a multiple of four bytes. A pixel is an index into the
/// palette (1 bit, leftmost pixel in the highest bit, or 8 bits), five bits each of red, green and blue
/// (16 bits), or the bytes blue, green, red (24 bits; 32 bits add an unused byte).
///
/// Coordinates count from the top left corner whatever the storage. Everything clips. A colour drawn
/// or copied into a paletted canvas becomes the nearest entry.
class Canvas {
public:
    /// Empty: drawing on it does nothing.
    Canvas() = default;
    /// All bytes zero; the palette is black and white (1 bit) or a grey ramp (8 bits).
    /// Throws std::invalid_argument for another depth, a side that is not positive, or above 1 GiB.
    Canvas(int width, int height, int depth);
    Canvas(const Canvas& other);
    Canvas(Canvas&& other) noexcept { Swap(other); }
    Canvas& operator=(const Canvas& other);
    Canvas& operator=(Canvas&& other) noexcept;
    ~Canvas() = default;

    static bool IsValidDepth(int depth);
    /// Bytes of a padded row.
    static constexpr std::int64_t StrideFor(std::int64_t width, int depth) {
        return (width * depth + 31) / 32 * 4;
    }

    [[nodiscard]] bool Empty() const { return !m_Bits; }
    [[nodiscard]] int Width() const { return m_Width; }
    [[nodiscard]] int Height() const { return m_Height; }
    [[nodiscard]] int Depth() const { return m_Depth; }
    [[nodiscard]] int Stride() const { return static_cast<int>(StrideFor(m_Width, m_Depth)); }
    [[nodiscard]] Rect Bounds() const { return {0, 0, m_Width, m_Height}; }

    /// All rows as stored, the bottom one first.
    [[nodiscard]] std::span<std::uint8_t> Bits() { return {m_Bits.get(), Offset(-1)}; }
    [[nodiscard]] std::span<const std::uint8_t> Bits() const { return {m_Bits.get(), Offset(-1)}; }
    /// Row `y`, counted from the top. It must exist.
    [[nodiscard]] std::uint8_t* Row(int y) { return m_Bits.get() + Offset(y); }
    [[nodiscard]] const std::uint8_t* Row(int y) const { return m_Bits.get() + Offset(y); }

    /// 2 entries at 1 bit, 256 at 8 bits, otherwise none.
    [[nodiscard]] std::span<const Color> Palette() const { return m_Palette; }
    /// Replaces the first entries; those that the depth has no room for are ignored.
    void SetPalette(std::span<const Color> colors);

    /// Black outside the canvas.
    [[nodiscard]] Color Pixel(Point at) const;
    void SetPixel(Point at, Color color);

    void Fill(Color color) { Fill(Bounds(), color); }
    void Fill(const Rect& area, Color color);

    /// Leaves out the last point. The pen is a square of `penWidth` pixels around each point.
    void DrawLine(Point from, Point to, Color color, int penWidth = 1);
    void DrawPolyline(std::span<const Point> points, Color color, int penWidth = 1);
    /// Even-odd fill, with an outline one pixel wide through the points.
    void FillPolygon(std::span<const Point> points, Color fill, Color outline);

    /// Pixel for pixel. `source` may be this canvas, also where the two areas overlap.
    void Copy(Point to, const Canvas& source, const Rect& from);
    void Copy(Point to, const Canvas& source) { Copy(to, source, source.Bounds()); }
    /// Scales `from` onto `to`. A negative width or height of `to` mirrors: {w, 0, 0, h} flips a picture
    /// in place. What lies outside the source is left undrawn.
    void Stretch(const Rect& to, const Canvas& source, const Rect& from,
                 StretchMode mode = StretchMode::KeepDark);

private:
    [[nodiscard]] std::size_t Offset(int y) const {
        return static_cast<std::size_t>(m_Height - 1 - y) * static_cast<std::size_t>(Stride());
    }
    void Swap(Canvas& other) noexcept;

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    // A surface that nobody draws on costs no memory, and a large one goes back to the system when freed.
    ZeroedBlockPtr m_Bits;
    std::vector<Color> m_Palette;
};

}  // namespace platform
