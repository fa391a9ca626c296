#include "foundation/bitmap.h"

#include <algorithm>
#include <utility>

namespace osl {
namespace {

using platform::Canvas;
using platform::Rect;

constexpr std::size_t kMaxColors = 256;
constexpr int kFallbackSidePixels = 2;

enum class RowOrder { Kept, Flipped };

/// Copies `from` out of raw pixels to `to`. Both count memory rows.
void CopyMemoryRows(std::span<const std::uint8_t> pixels, int sourceWidth, const Rect& from, Canvas& target,
                    platform::Point to, RowOrder order) {
    if (target.Empty() || sourceWidth <= 0)
        return;
    // Through a canvas, which clips the columns and knows how to move single bits.
    Canvas row(sourceWidth, 1, target.Depth());
    row.SetPalette(target.Palette());
    const std::size_t stride = row.Stride();
    const int sourceHeight = static_cast<int>(pixels.size() / stride);
    for (int y = std::max(from.top, 0); y < std::min(from.bottom, sourceHeight); ++y) {
        std::ranges::copy(pixels.subspan(y * stride, stride), row.Row(0));
        const int memoryRow = to.y + (order == RowOrder::Flipped ? from.bottom - 1 - y : y - from.top);
        target.Copy({to.x, target.Height() - 1 - memoryRow}, row, {from.left, 0, from.right, 1});
    }
}

}  // namespace

void CBitmap::Create(int width, int height, int depth) {
    if (width <= 0 || height <= 0)
        width = height = kFallbackSidePixels;
    Destroy();
    m_Canvas = Canvas(width, height, depth);
}

void CBitmap::Destroy() {
    *this = CBitmap();
}

Canvas CBitmap::Detach() {
    return std::exchange(*this, CBitmap()).m_Canvas;
}

void CBitmap::Copy(const CBitmap& other) {
    m_Canvas = other.m_Canvas;
    m_ColorTable = other.m_ColorTable;
    m_PixelsPerMetre = other.m_PixelsPerMetre;
}

void CBitmap::SetColorTable(std::span<const platform::Color> colors) {
    RequireCreated();
    colors = colors.first(std::min(colors.size(), kMaxColors));
    m_ColorTable.assign(colors.begin(), colors.end());
    m_Canvas.SetPalette(colors);
}

std::vector<platform::Color> CBitmap::CreatePalette() const {
    auto palette = m_Canvas.Palette();
    if (palette.empty())
        return m_ColorTable;
    if (!m_ColorTable.empty())
        palette = palette.first(std::min(palette.size(), m_ColorTable.size()));
    return {palette.begin(), palette.end()};
}

void CBitmap::SetBits(std::span<const std::uint8_t> pixels) {
    RequireWholePicture(pixels);
    std::copy_n(pixels.begin(), ImageSize(), Bits().begin());
}

void CBitmap::SetBitsFlipped(std::span<const std::uint8_t> pixels) {
    RequireWholePicture(pixels);
    for (int y = 0; y < Height(); ++y)
        std::copy_n(pixels.begin() + y * Stride(), Stride(), m_Canvas.Row(y));
}

void CBitmap::SetRect(std::span<const std::uint8_t> pixels, const Rect& area) {
    CopyMemoryRows(pixels, Width(), {area.left, area.top, area.right + 1, area.bottom + 1}, m_Canvas,
                   {area.left, area.top}, RowOrder::Kept);
}

void CBitmap::SetRectFlipped(std::span<const std::uint8_t> pixels, const Rect& area) {
    SetImageRect(pixels, Width(), {area.left, area.top, area.right, area.bottom + 1}, area.left, area.top);
}

void CBitmap::SetImageRect(std::span<const std::uint8_t> pixels, int sourceWidth, const Rect& area, int x,
                           int y) {
    CopyMemoryRows(pixels, sourceWidth, area, m_Canvas, {x, y}, RowOrder::Flipped);
}

void CBitmap::Blit(Canvas& target, int x, int y) const {
    BlitRect(target, x, y, Width(), Height(), 0, 0);
}

void CBitmap::BlitRect(Canvas& target, int x, int y, int width, int height, int sourceX, int sourceY) const {
    RequireDrawable(target);
    target.Copy({x, y}, m_Canvas, Rect::At({sourceX, sourceY}, {width, height}));
}

void CBitmap::StretchBlit(Canvas& target, const Rect& to, const Rect& from,
                          platform::StretchMode mode) const {
    RequireDrawable(target);
    target.Stretch(to, m_Canvas, from, mode);
}

void CBitmap::RequireCreated() const {
    if (!IsCreated())
        throw state_error();
}

void CBitmap::RequireWholePicture(std::span<const std::uint8_t> pixels) const {
    RequireCreated();
    if (pixels.size() < Bits().size())
        throw std::invalid_argument("fewer pixels than the bitmap holds");
}

void CBitmap::RequireDrawable(const Canvas& target) const {
    if (!IsCreated() || target.Empty())
        throw gdi_error();
}

}  // namespace osl
