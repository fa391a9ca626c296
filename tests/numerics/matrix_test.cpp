#include "numerics/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "numerics/scalar.h"
#include "numerics/transform.h"

namespace nmk {
namespace {

CMatrix Matrix(int rows, int cols, const std::vector<double>& values) {
    return {rows, cols, values};
}

std::string Text(const CMatrix& matrix) {
    std::ostringstream stream;
    CMatrix::Write(stream, matrix);
    return stream.str();
}

TEST(Matrix, ArithmeticKeepsRowsAndColumnsApart) {
    const CMatrix a = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
    const CMatrix larger = Matrix(3, 4, {1, 0, 2, 9, 0, 3, 1, 9, 1, 1, 1, 9});
    EXPECT_EQ(Text(a * larger), "4 9 7 54 \n10 21 19 135 \n");
    EXPECT_EQ(Text(a + larger), "2 2 5 \n4 8 7 \n");
    EXPECT_EQ(Text(a - larger), "0 2 1 \n4 2 5 \n");
    EXPECT_EQ(Text(CMatrix::ElementProduct(a, larger)), "1 0 6 \n0 15 6 \n");
    EXPECT_EQ(Text(CMatrix::Scale(a, 0.5)), "0.5 1 1.5 \n2 2.5 3 \n");
}

TEST(Matrix, EqualityCoversTheLeftMatrix) {
    EXPECT_TRUE(Matrix(2, 1, {1, 3}) == Matrix(2, 2, {1, 2, 3, 4}));
    EXPECT_FALSE(Matrix(2, 1, {1, 2}) == Matrix(2, 2, {1, 2, 3, 4}));
    EXPECT_FALSE(CMatrix(2, 2, 1.0) == CMatrix(1, 1, 1.0));
    EXPECT_FALSE(CMatrix(1, 1, NAN) == CMatrix(1, 1, NAN));
}

TEST(Matrix, ReadsRowByRowAndLeavesAFailureInTheStream) {
    std::istringstream stream("1 2 3 4 5 x");
    CMatrix matrix(2, 2);
    EXPECT_TRUE(CMatrix::Read(stream, matrix));
    EXPECT_EQ(Text(matrix), "1 2 \n3 4 \n");
    EXPECT_FALSE(CMatrix::Read(stream, matrix));
}

TEST(Transform, TheRightmostActsFirst) {
    const CTransform2D transform = CTransform2D::Translation(10, 20) * CTransform2D::Scaling(2, 3) *
                                   CTransform2D::Rotation(std::numbers::pi / 2);
    CVector2D moved = transform * CVector2D(osl::TCOORD_2D(1.0, 4.0));
    moved[2] = 5;
    EXPECT_NEAR(moved.ToPoint().x, 10 + 2 * -4, 1e-12);
    EXPECT_NEAR(moved.ToPoint().y, 20 + 3 * 1, 1e-12);
}

TEST(Scalar, ClampHoldsBothEnds) {
    for (auto [value, clamped] : {std::pair{-1, 2}, {3, 3}, {9, 5}}) {
        Clamp(value, 2, 5);
        EXPECT_EQ(value, clamped);
    }
}

}  // namespace
}  // namespace nmk
