// Duochrome, cross cylinder, fogging and gratings.

#include <cmath>
#include <numbers>

#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using platform::Canvas;
using platform::kBlack;
using platform::kWhite;
using platform::Rect;
using platform::Rgb;
using testing::ElementsAre;
using testing::IsEmpty;

using Duochrome = Rig;

TEST_F(Duochrome, PanelsStandSideBySideInTheSavedColours) {
    SetElement(files.Common(), "LeftColor", "0x2010e0");
    Start(TT_DUOC);
    const auto panels = InkColumns(Picture(), Picture().Bounds(), kBlack);
    ASSERT_THAT(panels, ElementsAre(Rect::At({707, 422}, {236, 236}), Rect::At({976, 422}, {236, 236})));
    EXPECT_EQ(Picture().Pixel({708, 423}), Rgb(0xE0, 0x10, 0x20));
    EXPECT_EQ(Picture().Pixel({977, 423}), Rgb(0, 255, 0));

    const Canvas circles = Picture();
    Press(KEY_RIGHT);
    EXPECT_TRUE(TerminalShows(L"Letters"));
    EXPECT_FALSE(SamePicture(Picture(), circles));
}

TEST_F(Duochrome, SizeStaysWithinItsFourLevels) {
    Start(TT_DUOC);
    Press(KEY_DOWN);
    Press(KEY_UP, 4);
    EXPECT_THAT(TakeTones(), ElementsAre(kLimitTone, kLimitTone));
    EXPECT_EQ(InkBounds(Picture(), kBlack).Height(), 469);
    Press(KEY_OPTIONS);
    EXPECT_THAT(MenuValues(L"Acuity Level"), ElementsAre(L"6 / 48", L"6 / 60", L"6 / 75", L"6 / 95"));
}

TEST_F(Duochrome, AcuityChartHasEvenLinesOnTheSameColours) {
    SetElement(files.Common(), "RightColor", "0xc000");
    Start(TT_DUOC_ACUITY);
    Press({KEY_RIGHT, KEY_LEVEL_5, KEY_DUOCHROME, KEY_DUOCHROME});
    const Rect topLine = InkBounds(Picture(), Rgb(255, 0, 0), {0, 0, 960, 1080}).Intersect({0, 0, 960, 420});
    EXPECT_EQ(InkColumns(Picture(), {0, topLine.top, 960, topLine.bottom}, Rgb(255, 0, 0)).size(), 2U);
    EXPECT_EQ(InkColumns(Picture(), {960, topLine.top, 1920, topLine.bottom}, Rgb(0, 0xC0, 0)).size(), 2U);
    Press(KEY_UP, 5);
    EXPECT_THAT(TakeTones(), ElementsAre(kLimitTone)) << "the fifth step would pass 6/30";
    EXPECT_TRUE(TerminalShows(L"6 / 30"));
}

TEST_F(Duochrome, LevelListsAddTheLevelOnShowToTheirOwn) {
    const struct {
        TEST_TYPE test;
        const char* section;
        std::vector<std::wstring> levels;
    } cases[] = {
        {TT_DUOC, "<TestType>TT_DUOC<", {L"6 / 12", L"6 / 48", L"6 / 60", L"6 / 75", L"6 / 95"}},
        {TT_XCYL, "<TestType>TT_XCYL<", {L"6 / 12", L"6 / 48", L"6 / 60", L"6 / 75", L"6 / 95"}},
    };
    for (const auto& [test, section, levels] : cases) {
        std::filesystem::remove(files.SlotFile("Current"));
        SetElement(files.Default(), "Acuity", "0.5", section);
        Start(test);
        Press(KEY_OPTIONS);
        EXPECT_EQ(MenuValues(L"Acuity Level"), levels) << section;
    }
}

using CrossCylinder = Rig;

