// Which eye sees what: the stereo tests, their composition, and the calibration screens.

#include <map>

#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using platform::Canvas;
using platform::Color;
using platform::kBlack;
using platform::kWhite;
using platform::Rect;
using testing::ElementsAre;

constexpr Color kRightEye = platform::Rgb(255, 0, 0);
constexpr Color kLeftEye = platform::Rgb(0, 0, 255);

class Stereo : public Rig {
protected:
    /// The picture as it looks through a coloured filter.
    Canvas Through(Color filter) {
        Canvas seen = Picture();
        const std::vector<std::uint8_t> black(seen.Width() * 3);
        for (int y = 0; y < seen.Height(); ++y) {
            if (std::equal(black.cbegin(), black.cend(), std::as_const(seen).Row(y)))
                continue;
            for (int x = 0; x < seen.Width(); ++x)
                seen.SetPixel({x, y}, seen.Pixel({x, y}) & filter);
        }
        return seen;
    }

    Rect Bar(Color eye) { return InkBounds(Through(eye), kBlack, {400, 200, 1520, 880}); }
};

TEST_F(Stereo, EachEyeGetsItsWorthDotsAtTheSecondCalibration) {
    UseSecondCalibration();
    Start(TT_WORTH_FOUR);
    const auto dots = [&] {
        return std::vector{Picture().Pixel({960, 540 - 113}), Picture().Pixel({960 - 141, 540}),
                           Picture().Pixel({960 + 141, 540}), Picture().Pixel({960, 540 + 113})};
    };
    EXPECT_THAT(dots(), ElementsAre(kRightEye, kLeftEye, kLeftEye, kRightEye | kLeftEye));
    EXPECT_EQ(InkBounds(Picture(), kBlack).Extent(), (platform::Size{2 * 141 + 50, 2 * 113 + 40}));

    tester->Display().SetSwapStereoEyes(true);
    tester->Display().SetLeftAnaglyphicColor(CC_CYAN);
    Press(KEY_ENTER);
    EXPECT_THAT(dots(), ElementsAre(0xFFFF00, kRightEye, kRightEye, kWhite));
}

TEST_F(Stereo, InterlacedRowsCountFromTheBottomAndTurnRoundInAMirror) {
    Start(TT_WORTH_FOUR);
    tester->Display().SetStereoType(ST_INTERLACED);
    const auto topDot = [&] { return std::vector{Picture().Pixel({960, 396}), Picture().Pixel({960, 397})}; };
    EXPECT_THAT(topDot(), ElementsAre(kWhite, kBlack));
    tester->Display().SetMirror(true);
    Press(KEY_ENTER);
    EXPECT_THAT(topDot(), ElementsAre(kBlack, kWhite));
}

TEST_F(Stereo, HandheldShowsDotsOfAnyColour) {
    Start(TT_WORTH_FOUR);
    terminal->CreateScreen(240, 160, 1);
    Press(KEY_ENTER);
    EXPECT_EQ(terminal->shown.Pixel({120, 116}), kBlack) << "the magenta one";
}

TEST_F(Stereo, DisparityBarsPartByTheNamedAngle) {
    Start(TT_BINOCULAR);
    EXPECT_EQ(Bar(kRightEye), Rect::At({950, 371}, {20, 152}));
    EXPECT_EQ(Bar(kLeftEye), Rect::At({950, 556}, {20, 152}));
    Press(KEY_UP, 10);
    EXPECT_TRUE(TerminalShows(L"10 Minutes Exotropic"));
    EXPECT_TRUE(TerminalShows(L"Red before Right Eye"));
    EXPECT_EQ(Bar(kRightEye).left - Bar(kLeftEye).left, 59);

    Press({KEY_RIGHT, KEY_DOWN});
    EXPECT_TRUE(TerminalShows(L"1 Minute Right"));
    EXPECT_EQ(Bar(kRightEye).top - Bar(kLeftEye).top, 5);
    Press(KEY_DOWN, 20);
    EXPECT_THAT(TakeTones(), ElementsAre(kLimitTone));
    EXPECT_TRUE(TerminalShows(L"20 Minutes Right"));

    Press({KEY_ACUITY, KEY_BINOCULAR, KEY_BINOCULAR, KEY_BINOCULAR});
    EXPECT_EQ(Bar(kRightEye).top, Bar(kLeftEye).top) << "a new patient starts from zero";
}

