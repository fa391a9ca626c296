#include "numerics/transform.h"

#include <array>
#include <cmath>

namespace nmk {

void CVector2D::SetPoint(const osl::TCOORD_2D<double>& point) {
    (*this)[0] = point.x;
    (*this)[1] = point.y;
    (*this)[2] = 1;
}

const CTransform2D& CTransform2D::Identity() {
    static const CTransform2D identity = CMatrix(3, 3, std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1});
    return identity;
}

CTransform2D CTransform2D::Translation(double dx, double dy) {
    CTransform2D transform = Identity();
    transform(0, 2) = dx;
    transform(1, 2) = dy;
    return transform;
}

CTransform2D CTransform2D::Scaling(double sx, double sy) {
    CTransform2D transform = Identity();
    transform(0, 0) = sx;
    transform(1, 1) = sy;
    return transform;
}

CTransform2D CTransform2D::Rotation(double radians) {
    CTransform2D transform = Identity();
    transform(0, 0) = transform(1, 1) = std::cos(radians);
    transform(1, 0) = std::sin(radians);
    transform(0, 1) = -transform(1, 0);
    return transform;
}

}  // namespace nmk
