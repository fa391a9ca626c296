// Copies and stretches between canvases.

#include <array>
#include <cstring>

#include "platform/canvas.h"
#include "platform/pixel_format.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {
namespace {

using detail::LoadPixel;
using detail::RawPixel;
using detail::StorePixel;

/// Converts runs of pixels from one canvas's format into another's.
class RowConverter {
public:
    RowConverter(const Canvas& source, const Canvas& target)
        : m_Source(source),
          m_From(source.Depth()),
          m_To(target.Depth()),
          m_SameFormat(m_From == m_To && std::ranges::equal(source.Palette(), target.Palette())),
          m_Encode(target) {
        for (RawPixel i = 0; i < source.Palette().size(); ++i)
            m_Entries[i] = m_SameFormat ? i : m_Encode(source.Palette()[i]);
    }

    RawPixel Convert(RawPixel pixel) {
        if (m_From <= 8)
            return m_Entries[pixel];
        return m_From >= 24 && m_To >= 24 ? pixel : m_Encode(detail::Decode(m_Source, pixel));
    }

    void Convert(const std::uint8_t* from, int fromX, std::uint8_t* to, int toX, int count) {
        if (m_SameFormat && m_From >= 8) {
            const int size = m_From / 8;
            std::memmove(to + toX * size, from + fromX * size, count * size);
        } else if (m_From == 24 && m_To == 32) {
            detail::WidenRow(from + fromX * 3, to + toX * 4, count, false);
        } else if (m_From == 8 && m_To == 24) {
            // Glyphs and targets onto the display; constant depths let the compiler unroll the store.
            for (int i = 0; i < count; ++i)
                StorePixel(to, toX + i, 24, m_Entries[from[fromX + i]]);
        } else {
            for (int i = 0; i < count; ++i)
                StorePixel(to, toX + i, m_To, Convert(LoadPixel(from, fromX + i, m_From)));
        }
    }

private:
    const Canvas& m_Source;
    int m_From;
    int m_To;
    bool m_SameFormat;
    detail::Encoder m_Encode;
    std::array<RawPixel, 256> m_Entries{};
};

/// The source pixels [first, end) of one axis that fall onto one target pixel.
struct Sample {
    int target;
    int first;
    int end;
};

/// One axis of a stretch, clipped on both sides.
std::vector<Sample> SampleAxis(std::int64_t toStart, std::int64_t toEnd, int toLimit, std::int64_t fromStart,
                               std::int64_t fromEnd, int fromLimit, StretchMode mode) {
    const bool mirrored = toEnd < toStart;
    if (mirrored)
        std::swap(toStart, toEnd);
    const double scale = static_cast<double>(fromEnd - fromStart) / static_cast<double>(toEnd - toStart);
    const auto sourceAt = [&](double step) {
        return fromStart + static_cast<std::int64_t>(step * scale + 1e-7);
    };

    std::vector<Sample> samples;
    for (auto at = std::max<std::int64_t>(toStart, 0); at < std::min<std::int64_t>(toEnd, toLimit); ++at) {
        const auto step = static_cast<double>(mirrored ? toEnd - 1 - at : at - toStart);
        const bool merges = mode == StretchMode::KeepDark && scale > 1;
        const std::int64_t first = sourceAt(merges ? step : step + 0.5);
        const std::int64_t end = std::min<std::int64_t>(merges ? sourceAt(step + 1) : first + 1, fromLimit);
        if (const auto begin = std::max<std::int64_t>(first, 0); begin < end)
            samples.push_back({static_cast<int>(at), static_cast<int>(begin), static_cast<int>(end)});
    }
    return samples;
}

Color Darkest(const Canvas& source, const Sample& column, const Sample& row) {
    Color darkest = kWhite;
    RawPixel previous = ~RawPixel{0};
    for (int y = row.first; y < row.end; ++y) {
        const std::uint8_t* pixels = source.Row(y);
        for (int x = column.first; x < column.end; ++x) {
            const RawPixel pixel = LoadPixel(pixels, x, source.Depth());
            if (pixel == previous)
                continue;
            previous = pixel;
            const Color color = detail::Decode(source, pixel);
            darkest = Rgb(std::min(Red(darkest), Red(color)), std::min(Green(darkest), Green(color)),
                          std::min(Blue(darkest), Blue(color)));
        }
    }
    return darkest;
}

template <int PixelBytes>
void GatherRow(const std::uint8_t* from, std::uint8_t* to, std::span<const Sample> columns) {
    for (const Sample& column : columns) {
        std::memcpy(to, from + column.first * PixelBytes, PixelBytes);
        to += PixelBytes;
    }
}

/// Stretches onto 24 or 32 bits where no pixels merge: the way of every picture and video frame.
void StretchByDropping(Canvas& target, const Canvas& source, std::span<const Sample> columns,
                       std::span<const Sample> rows) {
    const int pixelBytes = target.Depth() / 8;
    const bool converts = source.Depth() != target.Depth();
    RowConverter converter(source, target);
    std::vector<std::uint8_t> converted(converts ? source.Width() * pixelBytes : 0);
    const auto start = [&](const Sample& row) {
        return target.Row(row.target) + columns.front().target * pixelBytes;
    };

    const Sample* previous = nullptr;
    for (const Sample& row : rows) {
        if (previous && previous->first == row.first) {
            std::memcpy(start(row), start(*previous), columns.size() * pixelBytes);
            continue;
        }
        const std::uint8_t* pixels = source.Row(row.first);
        if (converts)
            converter.Convert(pixels, 0, converted.data(), 0, source.Width());
        (pixelBytes == 3 ? GatherRow<3> : GatherRow<4>)(converts ? converted.data() : pixels, start(row),
                                                        columns);
        previous = &row;
    }
}

#if defined(__x86_64__)
/// Widens four pixels a step, as long as a 16-byte load stays inside the row. Returns how many it did.
[[gnu::target("ssse3")]] int WidenQuads(const std::uint8_t* from, std::uint8_t* to, int count,
                                        bool mirrored) {
    const __m128i order = mirrored ? _mm_setr_epi8(9, 10, 11, -1, 6, 7, 8, -1, 3, 4, 5, -1, 0, 1, 2, -1)
                                   : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int done = 0;
    for (; done + 6 <= count; done += 4) {
        const __m128i quad = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + done * 3));
        const int at = mirrored ? count - 4 - done : done;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at * 4), _mm_shuffle_epi8(quad, order));
    }
    return done;
}
#endif

}  // namespace

