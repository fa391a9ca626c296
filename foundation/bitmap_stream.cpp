// CBitmap as a BMP stream.

#include <algorithm>
#include <array>
#include <bit>
#include <istream>
#include <ostream>
#include <span>
#include <stdexcept>

#include "foundation/bitmap.h"
#include "foundation/picture_source.h"

namespace osl {
namespace {

using platform::Canvas;
using platform::Color;

constexpr std::uint32_t kFileType = 0x4D42;  // "BM"
constexpr std::uint32_t kFileHeaderBytes = 14;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kMaxColors = 256;
constexpr std::uint32_t kUncompressed = 0;
/// Uncompressed too, but with a bit mask for each channel. Most tools write 32 bits this way.
constexpr std::uint32_t kBitFields = 3;

[[noreturn]] void ThrowInvalid() {
    throw CBitmap::file_error("Invalid Stream Type");
}

std::uint32_t LittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= std::uint32_t{bytes[i]} << (8 * i);
    return value;
}

/// A colour table stores 0x00RRGGBB.
Color SwapRedAndBlue(std::uint32_t color) {
    return platform::Rgb(platform::Blue(color), platform::Green(color), platform::Red(color));
}

/// Reads fields and keeps count of the bytes. Throws when the stream ends early.
class FieldReader {
public:
    explicit FieldReader(std::istream& stream) : m_Stream(stream) {}

    std::uint32_t Number(int size) { return LittleEndian(Bytes(size)); }
    std::int32_t Signed() { return static_cast<std::int32_t>(Number(4)); }

    std::vector<std::uint8_t> Bytes(std::int64_t count) {
        // In steps, so that memory follows what the stream holds and not what its header claims.
        constexpr std::int64_t kStepBytes = 1 << 20;
        std::vector<std::uint8_t> bytes;
        for (std::int64_t done = 0; done < count; done += kStepBytes) {
            const std::int64_t step = std::min(count - done, kStepBytes);
            bytes.resize(done + step);
            Read(std::span(bytes).subspan(done, step));
        }
        return bytes;
    }

