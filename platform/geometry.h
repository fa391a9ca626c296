#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

/// Pixels from the top left corner; y grows downwards.
struct Point {
    int x = 0;
    int y = 0;

    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

/// Leaves out its right and bottom edge.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr Rect At(Point corner, Size size) {
        return {corner.x, corner.y, corner.x + size.width, corner.y + size.height};
    }

    [[nodiscard]] constexpr int Width() const { return right - left; }
    [[nodiscard]] constexpr int Height() const { return bottom - top; }
    [[nodiscard]] constexpr Size Extent() const { return {Width(), Height()}; }
    [[nodiscard]] constexpr bool Empty() const { return right <= left || bottom <= top; }
    [[nodiscard]] constexpr Rect Intersect(const Rect& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    bool operator==(const Rect&) const = default;
};

/// The largest rectangle of the proportions `width` : `height`, both positive, in the middle of `box`.
constexpr Rect FitInto(const Rect& box, std::int64_t width, std::int64_t height) {
    Size size = box.Extent();
    if (width * size.height < height * size.width)
        size.width = static_cast<int>(width * size.height / height);
    else
        size.height = static_cast<int>(height * size.width / width);
    return Rect::At({box.left + (box.Width() - size.width) / 2, box.top + (box.Height() - size.height) / 2},
                    size);
}

/// 0x00BBGGRR, as the settings files store it.
using Color = std::uint32_t;

constexpr Color Rgb(int red, int green, int blue) {
    return static_cast<Color>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr std::uint8_t Red(Color color) {
    return static_cast<std::uint8_t>(color);
}
constexpr std::uint8_t Green(Color color) {
    return static_cast<std::uint8_t>(color >> 8);
}
constexpr std::uint8_t Blue(Color color) {
    return static_cast<std::uint8_t>(color >> 16);
}

inline constexpr Color kBlack = 0x000000;
inline constexpr Color kWhite = 0xFFFFFF;

}  // namespace platform
