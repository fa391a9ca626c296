#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <vector>

#include "foundation/errors.h"
#include "platform/canvas.h"
#include "platform/coord.h"

namespace osl {

/// The system's picture: a canvas that can be empty, and that reads and writes itself as BMP.
///
/// platform::Canvas describes the pixel memory. Where a "memory row" is meant, row 0 is the bottom of
/// the picture. One thread uses a bitmap at a time.
class CBitmap {
public:
    class gdi_error : public std::runtime_error {
    public:
        gdi_error() : runtime_error("gdi_error") {}
    };

    class file_error : public osl::file_error {
    public:
        using osl::file_error::file_error;
    };

    /// The operation needs a bitmap that has been created.
    class state_error : public std::logic_error {
    public:
        state_error() : logic_error("state_error") {}
    };

    CBitmap() = default;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    CBitmap(CBitmap&&) noexcept = default;
    CBitmap& operator=(CBitmap&&) noexcept = default;
    ~CBitmap() = default;

    /// Replaces the picture by one of zero bytes; a side that is not positive makes it 2 x 2. A depth or
    /// size that no canvas can have throws std::invalid_argument and leaves the bitmap empty.
    void Create(int width, int height, int depth);
    void Destroy();
    /// Hands the picture over and leaves the bitmap empty.
    platform::Canvas Detach();
    void Copy(const CBitmap& other);

    [[nodiscard]] bool IsCreated() const { return !m_Canvas.Empty(); }
    [[nodiscard]] int Width() const { return m_Canvas.Width(); }
    [[nodiscard]] int Height() const { return m_Canvas.Height(); }
    [[nodiscard]] int BitsPerPixel() const { return m_Canvas.Depth(); }
    [[nodiscard]] int Stride() const { return m_Canvas.Stride(); }
    [[nodiscard]] int ImageSize() const { return Height() * Stride(); }
    [[nodiscard]] std::span<std::uint8_t> Bits() { return m_Canvas.Bits(); }
    [[nodiscard]] std::span<const std::uint8_t> Bits() const { return m_Canvas.Bits(); }
    [[nodiscard]] platform::Canvas& DC() { return m_Canvas; }
    [[nodiscard]] const platform::Canvas& DC() const { return m_Canvas; }

    /// The first byte of pixel x in memory row y, which must exist. At 1 bit, the first byte of the row.
    [[nodiscard]] std::uint8_t* PixelAddress(TCOORD_2D<int> at) { return Bits().data() + Offset(at); }
    [[nodiscard]] const std::uint8_t* PixelAddress(TCOORD_2D<int> at) const {
        return Bits().data() + Offset(at);
    }

    /// Replaces the first entries, 256 at most, and makes them the colours used. Throws state_error.
    void SetColorTable(std::span<const platform::Color> colors);
    /// The colours used; none in a true-colour bitmap that was given no table.
    [[nodiscard]] std::vector<platform::Color> CreatePalette() const;

    /// Takes a whole picture in this bitmap's layout. Throws state_error, or std::invalid_argument when
    /// there are fewer than ImageSize() bytes.
    void SetBits(std::span<const std::uint8_t> pixels);
    /// The same for a picture whose top row comes first.
    void SetBitsFlipped(std::span<const std::uint8_t> pixels);

    // Copies from pixel memory of this bitmap's depth. All count memory rows, and clip on both sides.

    /// To the same place. `area` includes its right and bottom edge; the source has this bitmap's stride.
    void SetRect(std::span<const std::uint8_t> pixels, const platform::Rect& area);
    void SetRect(const CBitmap& source, const platform::Rect& area) { SetRect(source.Bits(), area); }
    /// To the same place, upside down. `area` includes its bottom edge but not its right one.
    void SetRectFlipped(std::span<const std::uint8_t> pixels, const platform::Rect& area);
    /// To (x, y), upside down, from a picture of another width. `area` leaves out both edges.
    void SetImageRect(std::span<const std::uint8_t> pixels, int sourceWidth, const platform::Rect& area,
                      int x = 0, int y = 0);

    // Drawing onto a canvas. All throw gdi_error when this bitmap or the target is empty.

    void Blit(platform::Canvas& target, int x, int y) const;
    void BlitRect(platform::Canvas& target, int x, int y, int width, int height, int sourceX,
                  int sourceY) const;
    /// A negative width or height of `to` mirrors.
    void StretchBlit(platform::Canvas& target, const platform::Rect& to, const platform::Rect& from,
                     platform::StretchMode mode = platform::StretchMode::KeepDark) const;

    /// Reads an uncompressed BMP file or, without file header, a packed DIB. A 1-bit DIB becomes black
    /// (0) and white (1) whatever its table says; 4 bits become 8, and pixels with bit masks become 24.
    /// Anything else, a stream cut short included, throws file_error and leaves the bitmap empty.
    void Read(std::istream& stream, bool withFileHeader);
    /// Throws state_error. A failed write shows in the stream's state.
    void Write(std::ostream& stream, bool withFileHeader) const;

private:
    [[nodiscard]] int Offset(TCOORD_2D<int> at) const {
        return at.y * Stride() + at.x * (BitsPerPixel() / 8);
    }
    void RequireCreated() const;
    void RequireWholePicture(std::span<const std::uint8_t> pixels) const;
    void RequireDrawable(const platform::Canvas& target) const;

    platform::Canvas m_Canvas;
    /// As last given; empty when all of the canvas's palette is used.
    std::vector<platform::Color> m_ColorTable;
    /// Only carried from Read to Write.
    platform::Size m_PixelsPerMetre;
};

}  // namespace osl
