#include "numerics/optical_equation.h"

#include <cmath>

namespace nmk {

void CUniversalOpticalEquation::AddZone(double width, double radius, double conicConstant,
                                        double linearCoefficient) {
    m_Zones.push_back({width, radius, conicConstant, linearCoefficient});
}

double CUniversalOpticalEquation::ZoneFormula(double conicConstant, double radius, double x,
                                              double linearCoefficient) const {
    const double root = std::sqrt(1 - (conicConstant + 1) * (x * x) / (radius * radius));
    return x * x / radius / (1 + root) + linearCoefficient * x;
}

double CUniversalOpticalEquation::ZoneValue(int zone, double x) const {
    const Zone& shape = m_Zones.at(zone);
    return ZoneFormula(shape.conicConstant, shape.radius, x, shape.linearCoefficient);
}

double CUniversalOpticalEquation::Value(double x) const {
    double start = 0;
    double height = 0;
    for (int zone = 0; zone < std::ssize(m_Zones); ++zone) {
        const double end = start + m_Zones[zone].width;
        const double base = zone == 0 ? 0 : ZoneValue(zone, start);
        if (end > x)
            return ZoneValue(zone, x) - base + height;
        height = height + ZoneValue(zone, end) - base;
        start = end;
    }
    return height;
}

}  // namespace nmk
