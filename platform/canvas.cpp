#include "platform/canvas.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/pixel_format.h"

namespace platform {
namespace {

constexpr std::int64_t kMaxBytes = std::int64_t{1} << 30;

detail::RawPixel NearestEntry(std::span<const Color> palette, Color color) {
    // A grey on the grey ramp, which is most of what a terminal draws.
    if (Red(color) < palette.size() && palette[Red(color)] == color)
        return Red(color);

    detail::RawPixel nearest = 0;
    int least = std::numeric_limits<int>::max();
    for (detail::RawPixel i = 0; i < palette.size() && least > 0; ++i) {
        const int red = Red(palette[i]) - Red(color);
        const int green = Green(palette[i]) - Green(color);
        const int blue = Blue(palette[i]) - Blue(color);
        if (const int distance = red * red + green * green + blue * blue; distance < least) {
            least = distance;
            nearest = i;
        }
    }
    return nearest;
}

void FillPixels(Canvas& canvas, Rect area, detail::RawPixel pixel) {
    area = area.Intersect(canvas.Bounds());
    if (area.Empty())
        return;
    const int depth = canvas.Depth();
    const auto fillRow = [&](int y) {
        for (int x = area.left; x < area.right; ++x)
            detail::StorePixel(canvas.Row(y), x, depth, pixel);
    };
    if (depth == 1) {
        for (int y = area.top; y < area.bottom; ++y)
            fillRow(y);
        return;
    }
    fillRow(area.bottom - 1);
    const int offset = area.left * (depth / 8);
    const int length = area.Width() * (depth / 8);
    for (int y = area.bottom - 2; y >= area.top; --y)
        std::memcpy(canvas.Row(y) + offset, canvas.Row(area.bottom - 1) + offset, length);
}

}  // namespace

detail::RawPixel detail::Encode(const Canvas& canvas, Color color) {
    if (canvas.Depth() <= 8)
        return NearestEntry(canvas.Palette(), color & kWhite);
    if (canvas.Depth() == 16)
        return static_cast<RawPixel>((Red(color) >> 3) << 10 | (Green(color) >> 3) << 5 | Blue(color) >> 3);
    return Rgb(Blue(color), Green(color), Red(color));
}

Canvas::Canvas(int width, int height, int depth) : m_Width(width), m_Height(height), m_Depth(depth) {
    if (!IsValidDepth(depth) || width <= 0 || height <= 0 || StrideFor(width, depth) > kMaxBytes / height)
        throw std::invalid_argument("unsupported size or depth of a picture");
    m_Bits = ZeroedBlock(static_cast<std::size_t>(height) * static_cast<std::size_t>(Stride()));
    if (!m_Bits)
        throw std::bad_alloc();
    if (depth == 1)
        m_Palette = {kBlack, kWhite};
    if (depth == 8) {
        for (int grey = 0; grey < 256; ++grey)
            m_Palette.push_back(Rgb(grey, grey, grey));
    }
}

Canvas::Canvas(const Canvas& other) {
    *this = other;
}

Canvas& Canvas::operator=(const Canvas& other) {
    if (this == &other)
        return *this;
    if (Bounds() != other.Bounds() || m_Depth != other.m_Depth)
        *this = other.Empty() ? Canvas() : Canvas(other.m_Width, other.m_Height, other.m_Depth);
    std::ranges::copy(other.Bits(), Bits().begin());
    m_Palette = other.m_Palette;
    return *this;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    Canvas taken(std::move(other));
    Swap(taken);
    return *this;
}

void Canvas::Swap(Canvas& other) noexcept {
    std::swap(m_Width, other.m_Width);
    std::swap(m_Height, other.m_Height);
    std::swap(m_Depth, other.m_Depth);
    m_Bits.swap(other.m_Bits);
    m_Palette.swap(other.m_Palette);
}

bool Canvas::IsValidDepth(int depth) {
    return depth == 1 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

void Canvas::SetPalette(std::span<const Color> colors) {
    std::copy_n(colors.begin(), std::min(colors.size(), m_Palette.size()), m_Palette.begin());
}

Color Canvas::Pixel(Point at) const {
    if (at.x < 0 || at.y < 0 || at.x >= m_Width || at.y >= m_Height)
        return kBlack;
    return detail::Decode(*this, detail::LoadPixel(Row(at.y), at.x, m_Depth));
}

void Canvas::SetPixel(Point at, Color color) {
    if (at.x >= 0 && at.y >= 0 && at.x < m_Width && at.y < m_Height)
        detail::StorePixel(Row(at.y), at.x, m_Depth, detail::Encode(*this, color));
}

void Canvas::Fill(const Rect& area, Color color) {
    FillPixels(*this, area, detail::Encode(*this, color));
}

void Canvas::DrawLine(Point from, Point to, Color color, int penWidth) {
    const detail::RawPixel pixel = detail::Encode(*this, color);
    const int pen = std::max(penWidth, 1);

    // Walk the longer axis, and only the stretch of it that the canvas can show.
    const bool steep = std::abs(std::int64_t{to.y} - from.y) > std::abs(std::int64_t{to.x} - from.x);
    const std::int64_t start = steep ? from.y : from.x;
    const std::int64_t end = steep ? to.y : to.x;
    const double crossStart = steep ? from.x : from.y;
    const double crossEnd = steep ? to.x : to.y;
    const int length = steep ? m_Height : m_Width;
    const int crossLength = steep ? m_Width : m_Height;

    const std::int64_t first = std::max<std::int64_t>(end > start ? start : end + 1, -pen);
    const std::int64_t last = std::min<std::int64_t>(end > start ? end - 1 : start, length + pen);
    for (std::int64_t along = first; along <= last; ++along) {
        const double rise = (crossEnd - crossStart) * static_cast<double>(along - start);
        const double across = std::floor(crossStart + rise / static_cast<double>(end - start) + 0.5);
        if (across < -pen || across > crossLength + pen)
            continue;
        Point corner{static_cast<int>(along) - pen / 2, static_cast<int>(across) - pen / 2};
        if (steep)
            std::swap(corner.x, corner.y);
        FillPixels(*this, Rect::At(corner, {pen, pen}), pixel);
    }
}

void Canvas::DrawPolyline(std::span<const Point> points, Color color, int penWidth) {
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawLine(points[i - 1], points[i], color, penWidth);
}

void Canvas::FillPolygon(std::span<const Point> points, Color fill, Color outline) {
    if (points.size() < 2)
        return;
    const detail::RawPixel pixel = detail::Encode(*this, fill);
    const auto [top, bottom] = std::ranges::minmax(points, {}, &Point::y);

    std::vector<int> crossings;
    for (int y = std::max(top.y, 0); y < std::min(bottom.y, m_Height); ++y) {
        crossings.clear();
        Point a = points.back();
        for (const Point b : points) {
            if ((a.y <= y) != (b.y <= y)) {
                const double x = a.x + (1.0 * b.x - a.x) * (1.0 * y - a.y) / (1.0 * b.y - a.y);
                crossings.push_back(static_cast<int>(std::ceil(x)));
            }
            a = b;
        }
        std::ranges::sort(crossings);
        for (std::size_t i = 1; i < crossings.size(); i += 2)
            FillPixels(*this, {crossings[i - 1], y, crossings[i], y + 1}, pixel);
    }
    DrawPolyline(points, outline);
    DrawLine(points.back(), points.front(), outline);
}

}  // namespace platform
