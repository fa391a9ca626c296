#pragma once

#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <stop_token>

#include "foundation/bitmap.h"

namespace osl {

class png_exception : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

/// Reads one greyscale (to 8 bits) or true-colour (to 24 bits) PNG. A palette, transparency, damage, or a
/// size out of all proportion to the data throws png_exception and leaves the bitmap as it was.
void LoadPng(CBitmap& bitmap, std::istream& stream);

/// Writes a 24-bit bitmap, or an 8-bit one as greys whatever its colour table, and flushes the stream.
/// Throws png_exception for another depth, when the stream fails, and when asked to stop. `beforeEachRow`
/// may wait, to let other work go first.
void SavePng(const CBitmap& bitmap, std::ostream& stream, const std::stop_token& stop = {},
             const std::function<void()>& beforeEachRow = {});

}  // namespace osl