void detail::WidenRow(const std::uint8_t* from, std::uint8_t* to, int count, bool mirrored) {
    int done = 0;
#if defined(__x86_64__)
    if (__builtin_cpu_supports("ssse3"))
        done = WidenQuads(from, to, count, mirrored);
#endif
    for (; done < count; ++done)
        StorePixel(to, mirrored ? count - 1 - done : done, 32, LoadPixel(from, done, 24));
}

void Canvas::Copy(Point to, const Canvas& source, const Rect& from) {
    const std::int64_t shiftX = std::int64_t{to.x} - from.left;
    const std::int64_t shiftY = std::int64_t{to.y} - from.top;
    const auto within = [](std::int64_t value, int limit) {
        return static_cast<int>(std::clamp<std::int64_t>(value, 0, limit));
    };
    const Rect area = from.Intersect({within(-shiftX, source.m_Width), within(-shiftY, source.m_Height),
                                      within(m_Width - shiftX, source.m_Width),
                                      within(m_Height - shiftY, source.m_Height)});
    if (area.Empty())
        return;
    if (this == &source && m_Depth == 1)
        return Copy(to, Canvas(source), from);

    // Within one canvas a row is read before the copy reaches it.
    RowConverter converter(source, *this);
    for (int i = 0; i < area.Height(); ++i) {
        const int y = shiftY > 0 ? area.bottom - 1 - i : area.top + i;
        converter.Convert(source.Row(y), area.left, Row(static_cast<int>(y + shiftY)),
                          static_cast<int>(area.left + shiftX), area.Width());
    }
}

void Canvas::Stretch(const Rect& to, const Canvas& source, const Rect& from, StretchMode mode) {
    if (from.Empty() || to.left == to.right || to.top == to.bottom)
        return;
    if (std::int64_t{to.right} - to.left == std::int64_t{from.right} - from.left &&
        std::int64_t{to.bottom} - to.top == std::int64_t{from.bottom} - from.top)
        return Copy({to.left, to.top}, source, from);
    if (this == &source)
        return Stretch(to, Canvas(source), from, mode);

    const auto columns = SampleAxis(to.left, to.right, m_Width, from.left, from.right, source.m_Width, mode);
    const auto rows = SampleAxis(to.top, to.bottom, m_Height, from.top, from.bottom, source.m_Height, mode);
    if (mode == StretchMode::DropPixels && m_Depth >= 24 && !columns.empty())
        return StretchByDropping(*this, source, columns, rows);

    RowConverter converter(source, *this);
    detail::Encoder encode(*this);
    for (const Sample& row : rows) {
        const std::uint8_t* pixels = source.Row(row.first);
        std::uint8_t* target = Row(row.target);
        for (const Sample& column : columns) {
            const bool single = row.end - row.first == 1 && column.end - column.first == 1;
            StorePixel(target, column.target, m_Depth,
                       single ? converter.Convert(LoadPixel(pixels, column.first, source.m_Depth))
                              : encode(Darkest(source, column, row)));
        }
    }
}

}  // namespace platform
