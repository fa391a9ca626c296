#include "foundation/jpeg.h"

#include <istream>
#include <utility>

#include "foundation/jpeg_streams.h"
#include "foundation/picture_source.h"

namespace osl {
namespace {

/// Encoders write about ten. Each costs a pass over the whole picture, and a file only a dozen bytes.
constexpr int kMaxScans = 100;

/// A compressor or decompressor that reports errors by exception, and is destroyed on every path.
template <typename Struct>
class Codec : public Struct {
public:
    Codec() : Struct{} {
        this->err = jpeg_std_error(&m_Errors);
        m_Errors.error_exit = JpegErrorExit;
    }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    ~Codec() { jpeg_destroy(reinterpret_cast<j_common_ptr>(static_cast<Struct*>(this))); }

private:
    jpeg_error_mgr m_Errors{};
};

void LimitScans(j_common_ptr codec) {
    if (reinterpret_cast<j_decompress_ptr>(codec)->input_scan_number > kMaxScans)
        throw jpeg_error();
}

CBitmap Decode(CPictureSource& source) {
    std::istream stream(&source);
    jpeg_progress_mgr progress{};
    progress.progress_monitor = LimitScans;
    Codec<jpeg_decompress_struct> codec;
    jpeg_create_decompress(&codec);
    codec.progress = &progress;
    JpegIStreamSrc(codec, stream);
    jpeg_read_header(&codec, TRUE);

    // Inks cannot be turned into true screen colours without the printer's profile.
    if (codec.out_color_space == JCS_RGB)
        codec.out_color_space = JCS_EXT_BGR;
    else if (codec.out_color_space != JCS_GRAYSCALE)
        throw jpeg_error();
    // Before the start, which allocates all coefficients of a progressive picture, at two bytes a sample.
    if (!source.Justifies(codec.image_width, codec.image_height, jpeg_has_multiple_scans(&codec) ? 3 : 1))
        throw jpeg_error();
    jpeg_start_decompress(&codec);

    CBitmap picture;
    picture.Create(static_cast<int>(codec.output_width), static_cast<int>(codec.output_height),
                   8 * codec.output_components);
    for (int y = 0; y < picture.Height(); ++y) {
        JSAMPROW row = picture.DC().Row(y);
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    if (stream.bad())
        throw jpeg_error();
    return picture;
}

}  // namespace

void LoadJpeg(CBitmap& bitmap, std::istream& stream) try {
    CPictureSource source(stream);
    CBitmap picture = Decode(source);
    // To the decoder a read error looks like a file that ends early.
    if (stream.bad())
        throw jpeg_error();
    bitmap = std::move(picture);
} catch (const std::exception&) {
    throw jpeg_error();
}

void SaveJpeg(const CBitmap& bitmap, std::ostream& stream, int quality) try {
    const int depth = bitmap.BitsPerPixel();
    if (depth != 8 && depth != 24)
        throw jpeg_error();

    Codec<jpeg_compress_struct> codec;
    jpeg_create_compress(&codec);
    codec.image_width = bitmap.Width();
    codec.image_height = bitmap.Height();
    codec.input_components = depth / 8;
    codec.in_color_space = depth == 8 ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, quality, TRUE);
    JpegOStreamDest(codec, stream);
    jpeg_start_compress(&codec, TRUE);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = const_cast<JSAMPROW>(bitmap.DC().Row(y));
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
} catch (const std::exception&) {
    throw jpeg_error();
}

}  // namespace osl
