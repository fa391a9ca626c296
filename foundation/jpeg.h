#pragma once

#include <iosfwd>
#include <stdexcept>

#include "foundation/bitmap.h"

namespace osl {

class jpeg_error : public std::runtime_error {
public:
    jpeg_error() : runtime_error("jpeg_error") {}
};

/// Reads one greyscale (to 8 bits) or colour (to 24 bits) JPEG; one that ends within its image data loads
/// as far as it goes. Every failure throws jpeg_error and leaves the bitmap as it was. So does CMYK, a
/// picture that would need more than 320 MiB to decode, and one of more than 7680 x 4320 pixels whose size is
/// out of all proportion to its data.
void LoadJpeg(CBitmap& bitmap, std::istream& stream);

/// Writes a 24-bit bitmap, or an 8-bit one as greys, at a quality of 0 to 100, and flushes the stream.
/// Throws jpeg_error for another depth, and when the stream fails.
void SaveJpeg(const CBitmap& bitmap, std::ostream& stream, int quality);

}  // namespace osl
