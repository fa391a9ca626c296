#pragma once

// For the engine's own files only.

#include <freetype/freetype.h>

namespace vft {

/// Made at first use and kept until the process ends. Throws font_error.
FT_Library FreeTypeLibrary();
/// Throws font_error for any result but success.
void CheckFreeType(FT_Error result);

}  // namespace vft
