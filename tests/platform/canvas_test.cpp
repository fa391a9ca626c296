#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <climits>

#include "support/pictures.h"

namespace platform {
namespace {

using support::Art;
using support::FromArt;
using support::ToArt;

constexpr int kDepths[] = {1, 8, 16, 24, 32};

Canvas Paper(int width, int height, int depth) {
    Canvas canvas(width, height, depth);
    canvas.Fill(kWhite);
    return canvas;
}

TEST(Canvas, RowsAreStoredBottomUpInBlueGreenRed) {
    Canvas canvas(1, 2, 24);
    canvas.SetPixel({0, 0}, Rgb(1, 2, 3));
    EXPECT_EQ(std::vector(canvas.Bits().begin(), canvas.Bits().end()),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 3, 2, 1, 0}));
}

TEST(Canvas, ShapesLeaveOutTheirFarEdgeAndClip) {
    for (const int depth : kDepths) {
        Canvas canvas = Paper(10, 5, depth);
        canvas.Fill({INT_MIN, -3, 2, 2}, kBlack);
        canvas.DrawLine({3, 0}, {6, 3}, kBlack);
        canvas.DrawLine({INT_MAX, 4}, {6, 4}, kBlack);
        canvas.DrawLine({9, 0}, {9, 2}, kBlack, 2);
        EXPECT_EQ(ToArt(canvas), (Art{"##.#....##", "##..#...##", ".....#....", "..........", ".......###"}))
            << depth;
    }
}

TEST(Canvas, PolygonIsFilledInsideItsOutline) {
    Canvas canvas = Paper(6, 6, 24);
    const Point triangle[] = {{0, 0}, {4, 4}, {0, 4}};
    canvas.FillPolygon(triangle, Rgb(255, 0, 0), kBlack);
    EXPECT_EQ(ToArt(canvas), (Art{"#.....", "##....", "#+#...", "#++#..", "#####.", "......"}));
}

TEST(Canvas, ColoursBecomeTheNearestEntry) {
    Canvas source(3, 1, 24);
    source.SetPixel({0, 0}, Rgb(255, 0, 0));
    source.SetPixel({1, 0}, Rgb(0, 255, 255));
    source.SetPixel({2, 0}, Rgb(130, 130, 130));
    Canvas mono(3, 1, 1);
    mono.Copy({}, source);
    EXPECT_EQ(ToArt(mono), Art{"#.."});
    Canvas grey(3, 1, 8);
    grey.Copy({}, source);
    EXPECT_EQ(grey.Pixel({0, 0}), Rgb(85, 85, 85));

    // Equal depths, other tables: the colour is kept, not the index.
    Canvas inverted(3, 1, 1);
    inverted.SetPalette(std::vector{kWhite, kBlack});
    inverted.Copy({}, mono);
    EXPECT_EQ(ToArt(inverted), Art{"#.."});
}

TEST(Canvas, CopiesClipAndMirrorBetweenAllDepths) {
    for (const int from : kDepths) {
        const Canvas source = FromArt({"##.#....#.#", ".#..##..#.."}, from);
        for (const int to : kDepths) {
            SCOPED_TRACE(testing::Message() << from << " to " << to);
            Canvas target = Paper(11, 2, to);
            target.Copy({-1, 1}, source);
            EXPECT_EQ(ToArt(target), (Art{"...........", "#.#....#.#."}));
            target.Stretch({11, 0, 0, 2}, source, source.Bounds());
            EXPECT_EQ(ToArt(target), (Art{"#.#....#.##", "..#..##..#."}));
        }
    }
}

TEST(Canvas, OverlappingCopyReadsBeforeItWrites) {
    for (const int depth : kDepths) {
        Canvas canvas = FromArt({"#...", ".##.", "...."}, depth);
        canvas.Copy({1, 1}, canvas);
        EXPECT_EQ(ToArt(canvas), (Art{"#...", ".#..", "..##"})) << depth;
        canvas.Copy({1, 0}, canvas);
        EXPECT_EQ(ToArt(canvas), (Art{"##..", "..#.", "...#"})) << depth;
        canvas.Copy({0, -1}, canvas);
        EXPECT_EQ(ToArt(canvas), (Art{"..#.", "...#", "...#"})) << depth;
    }
}

TEST(Canvas, DroppingPixelsMirrorsAndClipsAtEveryDepth) {
    for (const int sourceDepth : {1, 8, 16, 24, 32}) {
        for (const int targetDepth : {8, 24, 32}) {
            const Canvas source = FromArt({"#..", ".#."}, sourceDepth);
            Canvas target = FromArt({"######", "######", "######", "######"}, targetDepth);
            target.Stretch({7, -1, 1, 3}, source, source.Bounds(), StretchMode::DropPixels);
            EXPECT_EQ(ToArt(target), (Art{"#....#", "#..##.", "#..##.", "######"}))
                << sourceDepth << " to " << targetDepth;
        }
    }
}

TEST(Canvas, ShrinkingKeepsThinLinesUnlessAskedToDropPixels) {
    const Canvas source = FromArt({"#.......#"}, 8);
    Canvas target(3, 1, 1);
    target.Stretch(target.Bounds(), source, source.Bounds());
    EXPECT_EQ(ToArt(target), Art{"#.#"});
    target.Stretch(target.Bounds(), source, source.Bounds(), StretchMode::DropPixels);
    EXPECT_EQ(ToArt(target), Art{"..."});
}

TEST(Canvas, RefusesWhatItCannotHold) {
    EXPECT_THROW(Canvas(10, 10, 4), std::invalid_argument);
    EXPECT_THROW(Canvas(0, 10, 8), std::invalid_argument);
    EXPECT_THROW(Canvas(INT_MAX, INT_MAX, 32), std::invalid_argument);
}

}  // namespace
}  // namespace platform
