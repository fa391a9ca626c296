// The terminal's icons and pictures. The compiler packs them into 1-bit DIBs.

#include <array>

#include "platform/canvas.h"
#include "platform/resources.h"

namespace platform {
namespace {

// '#' is black and '.' is white.

/// A plug on its cable.
constexpr std::string_view kExternalPower = R"(
.......
.......
.......
#.#.#..
#.#.#..
#####..
.###...
..#....
..#....
..#..#.
..#..#.
..#..#.
..#..#.
...##..
.......
.......
.......
)";

/// The terminal draws the charge into it.
constexpr std::string_view kBattery = R"(
..###..
..#.#..
###.###
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#.....#
#######
)";

constexpr std::string_view kUpArrow = R"(
....#....
...###...
..#####..
.#######.
#########
)";

constexpr std::string_view kDownArrow = R"(
#########
.#######.
..#####..
...###...
....#....
)";

constexpr std::string_view kLeftArrow = R"(
....#
...##
..###
.####
#####
.####
..###
...##
....#
)";

constexpr std::string_view kRightArrow = R"(
#....
##...
###..
####.
#####
####.
###..
##...
#....
)";

/// A dark monitor, crossed out. The empty rows centre it in the title bar.
constexpr std::string_view kBlankedDisplay = R"(
.................
.................
.................
#################
#################
#####..###..#####
######..#..######
#######...#######
#######...#######
######..#..######
#####..###..#####
#################
#################
.......###.......
.......###.......
....#########....
)";

constexpr int kBarPixels = 7;
/// A row crosses a bar at 45 degrees for 7 x sqrt(2) pixels.
constexpr int kSlantedBarPixels = 10;
constexpr int kGratingPixels = 90;

constexpr bool OnVerticalBar(int x, int /*y*/) {
    return x / kBarPixels % 2 == 0;
}

/// Top left to bottom right, with a black bar on the diagonal.
constexpr bool OnFallingBar(int x, int y) {
    return (x - y + kGratingPixels + kSlantedBarPixels / 2) / kSlantedBarPixels % 2 == 1;
}

constexpr bool OnRisingBar(int x, int y) {
    return OnFallingBar(kGratingPixels - 1 - x, y);
}

template <int Width, int Height>
constexpr auto Pack(auto isBlack) {
    constexpr int kStride = Canvas::StrideFor(Width, 1);
    // The info header (its size, width, height, one plane of one bit, ...), then the colour table.
    constexpr std::array<std::uint32_t, 12> kHead = {40, Width, Height, 0x00010001, 0,      kStride * Height,
                                                     0,  0,     0,      0,          kBlack, kWhite};
    std::array<std::uint8_t, sizeof kHead + kStride * Height> dib{};
    for (std::size_t i = 0; i < sizeof kHead; ++i)
        dib[i] = static_cast<std::uint8_t>(kHead[i / 4] >> (i % 4 * 8));
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            if (!isBlack(x, y))
                dib[sizeof kHead + (Height - 1 - y) * kStride + x / 8] |=
                    static_cast<std::uint8_t>(0x80 >> x % 8);
        }
    }
    return dib;
}

template <const std::string_view& Art>
constexpr auto PackArt() {
    // Every row follows a line end, and one more ends the art.
    constexpr int kPitch = static_cast<int>(Art.find('\n', 1));
    static_assert(Art.size() % kPitch == 1, "the rows differ in length");
    return Pack<kPitch - 1, Art.size() / kPitch>([](int x, int y) { return Art[1 + y * kPitch + x] == '#'; });
}

template <const std::string_view& Art>
constexpr auto kIcon = PackArt<Art>();

// One pixel wider, so that it ends with a whole bar.
constexpr auto kVerticalGrating = Pack<kGratingPixels + 1, kGratingPixels>(OnVerticalBar);
constexpr auto kLeftGrating = Pack<kGratingPixels, kGratingPixels>(OnFallingBar);
constexpr auto kRightGrating = Pack<kGratingPixels, kGratingPixels>(OnRisingBar);

constexpr Resource kResources[] = {
    {3001, kBitmapResource, kIcon<kExternalPower>},  {3002, kBitmapResource, kIcon<kBattery>},
    {3003, kBitmapResource, kIcon<kUpArrow>},        {3004, kBitmapResource, kIcon<kDownArrow>},
    {3005, kBitmapResource, kIcon<kLeftArrow>},      {3006, kBitmapResource, kIcon<kRightArrow>},
    {4001, kBitmapResource, kIcon<kBlankedDisplay>}, {4002, kBitmapResource, kVerticalGrating},
    {4003, kBitmapResource, kLeftGrating},           {4004, kBitmapResource, kRightGrating},
};

}  // namespace

ResourceModule BuiltInResources() {
    return kResources;
}

}  // namespace platform
