#pragma once

#include "numerics/matrix.h"
#include "platform/coord.h"

namespace nmk {

/// A point as the homogeneous column (x, y, 1).
class CVector2D : public CVector {
public:
    explicit CVector2D(const osl::TCOORD_2D<double>& point) : CVector(3) { SetPoint(point); }
    /// From a 3 x 1 matrix. Implicit, so that a product can be assigned.
    CVector2D(const CMatrix& column) : CVector(column) {}

    void SetPoint(const osl::TCOORD_2D<double>& point);
    /// The first two elements, not divided by the third.
    [[nodiscard]] osl::TCOORD_2D<double> ToPoint() const { return {(*this)[0], (*this)[1]}; }
};

/// A 3 x 3 matrix that acts on a CVector2D from the left, so A * B applies B first.
class CTransform2D : public CMatrix {
public:
    /// All zero.
    CTransform2D() : CMatrix(3, 3) {}
    /// From a 3 x 3 matrix. Implicit, so that a product can be assigned.
    CTransform2D(const CMatrix& matrix) : CMatrix(matrix) {}

    static const CTransform2D& Identity();
    static CTransform2D Translation(double dx, double dy);
    static CTransform2D Scaling(double sx, double sy);
    /// Turns the x axis towards the y axis: clockwise on a screen.
    static CTransform2D Rotation(double radians);
};

}  // namespace nmk