TEST_F(Stereo, DisparityTextsAreTranslatedBeforeTheyAreFilledIn) {
    struct Dutch : Telepad::CTranslator {
        Dutch() { Telepad::SetTranslator(*this); }
        ~Dutch() override { Telepad::SetTranslator(before); }
        Dutch(const Dutch&) = delete;
        Dutch& operator=(const Dutch&) = delete;

        std::wstring_view Translate(std::wstring_view text) override {
            static const std::map<std::wstring_view, std::wstring_view> kWords{
                {L"%d Minutes Exotropic", L"%d minuten exotroop"},
                {L"1 Minute Right", L"1 minuut rechts"},
                {L"%s before Right Eye", L"%s voor het rechteroog"},
                {L"Red", L"Rood"}};
            const auto found = kWords.find(text);
            return found == kWords.end() ? text : found->second;
        }

        Telepad::CTranslator& before = Telepad::GetTranslator();
    } dutch;
    Start(TT_BINOCULAR);
    Press(KEY_UP, 2);
    EXPECT_TRUE(TerminalShows(L"2 minuten exotroop"));
    EXPECT_TRUE(TerminalShows(L"Rood voor het rechteroog"));
    Press({KEY_RIGHT, KEY_DOWN});
    EXPECT_TRUE(TerminalShows(L"1 minuut rechts"));
    Stop();
}

TEST_F(Stereo, DisparityKeepsItsAngleOnNonSquarePixelsInAMirror) {
    UseSecondCalibration();
    Start(TT_BINOCULAR);
    Press(KEY_DOWN, 10);
    EXPECT_TRUE(TerminalShows(L"10 Minutes Esotropic"));
    EXPECT_EQ(Bar(kRightEye).left - Bar(kLeftEye).left, 58) << "10 minutes at 4 m and 5000 pixels a metre";
    Press(KEY_LEFT);
    Press(KEY_UP, 10);
    EXPECT_EQ(Bar(kLeftEye).top - Bar(kRightEye).top, 46) << "and at 4000";
}

TEST_F(Stereo, EachEyeReadsItsHalfOfTheBinocularChart) {
    Start(TT_BINOCULAR_ACUITY);
    EXPECT_LT(InkBounds(Through(kLeftEye), kLeftEye).right, 960);
    EXPECT_GT(InkBounds(Through(kRightEye), kRightEye).left, 960);
    EXPECT_EQ(InkRows(Through(kLeftEye), kLeftEye).at(0).Height(), 59);
    tester->Display().SetStereoType(ST_INTERLACED);
    EXPECT_EQ(Picture().Pixel({0, 0}), kBlack) << "light on dark without coloured glasses";
}

TEST_F(Stereo, CalibrationWordsGoToTheirEyes) {
    Start(TT_STEREO_CALIBRATION);
    const Rect words{0, 0, 1920, 540};
    EXPECT_NEAR(InkBounds(Through(kLeftEye), kBlack, words).right, 920, 3);
    EXPECT_NEAR(InkBounds(Through(kRightEye), kBlack, words).left, 1000, 5);
}

TEST_F(Stereo, CalibrationSquareIgnoresTheCalibration) {
    UseSecondCalibration();
    Start(TT_CALIBRATION);
    EXPECT_EQ(InkBounds(Picture()), (Rect{710, 290, 1210, 790}));
    EXPECT_TRUE(TerminalShows(L"Calibrating Screen Size..."));
}

}  // namespace
}  // namespace vft
