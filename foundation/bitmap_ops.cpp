#include "foundation/bitmap_ops.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/resource_stream.h"

namespace osl {
namespace {

using platform::Canvas;
using platform::Color;

constexpr int kCheckMarkPixels = 13;

/// Spelt out because the compiler does not vectorise the plain loop at -O2.
using ByteVector [[gnu::vector_size(16)]] = std::uint8_t;
/// Three vectors hold a whole number of pixels.
constexpr int kBlockBytes = 3 * sizeof(ByteVector);
using BlockMask = std::array<std::uint8_t, kBlockBytes>;

void RequireSameLayout(const CBitmap& source, const CBitmap& target) {
    if (source.Stride() != target.Stride() || source.Height() != target.Height())
        throw assertion_error("source.Stride() == target.Stride() && source.Height() == target.Height()");
}

/// Copies the bits that are set in `mask`, for one Unit of bytes.
template <typename Unit>
void Blend(const std::uint8_t* from, std::uint8_t* to, const std::uint8_t* mask) {
    const auto load = [](const std::uint8_t* bytes) {
        Unit unit;
        std::memcpy(&unit, bytes, sizeof unit);
        return unit;
    };
    const auto blended = static_cast<Unit>((load(from) & load(mask)) | (load(to) & ~load(mask)));
    std::memcpy(to, &blended, sizeof blended);
}

void CopyMasked(const std::uint8_t* from, std::uint8_t* to, int count, BlockMask mask) {
    int done = 0;
    for (; done + kBlockBytes <= count; done += kBlockBytes) {
#pragma GCC unroll 3
        for (std::size_t i = 0; i < kBlockBytes; i += sizeof(ByteVector))
            Blend<ByteVector>(from + done + i, to + done + i, &mask[i]);
    }
    for (int i = 0; done + i < count; ++i)
        Blend<std::uint8_t>(from + done + i, to + done + i, &mask[i]);
}

/// Towards zero, and small enough for sums of two not to overflow.
int Truncate(double value) {
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

/// One axis of a zoom: which source pixels go to which target pixels. Both ends are included.
struct ZoomAxis {
    int fromFirst;
    int fromLast;
    int toFirst;
    int toLast;
};

ZoomAxis Zoom(int sourceLength, int targetLength, double zoom, int centre) {
    const int count = Truncate(targetLength / zoom + 1);
    int first = Truncate(centre - count * 0.5);
    int last = first + count + 1;
    Clamp(first, 0, sourceLength - 1);
    Clamp(last, 0, sourceLength - 1);
    const int middle = targetLength / 2;
    return {first, last, Truncate(middle - zoom * (centre - first)),
            Truncate(middle + zoom * (last - centre))};
}

}  // namespace

void FillArea(Canvas& canvas, int width, int height, Color color) {
    canvas.Fill({0, 0, width, height}, color);
}

void FillBitmap(CBitmap& bitmap, Color color) {
    bitmap.DC().Fill(color);
}

void FillBorders(Canvas& canvas, int left, int top, int right, int bottom, int width, int height,
                 Color color) {
    const platform::Rect bands[] = {{0, 0, left, height},
                                    {0, 0, width, top},
                                    {right + 1, 0, width, height},
                                    {0, bottom + 1, width, height}};
    for (const platform::Rect& band : bands)
        canvas.Fill(band.Intersect({0, 0, width, height}), color);
}

void ZoomBlit(const Canvas& source, int sourceWidth, int sourceHeight, Canvas& target, int targetWidth,
              int targetHeight, double zoom, int centreX, int centreY, Color color) {
    if (!(zoom > 0))
        throw assertion_error("zoom > 0");
    const ZoomAxis x = Zoom(sourceWidth, targetWidth, zoom, centreX);
    const ZoomAxis y = Zoom(sourceHeight, targetHeight, zoom, centreY);
    target.Stretch({x.toFirst, y.toFirst, x.toLast + 1, y.toLast + 1}, source,
                   {x.fromFirst, y.fromFirst, x.fromLast + 1, y.fromLast + 1},
                   platform::StretchMode::DropPixels);
    FillBorders(target, x.toFirst, y.toFirst, x.toLast, y.toLast, targetWidth, targetHeight, color);
}

void InterleaveRows(const CBitmap& first, const CBitmap& second, CBitmap& target) {
    RequireSameLayout(first, target);
    RequireSameLayout(second, target);
    for (int row = 0; row < target.Height(); ++row) {
        const CBitmap& source = row % 2 == 0 ? first : second;
        std::memmove(target.PixelAddress({0, row}), source.PixelAddress({0, row}), target.Stride());
    }
}

void CopyColorChannels(const CBitmap& source, bool red, bool green, bool blue, CBitmap& target) {
    RequireSameLayout(source, target);
    const bool chosen[] = {blue, green, red};
    BlockMask mask{};
    for (int i = 0; i < kBlockBytes; ++i)
        mask[i] = chosen[i % 3] ? 0xFF : 0;
    for (int row = 0; row < target.Height(); ++row)
        CopyMasked(source.PixelAddress({0, row}), target.PixelAddress({0, row}), target.Stride(), mask);
}

void CopyColorChannel(const CBitmap& source, int channel, CBitmap& target) {
    CopyColorChannels(source, channel == 2, channel == 1, channel == 0, target);
}

void Clamp(int& value, int low, int high) {
    value = std::min(std::max(value, low), high);
}

void LoadBitmapResource(CBitmap& bitmap, int id) {
    CResourceStream stream(id, platform::kBitmapResource);
    bitmap.Read(stream, false);
}

CBitmap LoadCheckMarkBitmap(platform::ResourceModule resources, const platform::ResourceKey& name) {
    CResourceStreamBuf buffer(resources, name, platform::kBitmapResource);
    std::istream stream(&buffer);
    CBitmap stored;
    stored.Read(stream, false);

    CBitmap mark;
    mark.Create(kCheckMarkPixels, kCheckMarkPixels, stored.BitsPerPixel());
    mark.SetColorTable(stored.CreatePalette());
    stored.StretchBlit(mark.DC(), mark.DC().Bounds(), stored.DC().Bounds());
    return mark;
}

}  // namespace osl
