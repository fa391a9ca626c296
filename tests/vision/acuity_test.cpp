#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using platform::Canvas;
using platform::Rect;
using testing::ElementsAre;
using testing::IsEmpty;

class Acuity : public Rig {
protected:
    /// Pixels high, top line first.
    std::vector<int> LineHeights() {
        std::vector<int> heights;
        for (const Rect& line : InkRows(Picture()))
            heights.push_back(line.Height());
        return heights;
    }

    std::vector<Rect> Letters(int line = 0) { return InkColumns(Picture(), InkRows(Picture()).at(line)); }
};

TEST_F(Acuity, LetterSizeFollowsCalibration) {
    const struct {
        int key, height, secondHeight, secondWidth;
    } cases[] = {{KEY_LEVEL_4, 29, 23, 28}, {KEY_LEVEL_5, 59, 46, 57}, {KEY_LEVEL_3, 295, 232, 290}};
    SetElement(files.Default(), "Mode", "AM_SINGLE_LETTER");
    SetElement(files.Default(), "IBars", "false");
    Start();
    for (const auto& [key, height, secondHeight, secondWidth] : cases) {
        Press(key);
        EXPECT_EQ(InkBounds(Picture()),
                  Rect::At({(1920 - height) / 2, (1080 - height) / 2}, {height, height}));
    }
    Stop();
    UseSecondCalibration();
    Start();
    for (const auto& [key, height, secondHeight, secondWidth] : cases) {
        Press(key);
        EXPECT_EQ(InkBounds(Picture()).Extent(), (platform::Size{secondWidth, secondHeight}));
    }
}

TEST_F(Acuity, EveryLayoutShowsItsLinesAndLetters) {
    const struct {
        const wchar_t* mode;
        std::vector<int> heights;
        std::size_t letters;
    } cases[] = {
        {L"Multiline Dec", {59, 46, 36, 29, 23}, 5},
        {L"Single Line", {59}, 5},
        {L"Single Letter", {59}, 1},
        {L"Columnar Dec", {59, 46, 36, 29, 23}, 1},
        {L"Multiline Equal", {59, 59, 59}, 5},
        {L"Columnar Equal", {59, 59, 59, 59, 59}, 1},
    };
    Start();
    SetOption(L"I-Bars", L"Off");
    for (const auto& [mode, heights, letters] : cases) {
        SetOption(L"Acuity Mode", mode);
        EXPECT_EQ(LineHeights(), heights) << mode;
        EXPECT_EQ(Letters().size(), letters) << mode;
        EXPECT_TRUE(TerminalShows(mode));
    }
    for (const wchar_t* mode :
         {L"Multiline Dec", L"Single Line", L"Single Letter", L"Columnar Dec", L"Multiline Dec"}) {
        Press(KEY_RIGHT);
        EXPECT_TRUE(TerminalShows(mode)) << mode;
    }
    Press(KEY_LEFT);
    EXPECT_TRUE(TerminalShows(L"Columnar Dec"));
}

TEST_F(Acuity, LineOfNoLettersShowsOne) {
    std::string definitions = ReadSettingsText(files.System());
    for (std::size_t at = 0; (at = definitions.find("<NumLetters>5<", at)) != std::string::npos;)
        definitions.replace(at, 14, "<NumLetters>0<");
    WriteFile(files.System(), definitions);
    Start();
    SetOption(L"I-Bars", L"Off");
    for (const wchar_t* mode : {L"Multiline Dec", L"Single Line"}) {
        SetOption(L"Acuity Mode", mode);
        EXPECT_EQ(LineHeights().size(), mode == std::wstring_view(L"Single Line") ? 1U : 5U) << mode;
        for (std::size_t line = 0; line < LineHeights().size(); ++line)
            EXPECT_EQ(Letters(static_cast<int>(line)).size(), 1U) << mode;
    }
}

TEST_F(Acuity, LettersAreOneWidthApartAndLinesTheNextHeight) {
    Start();
    const auto lines = InkRows(Picture());
    EXPECT_EQ(Letters()[1].left - Letters()[0].right, 59);
    EXPECT_EQ(lines[1].top - lines[0].bottom, lines[1].Height());
}

TEST_F(Acuity, KeysReachEveryLevelAndBeepOnlyAtTheEnds) {
    Start();
    Press(KEY_DOWN, 2);
    EXPECT_THAT(LineHeights(), ElementsAre(36, 29, 23, 18, 14));
    EXPECT_THAT(TakeTones(), IsEmpty());
    Press(KEY_DOWN);
    EXPECT_THAT(TakeTones(), ElementsAre(kLimitTone));

    Press(KEY_UP, 13);
    EXPECT_THAT(TakeTones(), IsEmpty());
    EXPECT_THAT(LineHeights(), ElementsAre(739)) << "lines that do not fit are left out";
    EXPECT_EQ(Letters().size(), 1U);
    EXPECT_TRUE(TerminalShows(L"6 / 150"));
    Press(KEY_UP);
    EXPECT_THAT(TakeTones(), ElementsAre(kLimitTone));
}

