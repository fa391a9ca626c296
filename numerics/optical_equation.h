#pragma once

#include <vector>

namespace nmk {

/// A profile of conic zones, joined end to end from x = 0 without a step.
class CUniversalOpticalEquation {
public:
    virtual ~CUniversalOpticalEquation() = default;

    void AddZone(double width, double radius, double conicConstant, double linearCoefficient);
    void Clear() { m_Zones.clear(); }

    /// The sag of a conic at `x`, plus a linear term. Not a number beyond the conic's rim.
    [[nodiscard]] virtual double ZoneFormula(double conicConstant, double radius, double x,
                                             double linearCoefficient) const;
    /// One zone's formula at the absolute position `x`, without the offset that joins it to the others.
    [[nodiscard]] double ZoneValue(int zone, double x) const;
    /// The profile, which stays level beyond its last zone.
    [[nodiscard]] double Value(double x) const;

private:
    struct Zone {
        double width;
        double radius;
        double conicConstant;
        double linearCoefficient;
    };

    std::vector<Zone> m_Zones;
};

}  // namespace nmk
