// Fonts, glyphs and optotype sets.

#include <sstream>

#include "engine/errors.h"
#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using platform::Canvas;
using platform::kBlack;
using platform::kWhite;
using platform::Rect;

class Optotypes : public testing::Test {
protected:
    /// The letter with its box's corner at (5, 5).
    static Canvas Draw(const char* file, wchar_t letter, CFont::STYLE style) {
        Canvas canvas(2 * style.Size + 10, style.Size + 10, 24);
        canvas.Fill(kWhite);
        GetFont(file).Style = style;
        GetFont(file).DrawChar(canvas, letter, 5, 5 + style.Size);
        return canvas;
    }

    /// The ink within `area`, in pixels.
    static double Ink(const Canvas& canvas, const Rect& area) {
        double ink = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                ink += 1 - platform::Green(canvas.Pixel({x, y})) / 255.0;
        }
        return ink;
    }

    static COptotype MakeSet(const std::string& characters, const std::string& excludedWord = "-") {
        std::istringstream xml(
            "<R><ExcludedWords><ExcludedWord>" + excludedWord +
            "</ExcludedWord></ExcludedWords><Name>N</Name><Font>Sloan.ttf</Font><Characters>" + characters +
            "</Characters><Preset><Line>ABCDE</Line><Line>FG</Line><Line/></Preset></R>");
        osl::CXmlIStream reader(xml);
        reader.ReadStartElement("R");
        LoadExcludedWords(reader);
        return COptotype(reader);
    }

    Installation files;
};

TEST_F(Optotypes, InkFillsTheCalibratedBoxExactly) {
    const std::pair<const char*, std::wstring> fonts[] = {{"Sloan.ttf", L"CDHKNORSVZ"},
                                                          {"Snellen.ttf", L"ACDEFHLNOPRTZ"},
                                                          {"Landolt.ttf", L"12346789"},
                                                          {"TumblingE.ttf", L"2468"}};
    for (const auto& [file, letters] : fonts) {
        for (const wchar_t letter : letters) {
            for (const int size : {10, 11, 13, 14, 17, 29, 46, 59, 147}) {
                EXPECT_EQ(InkBounds(Draw(file, letter, {.Size = size, .Scale = 1.25})),
                          Rect::At({5, 5}, {size * 5 / 4, size}))
                    << file << ' ' << char(letter) << ' ' << size;
            }
        }
    }
}

TEST_F(Optotypes, StrokesAndGapsAreAFifthAtEverySize) {
    for (int size = 10; size <= 120; ++size) {
        const auto expectFifth = [&](double pixels, const char* what) {
            EXPECT_NEAR(pixels / size, 0.2, 0.2 * 0.05) << what << " at " << size;
        };
        const int middle = 5 + size / 2;
        const Canvas h = Draw("Sloan.ttf", L'H', {.Size = size});
        expectFifth(Ink(h, {0, 6, middle, 7}), "the stem of H");
        expectFifth(Ink(h, {middle, 0, middle + 1, size + 10}), "the bar of H");
        const Canvas o = Draw("Sloan.ttf", L'O', {.Size = size});
        expectFifth(Ink(o, {0, middle, size + 10, middle + 1}) / 2, "the ring of O");
        const Canvas e = Draw("TumblingE.ttf", L'6', {.Size = size});
        expectFifth(Ink(e, {size + 3, 0, size + 4, size + 10}) / 3, "an arm of E");
    }
}

TEST_F(Optotypes, LettersStandUprightSmoothOrNot) {
    for (const bool antiAlias : {true, false}) {
        EXPECT_TRUE(Contains(Draw("TumblingE.ttf", L'8', {.Size = 5, .AntiAlias = antiAlias}),
                             FromArt({"#.#.#", "#.#.#", "#.#.#", "#.#.#", "#####"}, 24)));
    }
}

TEST_F(Optotypes, FreshGlyphDrawnBlackOnBlackStaysBlack) {
    const Canvas canvas = Draw("Sloan.ttf", L'H', {.Size = 33, .ForeColor = kBlack, .BackColor = kBlack});
    EXPECT_EQ(Ink(canvas, canvas.Bounds()), 33 * 33);
}

TEST_F(Optotypes, SizesThatNoScreenHasDrawNothingOrRaise) {
    EXPECT_TRUE(InkBounds(Draw("Sloan.ttf", L'H', {.Size = 0})).Empty());
    EXPECT_TRUE(InkBounds(Draw("Sloan.ttf", L'H', {.Size = 10, .Scale = 0.01})).Empty());
    GetDefaultFont().Style = {.Size = 100000};
    EXPECT_THROW(GetDefaultFont().GetChar(L'W'), font_error);
    EXPECT_THROW(GetFont("Missing.ttf"), font_error);
}

TEST_F(Optotypes, RandomStringKeepsItsRules) {
    const COptotype set = MakeSet("FUXYZ", "FU");
    for (int i = 0; i < 300; ++i) {
        const std::wstring given = L"XYZFUXY";
        const std::wstring letters = set.RandomString(7, given);
        ASSERT_EQ(letters.size(), 7U);
        EXPECT_EQ(letters.find(L"FU"), std::wstring::npos) << letters;
        EXPECT_EQ(std::ranges::adjacent_find(letters), letters.end()) << letters;
        EXPECT_TRUE(std::ranges::equal(letters, given, std::not_equal_to())) << letters;
    }
    std::wstring all = MakeSet("ABCDE").RandomString(5, L"");
    std::ranges::sort(all);
    EXPECT_EQ(all, L"ABCDE");
}

TEST_F(Optotypes, RandomStringEndsWhenItsRulesCannotBeKept) {
    EXPECT_EQ(MakeSet("A").RandomString(3, L"AAA"), L"AAA");
    EXPECT_EQ(MakeSet("AB").RandomString(3, L"AAA"), L"BAB");
    EXPECT_EQ(MakeSet("AB", "A").RandomString(4, L"").size(), 4U);
    EXPECT_EQ(MakeSet("ABC", "").RandomString(4, L"").size(), 4U);
    EXPECT_THROW((void)MakeSet("A").RandomLetterExcept(L'A'), osl::assertion_error);
}

TEST_F(Optotypes, AnyIndexNamesAPresetLine) {
    const COptotype set = MakeSet("A");
    EXPECT_EQ(set.PresetLine(3, 3), L"ABC");
    EXPECT_EQ(set.PresetLineOffset(3, 1, 9), L"FG");
    EXPECT_EQ(set.PresetLetter(-1), L'A') << "4294967295 modulo 3";
    EXPECT_EQ(set.PresetLetter(2), 0);
}

}  // namespace
}  // namespace vft