TEST_F(CrossCylinder, TargetsHaveTheirSizeOnNonSquarePixels) {
    UseSecondCalibration();
    Start(TT_XCYL);
    EXPECT_EQ(InkBounds(Picture()).Extent(), (platform::Size{2 * 232 + 33, 186}));
    Press(KEY_LEFT);
    EXPECT_EQ(InkBounds(Picture()).Extent(), (platform::Size{232, 186}));
    Press(KEY_XCYL, 2);
    EXPECT_TRUE(TerminalShows(L"Cross"));
    EXPECT_EQ(InkBounds(Picture()).Extent(), (platform::Size{766, 613}));
}

TEST_F(CrossCylinder, LevelListNamesTheSizesThatItApplies) {
    SetElement(files.Common(), "DefaultAcuityChart", "Snellen");
    Start(TT_XCYL);
    Press(KEY_OPTIONS);
    const auto labels = MenuValues(L"Acuity Level");
    Press(KEY_OPTIONS);
    ASSERT_EQ(labels.size(), 4U);
    for (const std::wstring& label : labels) {
        SetOption(L"Acuity Level", label);
        EXPECT_NEAR(InkBounds(Picture()).Height(), 29.58 * std::stod(label.substr(4)) / 6, 2) << label;
    }
    Press({KEY_UP, KEY_UP, KEY_OPTIONS});
    EXPECT_TRUE(TerminalShows(L"6 / 150")) << "the keys reach further than the usual list";
}

using Fogging = Rig;

TEST_F(Fogging, NeedlePointsAlongTheNamedAxis) {
    Start(TT_FOG);
    const platform::Point centre{960, 711};
    EXPECT_EQ(Picture().Pixel({centre.x - 120, centre.y}), kBlack);
    Press(KEY_UP, 9);
    EXPECT_TRUE(TerminalShows(L"90.0°"));
    EXPECT_EQ(Picture().Pixel({centre.x - 120, centre.y}), kWhite);
    EXPECT_EQ(Picture().Pixel({centre.x, centre.y - 120}), kBlack);

    SetOption(L"Display Offset", L"90.0°");
    EXPECT_TRUE(TerminalShows(L"180.0°"));
    Press(KEY_UP);
    EXPECT_TRUE(TerminalShows(L"10.0°"));
    Press(KEY_DOWN, 11);
    EXPECT_EQ(Picture().Pixel({centre.x + 120, centre.y}), kBlack) << "below 0 comes 180";
    EXPECT_THAT(TakeTones(), IsEmpty());
}

TEST_F(Fogging, ShownAngleBelongsToTheTargetOnShow) {
    Start(TT_FOG);
    Press(KEY_FOG);
    SetOption(L"V Increment", L"2.5°");
    Press(KEY_UP, 9);
    EXPECT_TRUE(TerminalShows(L"22.5°"));
    SetOption(L"V Increment", L"5.0°");
    EXPECT_TRUE(TerminalShows(L"25.0°"));

    Press(KEY_LEFT);
    EXPECT_TRUE(TerminalShows(L"30.0°"));
}

TEST_F(Fogging, FanIsWholeOnWidePixelsAndKeepsItsLinesOnTheHandheld) {
    UseSecondCalibration();
    Start(TT_FOG);
    EXPECT_NEAR(InkBounds(Picture()).Width(), 2 * 284 * 1.25, 1);
    terminal->CreateScreen(240, 160, 1);
    Press(KEY_ENTER);
    int lines = 0;
    bool inLine = false;
    for (double degrees = -2; degrees < 183; degrees += 0.25) {
        const double radians = degrees * std::numbers::pi / 180;
        const bool dark = terminal->shown.Pixel({120 - Round(106 * std::cos(radians)),
                                                 127 - Round(85 * std::sin(radians))}) == kBlack;
        lines += dark && !inLine ? 1 : 0;
        inLine = dark;
    }
    EXPECT_EQ(lines, 19);
}

