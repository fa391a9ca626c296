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

}  // namespace vft
