#include "foundation/bitmap.h"

#include <gmock/gmock.h>

#include <numeric>
#include <sstream>

#include "foundation/bitmap_ops.h"
#include "support/pictures.h"

namespace osl {
namespace {

using platform::Color;
using platform::kBlack;
using platform::kWhite;
using platform::Rgb;
using support::Art;
using support::ToArt;
using testing::ElementsAre;

CBitmap Filled(int width, int height, int depth, Color color = kWhite) {
    CBitmap bitmap;
    bitmap.Create(width, height, depth);
    FillBitmap(bitmap, color);
    return bitmap;
}

CBitmap Drawn(const Art& art, int depth) {
    CBitmap bitmap;
    bitmap.DC() = support::FromArt(art, depth);
    return bitmap;
}

TEST(Bitmap, AnEmptySizeGivesTwoByTwoAndAnImpossibleOneNothing) {
    CBitmap bitmap;
    bitmap.Create(0, 10, 8);
    EXPECT_EQ(bitmap.DC().Bounds(), (platform::Rect{0, 0, 2, 2}));
    EXPECT_EQ(bitmap.CreatePalette().size(), 256);
    EXPECT_THROW(bitmap.Create(100'000, 100'000, 24), std::invalid_argument);
    EXPECT_FALSE(bitmap.IsCreated());
}

TEST(Bitmap, AnEmptyBitmapRefusesWork) {
    CBitmap empty;
    CBitmap target = Filled(2, 2, 8);
    std::ostringstream stream;
    EXPECT_THROW(empty.SetBits({}), CBitmap::state_error);
    EXPECT_THROW(empty.SetBitsFlipped({}), CBitmap::state_error);
    EXPECT_THROW(empty.SetColorTable({}), CBitmap::state_error);
    EXPECT_THROW(empty.Write(stream, true), CBitmap::state_error);
    EXPECT_THROW(empty.Blit(target.DC(), 0, 0), CBitmap::gdi_error);
    EXPECT_THROW(target.StretchBlit(empty.DC(), {0, 0, 1, 1}, {0, 0, 1, 1}), CBitmap::gdi_error);
}

TEST(Bitmap, ACopyKeepsItsColoursWhenTheOriginalGoes) {
    CBitmap original = Filled(2, 2, 8, kBlack);
    original.SetColorTable(std::vector{Rgb(1, 2, 3), Rgb(4, 5, 6)});
    CBitmap copy;
    copy.Copy(original);
    EXPECT_EQ(original.Detach().Pixel({0, 0}), Rgb(1, 2, 3));
    EXPECT_FALSE(original.IsCreated());
    EXPECT_EQ(copy.DC().Pixel({1, 1}), Rgb(1, 2, 3));
    EXPECT_THAT(copy.CreatePalette(), ElementsAre(Rgb(1, 2, 3), Rgb(4, 5, 6)));
}

TEST(Bitmap, RawPixelsCountRowsFromTheBottom) {
    const std::uint8_t pixels[] = {0, 255, 9, 9, 255, 255, 9, 9};
    CBitmap bitmap = Filled(2, 2, 8);
    bitmap.SetBits(pixels);
    EXPECT_EQ(ToArt(bitmap.DC()), (Art{"..", "#."}));
    bitmap.SetBitsFlipped(pixels);
    *bitmap.PixelAddress({1, 0}) = 0;
    EXPECT_EQ(ToArt(bitmap.DC()), (Art{"#.", ".#"}));
    EXPECT_THROW(bitmap.SetBits(std::span(pixels).first(7)), std::invalid_argument);
}

TEST(Bitmap, RectangleCopiesKeepToTheirEdges) {
    for (const int depth : {1, 8, 24}) {
        const CBitmap source = Drawn({"####", "#..#", "####", "##.#"}, depth);
        const auto onPaper = [&](int width, auto copy) {
            CBitmap target = Filled(width, 4, depth);
            copy(target);
            return ToArt(target.DC());
        };
        EXPECT_EQ(onPaper(4,
                          [&](CBitmap& b) {
                              b.SetRect(source, {1, 0, 2, 1});
                          }),
                  (Art{"....", "....", ".##.", ".#.."}));
        EXPECT_EQ(onPaper(4, [&](CBitmap& b) { b.SetRect(source, {-5, -5, 50, 50}); }), ToArt(source.DC()));
        EXPECT_EQ(onPaper(4,
                          [&](CBitmap& b) {
                              b.SetRectFlipped(source.Bits(), {1, 0, 3, 1});
                          }),
                  (Art{"....", "....", ".#..", ".##."}));
        EXPECT_EQ(onPaper(7,
                          [&](CBitmap& b) {
                              b.SetImageRect(source.Bits(), 4, {1, 0, 4, 2}, 3, 1);
                          }),
                  (Art{".......", "...#.#.", "...###.", "......."}));
    }
}

TEST(Bitmap, BlitsLandWhereTheyAreAimed) {
    const CBitmap icon = Drawn({"#.", "##"}, 1);
    CBitmap screen = Filled(9, 3, 8);
    icon.Blit(screen.DC(), 0, 1);
    icon.BlitRect(screen.DC(), 2, 0, 2, 1, 0, 1);
    icon.StretchBlit(screen.DC(), {5, 1, 9, 3}, icon.DC().Bounds());
    EXPECT_EQ(ToArt(screen.DC()), (Art{"..##.....", "#....##..", "##...####"}));
}

TEST(BitmapOps, FillsCoverExactlyTheirArea) {
    CBitmap bitmap = Filled(6, 5, 1);
    FillBorders(bitmap.DC(), 1, 1, 3, 2, 5, 4, kBlack);
    EXPECT_EQ(ToArt(bitmap.DC()), (Art{"#####.", "#...#.", "#...#.", "#####.", "......"}));
    FillArea(bitmap.DC(), 4, 2, kWhite);
    EXPECT_EQ(ToArt(bitmap.DC()), (Art{"....#.", "....#.", "#...#.", "#####.", "......"}));
}

TEST(BitmapOps, ZoomCentresThePointAndFillsTheRest) {
    const CBitmap source = Drawn({"#..", ".#.", "..."}, 24);
    CBitmap target = Filled(7, 7, 24);
    ZoomBlit(source.DC(), 3, 3, target.DC(), 7, 7, 1, 0, 1, Rgb(255, 0, 0));
    EXPECT_EQ(ToArt(target.DC()),
              (Art{"+++++++", "+++++++", "+++#..+", "+++.#.+", "+++...+", "+++++++", "+++++++"}));
    ZoomBlit(source.DC(), 3, 3, target.DC(), 7, 7, 2, 1, 1, Rgb(255, 0, 0));
    EXPECT_EQ(ToArt(target.DC()),
              (Art{"+++++++", "+##...+", "+##...+", "+..#..+", "+.....+", "+.....+", "+++++++"}));
}

TEST(BitmapOps, TheBottomRowComesFromTheFirstEye) {
    CBitmap target = Filled(1, 4, 24, Rgb(9, 9, 9));
    InterleaveRows(Filled(1, 4, 24, kBlack), Filled(1, 4, 24), target);
    EXPECT_EQ(ToArt(target.DC()), (Art{".", "#", ".", "#"}));
    EXPECT_THROW(InterleaveRows(target, Filled(1, 3, 24), target), assertion_error);
}

TEST(BitmapOps, OnlyTheChosenChannelsAreCopied) {
    // Whole blocks, a rest, and padding that shifts the channels from row to row.
    constexpr int kWidth = 37;
    CBitmap source = Filled(kWidth, 2, 24);
    std::iota(source.Bits().begin(), source.Bits().end(), 0);
    constexpr Color kPaper = Rgb(250, 240, 230);
    for (int choice = 0; choice < 8; ++choice) {
        const bool red = choice & 1;
        const bool green = choice & 2;
        const bool blue = choice & 4;
        const Color mask = Rgb(255 * red, 255 * green, 255 * blue);
        CBitmap target = Filled(kWidth, 2, 24, kPaper);
        CopyColorChannels(source, red, green, blue, target);
        for (int i = 0; i < 2 * kWidth; ++i) {
            const platform::Point at{i % kWidth, i / kWidth};
            ASSERT_EQ(target.DC().Pixel(at), (source.DC().Pixel(at) & mask) | (kPaper & ~mask)) << choice;
        }
    }

    CBitmap target = Filled(1, 1, 24, kBlack);
    CopyColorChannel(Filled(1, 1, 24), 0, target);
    EXPECT_EQ(target.DC().Pixel({0, 0}), Rgb(0, 0, 255));
    EXPECT_THROW(CopyColorChannel(source, 0, target), assertion_error);
}

}  // namespace
}  // namespace osl
