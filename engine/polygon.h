#pragma once

#include <vector>

#include "foundation/bitmap.h"
#include "numerics/matrix.h"
#include "platform/coord.h"

namespace vft {

using POLYGON = std::vector<osl::TCOORD_2D<double>>;

/// Anti-aliased: each pixel that the polygon touches gets its coverage, 0 to 255, as its value (see
/// SetPaletteRamp). Throws osl::assertion_error unless the bitmap has 8 bits per pixel.
void FillPolygon(osl::CBitmap& bitmap, const POLYGON& points);

/// Maps each point through a 3 x 3 matrix.
POLYGON TransformPoints(const POLYGON& points, const nmk::CMatrix& transform);

}  // namespace vft
