#include "foundation/jpeg.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <span>
#include <utility>

#include "foundation/jpeg_streams.h"
#include "foundation/picture_source.h"
#include "platform/canvas.h"

namespace osl {
namespace {

/// Encoders write about ten. Each costs a pass over the whole picture, and a file only a dozen bytes.
constexpr int kMaxScans = 100;

/// Any picture up to this many pixels loads, however little data it has: a uniform one with arithmetic
/// coding takes a few hundred bytes.
constexpr std::int64_t kLargestScreenPixels = std::int64_t{7680} * 4320;
/// What no picture may make the decoder take, counting the bitmap that it decodes into. A colour picture of
/// 7680 x 4320 pixels, of several scans and with no component subsampled, needs 299 MB: 100 MB of pixels,
/// 199 MB of coefficients, and 0.2 MB of rows that the decoder works on.
constexpr std::int64_t kMaxDecoderBytes = std::int64_t{320} << 20;
/// Beside its rows the decoder takes its tables and pools: measured, up to 50 KB.
constexpr std::int64_t kDecoderTableBytes = std::int64_t{64} << 10;
/// What the source may read ahead to justify a picture's size: a byte for every 512 pixels of the largest.
constexpr std::int64_t kMaxReadAheadBytes = std::int64_t{128} << 10;
/// The decoder starts every row of samples at a multiple of this many.
constexpr std::int64_t kRowAlignmentSamples = 64;

std::int64_t DivideRoundingUp(std::int64_t dividend, std::int64_t divisor) {
    return (dividend + divisor - 1) / divisor;
}

std::int64_t RowSamples(std::int64_t samples) {
    return DivideRoundingUp(samples, kRowAlignmentSamples) * kRowAlignmentSamples;
}

/// What a frame header asks of the decoder. Each component's blocks follow from its sampling factors, and
/// come in whole units of them.
struct FRAME {
    explicit FRAME(jpeg_decompress_struct& codec) {
        const std::span components(codec.comp_info, codec.num_components);
        const int mostAcross =
            std::ranges::max(components, {}, &jpeg_component_info::h_samp_factor).h_samp_factor;
        const int mostDown =
            std::ranges::max(components, {}, &jpeg_component_info::v_samp_factor).v_samp_factor;
        const auto blocks = [](std::int64_t pixels, int factor, int most) {
            return DivideRoundingUp(DivideRoundingUp(pixels * factor, std::int64_t{DCTSIZE} * most), factor) *
                   factor;
        };
        // The decoder holds a row of blocks of every component, in groups of as many rows as its vertical
        // factor; to smooth a component of half the rows, the group above and the one below as well.
        const bool smoothsRows = std::ranges::any_of(components, [&](const jpeg_component_info& component) {
            return 2 * component.v_samp_factor == mostDown;
        });
        const int rowGroups = DCTSIZE + (smoothsRows ? 2 : 0);
        for (const jpeg_component_info& component : components) {
            const std::int64_t across = blocks(codec.image_width, component.h_samp_factor, mostAcross);
            // A picture of several scans keeps the coefficients of all of it.
            if (jpeg_has_multiple_scans(&codec))
                CoefficientBytes += across * blocks(codec.image_height, component.v_samp_factor, mostDown) *
                                    static_cast<std::int64_t>(sizeof(JBLOCK));
            WorkingBytes += RowSamples(across * DCTSIZE) * component.v_samp_factor * rowGroups;
            // A subsampled component is stretched to the picture's width, mostDown rows at a time.
            if (component.h_samp_factor != mostAcross || component.v_samp_factor != mostDown)
                WorkingBytes += RowSamples(codec.output_width) * mostDown;
        }
        PixelBytes = platform::Canvas::StrideFor(codec.output_width, 8 * codec.out_color_components) *
                     std::int64_t{codec.output_height};
    }

    std::int64_t CoefficientBytes = 0;
    /// The samples of the rows that the decoder works on, of every component, and its tables.
    std::int64_t WorkingBytes = kDecoderTableBytes;
    /// The bitmap that it is decoded into.
    std::int64_t PixelBytes = 0;
};

/// Before the decoder takes any memory. It may then take what the header asks for, and no more.
bool Afford(jpeg_decompress_struct& codec, CPictureSource& source) {
    const std::int64_t width = codec.image_width;
    const std::int64_t height = codec.image_height;
    if (!IsLoadableSize(width, height))
        return false;
    jpeg_calc_output_dimensions(&codec);
    const FRAME frame(codec);
    if (frame.PixelBytes + frame.CoefficientBytes + frame.WorkingBytes + kMaxReadAheadBytes >
        kMaxDecoderBytes)
        return false;
    if (width * height > kLargestScreenPixels && !source.Justifies(width, height))
        return false;
    codec.mem->max_memory_to_use = static_cast<long>(frame.CoefficientBytes + frame.WorkingBytes);
    return true;
}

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
    if (!Afford(codec, source))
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