class Gratings : public Rig {
protected:
    /// The least shift that maps the picture onto itself; 0 when there is none.
    int Period(platform::Point step) {
        for (int shift = 1; shift < 500; ++shift) {
            bool same = true;
            for (int i = 0; same && i < 500; ++i) {
                same = Picture().Pixel({1400 + i, 500}) ==
                       Picture().Pixel({1400 + i - shift * step.x, 500 - shift * step.y});
            }
            if (same)
                return shift;
        }
        return 0;
    }
};

TEST_F(Gratings, PeriodIsTwoStrokesOfTheLevelsLetter) {
    for (const wchar_t* type : {L"Square", L"Sine Wave"}) {
        Start(TT_GRATINGS);
        SetOption(L"Grating Type", type);
        EXPECT_EQ(Period({1, 0}), 22) << type;
        EXPECT_EQ(Period({0, 1}), 1) << type;
        SetOption(L"Grating Angle", L"30.0°");
        Press(KEY_LEFT);
        EXPECT_EQ(Period({1, 0}), 44) << type;
        EXPECT_EQ(Period({0, 1}), 24) << type;
    }
}

TEST_F(Gratings, PeriodKeepsItsAngleOnNonSquarePixelsInAMirror) {
    UseSecondCalibration();
    Start(TT_GRATINGS);
    SetOption(L"Acuity Level", L"6 / 60");
    EXPECT_NEAR(Period({1, 0}), 116.4, 1) << "20 minutes of arc at 4 m and 5000 pixels a metre";
    EXPECT_EQ(Picture().Pixel({1919, 0}), kBlack);
}

TEST_F(Gratings, BarsLeanTheWayTheTerminalSays) {
    for (const wchar_t* type : {L"Square", L"Sine Wave"}) {
        SetElement(files.Default(), "Angle", "45");
        Start(TT_GRATINGS);
        SetOption(L"Grating Type", type);
        Press(KEY_LEFT);
        EXPECT_TRUE(TerminalShows(L"Left"));
        EXPECT_EQ(Period({1, 1}), 1) << type;
        Press(KEY_LEFT);
        EXPECT_TRUE(TerminalShows(L"Right"));
        EXPECT_EQ(Period({-1, 1}), 1) << type;
    }
}

TEST_F(Gratings, DeferredChangeShowsWhicheverWayTheMenuIsLeft) {
    const std::vector<int> ways[] = {{KEY_MENU, KEY_MENU}, {KEY_PROGRAM, KEY_F1, KEY_ENTER}};
    for (const std::vector<int>& keys : ways) {
        Start(TT_GRATINGS);
        Press(KEY_OPTIONS);
        Choose(L"Acuity Level", L"6 / 24");
        for (const int key : keys)
            Press(key);
        EXPECT_TRUE(TerminalShows(L"6 / 24"));
        EXPECT_EQ(Period({1, 0}), 46);
    }
}

TEST_F(Gratings, EnterAlwaysGivesAnotherDirection) {
    Start(TT_GRATINGS);
    for (int i = 0; i < 12; ++i) {
        const Canvas before = Picture();
        Press(KEY_ENTER);
        EXPECT_FALSE(SamePicture(Picture(), before));
    }
}

TEST_F(Gratings, BarsThatCannotBeDrawnLeaveTheFieldEmpty) {
    const struct {
        const char *acuity, *angle;
    } cases[] = {{"7", "70"}, {"0.5", "0"}, {"0.5", "90"}, {"3", "90"}, {"0.5", "nan"}, {"1e-9", "70"}};
    SetElement(files.Default(), "Direction", "GD_LEFT");
    for (const auto& [acuity, angle] : cases) {
        std::filesystem::remove(files.SlotFile("Current"));
        SetElement(files.Default(), "Acuity", acuity, "TT_GRATINGS");
        SetElement(files.Default(), "Angle", angle);
        Start(TT_GRATINGS);
        EXPECT_TRUE(InkBounds(Picture()).Empty()) << acuity << ", " << angle;
    }
}

}  // namespace
}  // namespace vft
