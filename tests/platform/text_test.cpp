#include <gmock/gmock.h>

#include "platform/text_font.h"
#include "platform/unicode.h"
#include "support/pictures.h"

namespace platform {
namespace {

using support::InkBounds;

constexpr Point kAnchor{200, 100};

Canvas Written(TextFont& font, std::wstring_view text, TextAlign align, Color back, int depth = 24) {
    Canvas canvas(400, 200, depth);
    canvas.Fill(kWhite);
    font.Draw(canvas, text, kAnchor, align, kBlack, back);
    return canvas;
}

TEST(TextFont, CellsLieWhereTheAlignmentSays) {
    TextFont font(20, FontWeight::Regular);
    const int width = font.Width(L" Acuity ", Canvas(1, 1, 24));
    const std::pair<TextAlign, Point> corners[] = {{TextAlign::BottomLeft, {200, 80}},
                                                   {TextAlign::BottomRight, {200 - width, 80}},
                                                   {TextAlign::TopCentre, {200 - width / 2, 100}}};
    for (const auto& [align, corner] : corners)
        EXPECT_EQ(InkBounds(Written(font, L" Acuity ", align, Rgb(255, 255, 0))),
                  Rect::At(corner, {width, 20}));
}

TEST(TextFont, HeightIsThatOfTheCellNotOfTheEm) {
    for (const int height : {14, 16, 24, 60}) {
        for (const int depth : {1, 24}) {
            TextFont font(height, FontWeight::Bold);
            const auto ink = [&](std::wstring_view text) {
                return InkBounds(Written(font, text, TextAlign::TopCentre, kWhite, depth));
            };
            SCOPED_TRACE(testing::Message() << height << " pixels, " << depth << " bits");
            EXPECT_NEAR(ink(L"H").Height(), 0.6 * height, 1.5);
            EXPECT_GE(ink(L"(Hgy)").top, kAnchor.y);
            EXPECT_LE(ink(L"(Hgy)").bottom, kAnchor.y + height);
        }
    }
}

TEST(TextFont, HasTheWidthsThatTheTerminalIsLaidOutFor) {
    // A cell of 115 pixels has an em of 100, so these are Arial's widths in hundredths.
    const Canvas target(1, 1, 24);
    EXPECT_NEAR(TextFont(115, FontWeight::Regular).Width(L"Wi0r", target), 94 + 22 + 56 + 33, 2);
    EXPECT_NEAR(TextFont(115, FontWeight::Bold).Width(L"Wi0r", target), 94 + 28 + 56 + 39, 2);
}

TEST(TextFont, IsSmoothInColourAndKeepsThinStrokesInOneBit) {
    TextFont font(12, FontWeight::Regular);
    EXPECT_THAT(support::ToArt(Written(font, L"S", TextAlign::TopCentre, kWhite)),
                testing::Contains(testing::HasSubstr("+")));
    for (const wchar_t* thin : {L"l", L"-", L".", L"/"})
        EXPECT_FALSE(InkBounds(Written(font, thin, TextAlign::TopCentre, kWhite, 1)).Empty()) << ToUtf8(thin);
}

TEST(Unicode, CharactersOfEveryLengthSurvive) {
    const std::wstring wide(L"a\0\u00E9\u20AC\U0001F441", 5);
    const std::string utf8("a\0\xC3\xA9\xE2\x82\xAC\xF0\x9F\x91\x81", 11);
    EXPECT_EQ(ToUtf8(wide), utf8);
    EXPECT_EQ(ToWide(utf8), wide);
    EXPECT_EQ(ToUtf16(wide), (std::u16string{u'a', 0, 0xE9, 0x20AC, 0xD83D, 0xDC41}));
}

TEST(Unicode, WhatIsInvalidIsReplacedAndItsNeighboursStay) {
    for (const wchar_t invalid : {0xD800, 0xDFFF, 0x110000, -1})
        EXPECT_EQ(ToUtf16(std::wstring{L'a', invalid, L'z'}), u"a\uFFFDz");

    // A stray tail, a bad lead, an overlong form, a surrogate, a value too large, and a sequence cut short.
    for (const std::string invalid :
         {"\x80", "\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
        EXPECT_EQ(ToWide("a" + invalid + "z"), L"a\uFFFDz");
        EXPECT_EQ(ToWide("a" + invalid), L"a\uFFFD");
    }
}

}  // namespace
}  // namespace platform