    /// Exactly as many as `bytes` holds.
    void Read(std::span<std::uint8_t> bytes) {
        if (!m_Stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
            ThrowInvalid();
        m_Position += static_cast<std::int64_t>(bytes.size());
    }

    [[nodiscard]] std::int64_t Position() const { return m_Position; }

    /// Never goes back.
    void SkipTo(std::int64_t position) {
        if (position <= m_Position)
            return;
        if (m_Stream.ignore(position - m_Position).gcount() != position - m_Position)
            ThrowInvalid();
        m_Position = position;
    }

private:
    std::istream& m_Stream;
    std::int64_t m_Position = 0;
};

struct InfoHeader {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int depth = 0;
    bool hasMasks = false;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue
    platform::Size pixelsPerMetre;
    std::uint32_t colorsUsed = 0;
};

/// Returns the offset of the pixels.
std::uint32_t ReadFileHeader(FieldReader& reader) {
    if (reader.Number(2) != kFileType)
        ThrowInvalid();
    reader.Bytes(8);  // file size, reserved
    return reader.Number(4);
}

InfoHeader ReadInfoHeader(FieldReader& reader) {
    const std::int64_t start = reader.Position();
    const std::uint32_t headerBytes = reader.Number(4);
    if (headerBytes < kInfoHeaderBytes)
        ThrowInvalid();

    InfoHeader info;
    info.width = reader.Signed();
    const std::int64_t height = reader.Signed();
    reader.Number(2);  // planes
    info.depth = static_cast<int>(reader.Number(2));
    const std::uint32_t compression = reader.Number(4);
    reader.Number(4);  // image size, which follows from the other fields
    info.pixelsPerMetre = {reader.Signed(), reader.Signed()};
    info.colorsUsed = reader.Number(4);
    reader.Number(4);  // colours important

    info.hasMasks = compression == kBitFields && (info.depth == 16 || info.depth == 32);
    if (compression != kUncompressed && !info.hasMasks)
        throw CBitmap::file_error("Unsupported Compression Type");
    if (!IsLoadableSize(info.width, std::abs(height)) || info.colorsUsed > kMaxColors ||
        !(Canvas::IsValidDepth(info.depth) || info.depth == 4))
        ThrowInvalid();
    info.height = static_cast<int>(std::abs(height));
    info.topDown = height < 0;
    if (info.colorsUsed == 0 && info.depth <= 8)
        info.colorsUsed = 1U << info.depth;

    // The masks follow a short header, and stand at the same place within a long one.
    if (info.hasMasks)
        info.masks = {reader.Number(4), reader.Number(4), reader.Number(4)};
    reader.SkipTo(start + headerBytes);
    return info;
}

/// The bits of a pixel under a mask, scaled to 0 ... 255.
int Channel(std::uint32_t pixel, std::uint32_t mask) {
    return mask ? static_cast<int>((std::uint64_t{pixel & mask} * 255 + mask / 2) / mask) : 0;
}

/// A row that has masks or 4 bits a pixel, into the canvas's 24 or 8.
void StoreRow(const InfoHeader& info, std::span<const std::uint8_t> row, Canvas& canvas, int y) {
    if (info.hasMasks) {
        const std::size_t size = info.depth / 8;
        const auto [red, green, blue] = info.masks;
        for (int x = 0; x < info.width; ++x) {
            const std::uint32_t pixel = LittleEndian(row.subspan(x * size, size));
            canvas.SetPixel({x, y},
                            platform::Rgb(Channel(pixel, red), Channel(pixel, green), Channel(pixel, blue)));
        }
    } else {
        for (int x = 0; x < info.width; ++x)
            canvas.Row(y)[x] = static_cast<std::uint8_t>(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0xF);
    }
}

Canvas ReadPixels(FieldReader& reader, const InfoHeader& info) {
    // The pages of a canvas take memory only once they are written, so memory follows what the stream holds
    // rather than what its header claims, and no block of the whole picture's size is taken besides.
    Canvas canvas = [&] {
        try {
            return Canvas(info.width, info.height, info.hasMasks ? 24 : info.depth == 4 ? 8 : info.depth);
        } catch (const std::invalid_argument&) {
            ThrowInvalid();
        }
    }();
    const auto stride = static_cast<std::size_t>(Canvas::StrideFor(info.width, info.depth));
    for (int i = 0; i < info.height; ++i) {
        const int y = info.topDown ? i : info.height - 1 - i;
        if (info.hasMasks || info.depth == 4)
            StoreRow(info, reader.Bytes(static_cast<std::int64_t>(stride)), canvas, y);
        else
            reader.Read(std::span(canvas.Row(y), stride));
    }
    return canvas;
}

}  // namespace

void CBitmap::Read(std::istream& stream, bool withFileHeader) {
    Destroy();
    FieldReader reader(stream);
    const std::uint32_t pixelOffset = withFileHeader ? ReadFileHeader(reader) : 0;
    const InfoHeader info = ReadInfoHeader(reader);
    std::vector<Color> colors(info.colorsUsed);
    for (Color& color : colors)
        color = SwapRedAndBlue(reader.Number(4));
    reader.SkipTo(pixelOffset);

    m_Canvas = ReadPixels(reader, info);
    m_PixelsPerMetre = info.pixelsPerMetre;
    if (info.depth != 1 || withFileHeader) {
        // An index beyond a short table is black.
        m_Canvas.SetPalette(std::array<Color, kMaxColors>{});
        SetColorTable(colors);
    }
}

void CBitmap::Write(std::ostream& stream, bool withFileHeader) const {
    RequireCreated();
    const auto put = [&stream](std::size_t value, int size) {
        for (int i = 0; i < size; ++i)
            stream.put(static_cast<char>(value >> (8 * i)));
    };
    const std::vector<Color> colors = CreatePalette();
    if (withFileHeader) {
        const std::size_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + 4 * colors.size();
        put(kFileType, 2);
        put(pixelOffset + ImageSize(), 4);
        put(0, 4);  // reserved
        put(pixelOffset, 4);
    }
    put(kInfoHeaderBytes, 4);
    put(Width(), 4);
    put(Height(), 4);
    put(1, 2);  // planes
    put(BitsPerPixel(), 2);
    put(kUncompressed, 4);
    put(ImageSize(), 4);
    put(m_PixelsPerMetre.width, 4);
    put(m_PixelsPerMetre.height, 4);
    put(colors.size(), 4);
    put(0, 4);  // colours important
    for (const Color color : colors)
        put(SwapRedAndBlue(color), 4);
    stream.write(reinterpret_cast<const char*>(Bits().data()), ImageSize());
}

}  // namespace osl
