#include "numerics/optical_equation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nmk {
namespace {

TEST(OpticalEquation, ASphereFollowsItsCircleUpToTheRim) {
    CUniversalOpticalEquation sphere;
    sphere.AddZone(10, 5, 0, 0);
    EXPECT_DOUBLE_EQ(sphere.Value(3), 1);
    EXPECT_TRUE(std::isnan(sphere.Value(6)));
}

TEST(OpticalEquation, ZonesJoinWithoutAStepAndEndLevel) {
    CUniversalOpticalEquation original;
    original.AddZone(4, 5, 0, 0);
    original.AddZone(2, 2, -1, 1);  // x * x / 4 + x
    const CUniversalOpticalEquation profile = original;
    original.Clear();
    for (const auto& [x, value] : {std::pair{4 - 1e-12, 2.0}, {4, 2}, {5, 5.25}, {6, 9}, {60, 9}})
        EXPECT_NEAR(profile.Value(x), value, 1e-9) << x;
    EXPECT_EQ(original.Value(5), 0);
}

}  // namespace
}  // namespace nmk
