#pragma once

// For the engine's own files only.

#include <freetype/freetype.h>
#include <freetype/ftoutln.h>

#include "foundation/bitmap.h"

namespace vft {

/// Made at first use and kept until the process ends. Throws font_error.
FT_Library FreeTypeLibrary();
/// Throws font_error for any result but success.
void CheckFreeType(FT_Error result);

enum class YAxis { Up, Down };
/// Sets the pixels that the outline touches, in a bitmap of 1 or 8 bits, to their coverage.
void RenderOutline(FT_Outline& outline, osl::CBitmap& bitmap, YAxis yAxis);

}  // namespace vft
