#include "support/pictures.h"

#include <cstring>

using platform::Canvas;
using platform::Color;
using platform::Rect;

void platform::PrintTo(const Rect& rect, std::ostream* out) {
    *out << '{' << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << '}';
}

namespace support {
namespace {

Rect Join(const Rect& a, const Rect& b) {
    if (a.Empty())
        return b;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

template <typename Strip>
std::vector<Rect> Bands(const Canvas& picture, Color paper, int first, int end, Strip strip) {
    std::vector<Rect> bands;
    bool inBand = false;
    for (int i = first; i < end; ++i) {
        const Rect ink = InkBounds(picture, paper, strip(i));
        if (!ink.Empty() && !inBand)
            bands.emplace_back();
        inBand = !ink.Empty();
        if (inBand)
            bands.back() = Join(bands.back(), ink);
    }
    return bands;
}

/// Whether two runs of pixels are known to be alike. Much quicker than Pixel, above all under a sanitizer.
bool SameBytes(const Canvas& a, platform::Point inA, const Canvas& b, platform::Point inB, int width) {
    return a.Depth() == 24 && b.Depth() == 24 && width > 0 &&
           std::memcmp(a.Row(inA.y) + inA.x * 3, b.Row(inB.y) + inB.x * 3, width * 3) == 0;
}

}  // namespace

Art ToArt(const Canvas& picture) {
    Art rows(picture.Height());
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const Color color = picture.Pixel({x, y});
            rows[y] += color == platform::kBlack ? '#' : color == platform::kWhite ? '.' : '+';
        }
    }
    return rows;
}

Canvas FromArt(const Art& rows, int depth) {
    Canvas picture(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), depth);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x)
            picture.SetPixel({x, y}, rows[y][x] == '#' ? platform::kBlack : platform::kWhite);
    }
    return picture;
}

Rect InkBounds(const Canvas& picture, Color paper, const Rect& area) {
    const bool inside = !area.Empty() && picture.Bounds().Intersect(area) == area;
    Canvas blankRow(inside ? area.Width() : 1, 1, 24);
    blankRow.Fill(paper);
    Rect ink;
    for (int y = area.top; y < area.bottom; ++y) {
        if (inside && SameBytes(picture, {area.left, y}, blankRow, {}, area.Width()))
            continue;
        for (int x = area.left; x < area.right; ++x) {
            if (picture.Pixel({x, y}) != paper)
                ink = Join(ink, {x, y, x + 1, y + 1});
        }
    }
    return ink;
}

Rect InkBounds(const Canvas& picture, Color paper) {
    return InkBounds(picture, paper, picture.Bounds());
}

std::vector<Rect> InkRows(const Canvas& picture, Color paper) {
    return Bands(picture, paper, 0, picture.Height(), [&](int y) {
        return Rect{0, y, picture.Width(), y + 1};
    });
}

std::vector<Rect> InkColumns(const Canvas& picture, const Rect& area, Color paper) {
    return Bands(picture, paper, area.left, area.right, [&](int x) {
        return Rect{x, area.top, x + 1, area.bottom};
    });
}

bool SamePicture(const Canvas& a, const Canvas& b) {
    if (a.Bounds() != b.Bounds())
        return false;
    for (int y = 0; y < a.Height(); ++y) {
        if (SameBytes(a, {0, y}, b, {0, y}, a.Width()))
            continue;
        for (int x = 0; x < a.Width(); ++x) {
            if (a.Pixel({x, y}) != b.Pixel({x, y}))
                return false;
        }
    }
    return true;
}

}  // namespace support
