#include "engine/polygon.h"

#include "engine/freetype.h"
#include "foundation/errors.h"
#include "numerics/transform.h"

namespace vft {

void FillPolygon(osl::CBitmap& bitmap, const POLYGON& points) {
    if (bitmap.BitsPerPixel() != 8)
        throw osl::assertion_error("bitmap.Depth() == 8");
    if (points.empty())
        return;

    std::vector<FT_Vector> corners;
    for (const auto& [x, y] : points)
        corners.push_back({static_cast<FT_Pos>(x * 64), static_cast<FT_Pos>(y * 64)});
    FT_Outline outline{};
    outline.n_points = static_cast<decltype(outline.n_points)>(corners.size());
    outline.n_contours = 1;
    std::vector<std::remove_pointer_t<decltype(outline.tags)>> tags(corners.size(), FT_CURVE_TAG_ON);
    auto lastCorner = static_cast<std::remove_pointer_t<decltype(outline.contours)>>(corners.size() - 1);
    outline.points = corners.data();
    outline.tags = tags.data();
    outline.contours = &lastCorner;
    RenderOutline(outline, bitmap, YAxis::Down);
}

POLYGON TransformPoints(const POLYGON& points, const nmk::CMatrix& transform) {
    POLYGON mapped;
    for (const auto& point : points)
        mapped.push_back(nmk::CVector2D(transform * nmk::CVector2D(point)).ToPoint());
    return mapped;
}

}  // namespace vft
