// The input is a picture file. Every reader is given it.

#include <sstream>

#include "foundation/jpeg.h"
#include "foundation/png.h"
#include "target.h"

namespace fuzz {
namespace {

/// Beyond this, going through every pixel only slows the search.
constexpr int kSmallPictureBytes = 1 << 14;

void Show(const osl::CBitmap& picture) {
    for (const int depth : {1, 8, 24}) {
        // Narrow where each pixel means a search of the palette.
        platform::Canvas screen(depth == 8 ? 5 : 24, 9, depth);
        picture.StretchBlit(screen, platform::FitInto(screen.Bounds(), picture.Width(), picture.Height()),
                            picture.DC().Bounds(), platform::StretchMode::DropPixels);
        picture.Blit(screen, -3, 5);
        if (picture.ImageSize() <= kSmallPictureBytes && depth == 24)
            picture.StretchBlit(screen, {30, -2, -5, 12}, picture.DC().Bounds());
    }
}

template <typename Refusal, typename Load>
void Try(Input input, Load load) {
    std::istringstream file(std::string(input.begin(), input.end()));
    osl::CBitmap picture;
    try {
        load(picture, file);
    } catch (const Refusal&) {
        return Require(!picture.IsCreated(), "a refused file leaves no picture");
    }
    Require(picture.IsCreated(), "an accepted file gives a picture");
    Show(picture);
}

}  // namespace

void Run(Input input) {
    for (const bool withFileHeader : {true, false}) {
        Try<osl::CBitmap::file_error>(
            input, [&](osl::CBitmap& picture, std::istream& file) { picture.Read(file, withFileHeader); });
    }
    Try<osl::png_exception>(input, osl::LoadPng);
    Try<osl::jpeg_error>(input, osl::LoadJpeg);
}

}  // namespace fuzz
