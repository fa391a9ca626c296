#include "engine/freetype.h"

#include "engine/errors.h"

namespace vft {

FT_Library FreeTypeLibrary() {
    static FT_Library library = nullptr;
    if (!library)
        CheckFreeType(FT_Init_FreeType(&library));
    return library;
}

void CheckFreeType(FT_Error result) {
    if (result != 0)
        throw font_error();
}

void RenderOutline(FT_Outline& outline, osl::CBitmap& bitmap, YAxis yAxis) {
    FT_Bitmap target{};
    target.rows = bitmap.Height();
    target.width = bitmap.Width();
    // With a positive pitch FreeType's y grows towards the first stored row, which is our bottom one.
    target.pitch = yAxis == YAxis::Down ? bitmap.Stride() : -bitmap.Stride();
    target.buffer = bitmap.Bits().data();
    target.num_grays = 256;
    target.pixel_mode = bitmap.BitsPerPixel() == 1 ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
    CheckFreeType(FT_Outline_Get_Bitmap(FreeTypeLibrary(), &outline, &target));
}

}  // namespace vft