TEST_F(Acuity, LevelTooLargeForTheScreenIsLoweredOnTheTerminalToo) {
    desktop->monitors = {{0, 0, 400, 300}};
    Start();
    Press(KEY_LEVEL_3);
    EXPECT_THAT(LineHeights(), ElementsAre(236));
    EXPECT_TRUE(TerminalShows(L"6 / 48"));
    EXPECT_FALSE(TerminalShows(L"6 / 60"));

    SetGlobalOption(L"Option Mode", L"Immediate");
    Press(KEY_OPTIONS);
    Choose(L"Acuity Level", L"6 / 60");
    EXPECT_TRUE(TerminalShows(L"6 / 48"));
}

TEST_F(Acuity, ChartIsFittedAgainToASmallerScreen) {
    Start();
    Press(KEY_LEVEL_3);
    desktop->monitors = {{0, 0, 400, 300}};
    Window().listener.OnSize();
    EXPECT_THAT(LineHeights(), ElementsAre(236));
    EXPECT_FALSE(TerminalShows(L"6 / 60"));
}

TEST_F(Acuity, IBarsFrameASingleLetterAtTheChosenDistance) {
    Start();
    SetOption(L"Acuity Mode", L"Single Letter");
    EXPECT_EQ(InkBounds(Picture()).Height(), 59 + 2 * (29 + 12));
    SetGlobalOption(L"I-Bars Distance", L"100%");
    EXPECT_EQ(InkBounds(Picture()).Extent(), (platform::Size{59 + 2 * (59 + 12), 59 + 2 * (59 + 12)}));
}

TEST_F(Acuity, RandomLettersChangeWithEnterAndPresetOnesComeBack) {
    Start();
    const Canvas preset = Picture();
    Press(KEY_ENTER);
    EXPECT_TRUE(SamePicture(Picture(), preset));
    Press(KEY_RANDOM);
    const Canvas random = Picture();
    EXPECT_TRUE(TerminalShows(L"Random"));
    Press(KEY_ENTER);
    EXPECT_FALSE(SamePicture(Picture(), random));
    Press(KEY_RANDOM);
    EXPECT_TRUE(SamePicture(Picture(), preset));
}

TEST_F(Acuity, MenuChangeWaitsForTheMenuToCloseUnlessImmediate) {
    Start();
    const Canvas before = Picture();
    Press(KEY_OPTIONS);
    Choose(L"Contrast", L"90");
    EXPECT_TRUE(SamePicture(Picture(), before));
    Press(KEY_OPTIONS);
    EXPECT_EQ(InkBounds(Picture()), InkBounds(before));
    Canvas ink(3, 3, 24);
    ink.Fill(0x7C7C7C);
    EXPECT_TRUE(Contains(Picture(), ink));
    EXPECT_TRUE(TerminalShows(L"Contrast 90%"));

    SetGlobalOption(L"Option Mode", L"Immediate");
    Press(KEY_OPTIONS);
    Choose(L"Acuity Level", L"6 / 24");
    EXPECT_EQ(LineHeights().front(), 118);
}

TEST_F(Acuity, PhoneGetsTheLevelsOfANewChart) {
    SetElement(files.Common(), "DeviceType", "TD_SMART_PHONE");
    Start();
    Press(KEY_OPTIONS);
    terminal->menus.clear();
    Choose(L"Chart Type", L"Snellen");
    EXPECT_THAT(terminal->menus, ElementsAre(tester->Menu()));
    EXPECT_THAT(MenuValues(L"Acuity Level"), testing::Contains(L"6 / 18"));
}

TEST_F(Acuity, AbsurdCalibrationNeitherCrashesNorKeepsTheTesterFromStarting) {
    for (const char* metres : {"1e-9", "0.3", "600", "1e300"}) {
        Stop();
        SetElement(files.Common(), "ViewingDistance", metres);
        Start();
        Press({KEY_RIGHT, KEY_UP, KEY_RIGHT, KEY_RANDOM, KEY_RIGHT, KEY_DOWN, KEY_RIGHT});
        const bool tooLarge = std::stod(metres) > 100;
        EXPECT_EQ(Picture().Pixel({0, 0}), tooLarge ? platform::kBlack : platform::kWhite) << metres;
    }
}

}  // namespace
}  // namespace vft
