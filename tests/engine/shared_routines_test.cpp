// Notation, contrast and polygons.

#include <gtest/gtest.h>

#include "engine/colors.h"
#include "engine/notation.h"
#include "engine/polygon.h"
#include "numerics/transform.h"
#include "support/pictures.h"

namespace vft {
namespace {

using platform::kBlack;
using platform::kWhite;

TEST(Notation, LevelsReadAsPractitionersWriteThem) {
    const struct {
        double acuity;
        LEVEL_FORMAT format;
        const wchar_t* text;
    } cases[] = {
        {1.0, LF_METRIC, L"6 / 6.0"},      {0.6, LF_METRIC, L"6 / 10"},
        {0.158, LF_IMPERIAL, L"20 / 127"}, {1e-4, LF_IMPERIAL, L"20 / 200000"},
        {0.158, LF_DECIMAL, L"0.16"},      {0.158, LF_LOGMAR, L"0.8"},
        {1.0, LF_LOGMAR, L"0.0"},          {1.05, LF_LOGMAR, L"0.0"},
        {2.0, LF_LOGMAR, L"-0.3"},
    };
    for (const auto& [acuity, format, text] : cases)
        EXPECT_EQ(FormatLevel(acuity, format), text);
}

TEST(Contrast, ColoursFollowTheGreyScale) {
    const struct {
        platform::Color back, fore;
        double contrast;
        platform::Color color;
    } cases[] = {
        {kWhite, kBlack, 0, kWhite},       {kWhite, kBlack, 0.1, 0xFFFFFE},   {kWhite, kBlack, 0.5, 0xF6F6F6},
        {kWhite, kBlack, 0.9, 0x7C7C7C},   {kWhite, kBlack, 1, kBlack},       {kBlack, kWhite, 0.5, 0x090909},
        {kWhite, 0x0000FF, 0.5, 0xF6F6FF}, {0xFFFFFE, kBlack, 0.5, 0xF6F6F5}, {kWhite, kBlack, 1e9, kBlack},
        {kWhite, kBlack, -5, kWhite},
    };
    for (const auto& [back, fore, contrast, color] : cases)
        EXPECT_EQ(ContrastColor(back, fore, contrast), color) << contrast;
    EXPECT_NEAR(QuantizeContrast(0.5), 0.50175, 1e-5);
}

TEST(Polygon, CountsFromTheTopLeftAndSmoothsItsEdges) {
    osl::CBitmap bitmap;
    bitmap.Create(5, 4, 8);
    SetPaletteRamp(bitmap, kBlack, kWhite);
    FillPolygon(bitmap,
                TransformPoints({{0, 0}, {2.5, 0}, {2.5, 2}, {0, 2}}, nmk::CTransform2D::Translation(1, 0)));
    EXPECT_EQ(support::ToArt(bitmap.DC()), (support::Art{".##+.", ".##+.", ".....", "....."}));

    bitmap.Create(5, 4, 24);
    EXPECT_THROW(FillPolygon(bitmap, {}), osl::assertion_error);
}

}  // namespace
}  // namespace vft
