#include "vision/fog_targets.h"

#include <cmath>

#include "engine/numbers.h"
#include "engine/polygon.h"
#include "numerics/transform.h"
#include "vision/drawing.h"

// Every length is given as the decimal acuity of a letter of that height, and cut to whole pixels.

namespace vft {
namespace {

constexpr double kLineThickness = 1.579;

/// A bitmap on which shapes are turned about a centre, `centreY` from its top and midway across.
class CTargetSheet {
public:
    CTargetSheet(const CDisplay& display, platform::Size size, int centreY)
        : m_Aspect(display.PixelAspect()),
          m_Bitmap(NewInkBitmap(display, {Truncate(size.width * std::max(m_Aspect, 1.0)), size.height})),
          m_Centre{m_Bitmap.Width() / 2, centreY} {}

    void Fill(const POLYGON& shape, double degrees) {
        using nmk::CTransform2D;
        FillPolygon(m_Bitmap,
                    TransformPoints(shape, CTransform2D::Translation(m_Centre.x, m_Centre.y) *
                                               CTransform2D::Scaling(m_Aspect, 1) *
                                               CTransform2D::Rotation(degrees * kRadiansPerDegree)));
    }

    osl::CBitmap Take() { return std::move(m_Bitmap); }

private:
    double m_Aspect;
    osl::CBitmap m_Bitmap;
    platform::Point m_Centre;
};

osl::CBitmap RenderOnSquare(const CDisplay& display, int side, const POLYGON& shape, double degrees) {
    CTargetSheet sheet(display, {side, side}, side / 2);
    sheet.Fill(shape, degrees);
    return sheet.Take();
}

}  // namespace

osl::CBitmap RenderFan(const CDisplay& display, double degrees) {
    const int radius = display.OptotypeSize(0.08177);
    const double outer = radius;
    const double tickLength = std::trunc(outer / 2);
    const double inner = outer - tickLength;
    const double halfLine = std::trunc(display.OptotypeSize(kLineThickness) * 0.5);
    CTargetSheet sheet(display, {2 * radius, Truncate(radius * 1.05)}, radius);
    for (int tick = 0; tick <= 180; tick += 10)
        sheet.Fill({{-outer, -halfLine}, {-inner, -halfLine}, {-inner, halfLine}, {-outer, halfLine}}, tick);

    const double tip = std::trunc(tickLength * 0.889);
    const double halfWidth = std::trunc(tip * 0.1125);
    const double widest = std::trunc(tip * 0.8125);
    sheet.Fill({{0, 0}, {-widest, -halfWidth}, {-tip, 0}, {-widest, halfWidth}}, degrees);
    return sheet.Take();
}

osl::CBitmap RenderV(const CDisplay& display, double degrees) {
    // Each arm runs from the point at x = reach to a bend at x = 0, and on to its end at x = -reach.
    const double reach = display.OptotypeSize(0.1075);
    const double bend = std::trunc(reach * 0.1285);
    const double end = std::trunc(reach * 0.395);
    const auto thickness = [&](double rise) {
        return std::trunc(display.OptotypeSize(kLineThickness) / std::cos(std::atan2(rise, reach)));
    };
    const double atPoint = thickness(bend);
    const double atEnd = thickness(end - bend);
    // clang-format off
    const POLYGON shape{
        {reach, 0}, {0, bend}, {-reach, end}, {-reach, end + atEnd}, {0, bend + atPoint}, {reach, atPoint},
        {reach, -atPoint}, {0, -bend - atPoint}, {-reach, -end - atEnd}, {-reach, -end}, {0, -bend}};
    // clang-format on
    return RenderOnSquare(display, Truncate(reach * 2.2), shape, degrees);
}

osl::CBitmap RenderL(const CDisplay& display, double degrees) {
    const double outer = std::trunc(display.OptotypeSize(0.086) * 0.5);
    const double inner = outer - display.OptotypeSize(kLineThickness);
    const POLYGON shape{{outer, -outer}, {outer, outer},   {inner, outer},
                        {inner, -inner}, {-outer, -inner}, {-outer, -outer}};
    return RenderOnSquare(display, Truncate(outer * 2.83), shape, degrees);
}

}  // namespace vft
