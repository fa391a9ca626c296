#pragma once

// Connects libjpeg to standard streams and exceptions.

#include <cstdio>
#include <iosfwd>

// jpeglib.h needs <cstdio> before it.
#include <jpeglib.h>

namespace osl {

/// The stream must outlive the decoding. A source that the decompressor already has must be from here.
void JpegIStreamSrc(jpeg_decompress_struct& decompressor, std::istream& stream);
/// The stream must outlive the encoding. A destination that the compressor already has must be from here.
void JpegOStreamDest(jpeg_compress_struct& compressor, std::ostream& stream);

/// Throws jpeg_error through the library, which expects to be left here and cleans up when destroyed.
[[noreturn]] void JpegErrorExit(j_common_ptr codec);

}  // namespace osl
