#include "foundation/png.h"

#include <png.h>

#include <ostream>
#include <utility>
#include <vector>

#include "foundation/picture_source.h"

namespace osl {
namespace {

// The exception unwinds through libpng, which expects to be left here and cleans up when destroyed.
[[noreturn]] void PngErrorHandler(png_structp /*png*/, png_const_charp message) {
    throw png_exception(message);
}

void PngWarningHandler(png_structp /*png*/, png_const_charp /*message*/) {}

void PngReadData(png_structp png, png_bytep bytes, std::size_t length) {
    auto& source = *static_cast<CPictureSource*>(png_get_io_ptr(png));
    const auto count = static_cast<std::streamsize>(length);
    if (source.sgetn(reinterpret_cast<char*>(bytes), count) != count)
        png_error(png, "Read Error");
}

void PngWriteData(png_structp png, png_bytep bytes, std::size_t length) {
    auto& stream = *static_cast<std::ostream*>(png_get_io_ptr(png));
    if (!stream.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length)))
        png_error(png, "Write Error");
}

void PngFlushData(png_structp png) {
    if (!static_cast<std::ostream*>(png_get_io_ptr(png))->flush())
        png_error(png, "Write Error");
}

/// libpng's two structures for one picture.
struct PngState {
    using CreateFunction = decltype(&png_create_read_struct);
    using DestroyFunction = void (*)(png_structpp, png_infopp);

    PngState(CreateFunction create, DestroyFunction destroyFunction)
        : png(create(PNG_LIBPNG_VER_STRING, nullptr, PngErrorHandler, PngWarningHandler)),
          info(png_create_info_struct(png)),
          destroy(destroyFunction) {
        if (!info) {
            destroy(&png, &info);
            throw png_exception("Out of Memory");
        }
    }
    PngState(const PngState&) = delete;
    PngState& operator=(const PngState&) = delete;
    ~PngState() { destroy(&png, &info); }

    png_structp png;
    png_infop info;
    DestroyFunction destroy;
};

void DestroyReadStruct(png_structpp png, png_infopp info) {
    png_destroy_read_struct(png, info, nullptr);
}

/// Top row first.
std::vector<png_bytep> RowPointers(CBitmap& bitmap) {
    std::vector<png_bytep> rows(bitmap.Height());
    for (int y = 0; y < bitmap.Height(); ++y)
        rows[y] = bitmap.DC().Row(y);
    return rows;
}

/// Asks for rows in a bitmap's layout, and returns that bitmap's depth.
int ChooseDepth(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    if (png_get_valid(png, info, PNG_INFO_tRNS) || (colorType & PNG_COLOR_MASK_ALPHA))
        throw png_exception("Transparent PNG file not supported");
    png_set_strip_16(png);
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        png_set_expand_gray_1_2_4_to_8(png);
        return 8;
    case PNG_COLOR_TYPE_RGB:
        png_set_bgr(png);
        return 24;
    case PNG_COLOR_TYPE_PALETTE:
        throw png_exception("Palletized PNG Files not supported");
    default:
        throw png_exception("Bad PNG Color Type");
    }
}

void SetSoftwareText(png_structp png, png_infop info) {
    char key[] = "Software";
    char value[] = "Talvern";
    png_text text{};
    text.compression = PNG_TEXT_COMPRESSION_NONE;
    text.key = key;
    text.text = value;
    png_set_text(png, info, &text, 1);
}

}  // namespace

void LoadPng(CBitmap& bitmap, std::istream& stream) try {
    CPictureSource source(stream);
    const PngState state(png_create_read_struct, DestroyReadStruct);
    png_set_read_fn(state.png, &source, PngReadData);
    // Texts and profiles are skipped unread: they are compressed too, and could unpack to any size.
    png_set_keep_unknown_chunks(state.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(state.png, state.info);

    const int depth = ChooseDepth(state.png, state.info);
    const png_uint_32 width = png_get_image_width(state.png, state.info);
    const png_uint_32 height = png_get_image_height(state.png, state.info);
    if (!source.Justifies(width, height))
        throw png_exception("Out of Memory");

    CBitmap picture;
    picture.Create(static_cast<int>(width), static_cast<int>(height), depth);
    png_read_image(state.png, RowPointers(picture).data());
    png_read_end(state.png, state.info);
    bitmap = std::move(picture);
} catch (const std::bad_alloc&) {
    throw png_exception("Out of Memory");
}

void SavePng(const CBitmap& bitmap, std::ostream& stream, const std::stop_token& stop,
             const std::function<void()>& beforeEachRow) try {
    const int depth = bitmap.BitsPerPixel();
    if (depth != 8 && depth != 24)
        throw png_exception("Depth not supported");

    const PngState state(png_create_write_struct, png_destroy_write_struct);
    png_set_write_fn(state.png, &stream, PngWriteData, PngFlushData);
    png_set_IHDR(state.png, state.info, bitmap.Width(), bitmap.Height(), 8,
                 depth == 8 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (depth == 24)
        png_set_bgr(state.png);
    png_write_info(state.png, state.info);
    for (int y = 0; y < bitmap.Height(); ++y) {
        if (beforeEachRow)
            beforeEachRow();
        if (stop.stop_requested())
            throw png_exception("Cancelled");
        png_write_row(state.png, bitmap.DC().Row(y));
    }
    SetSoftwareText(state.png, state.info);
    png_write_end(state.png, state.info);
    PngFlushData(state.png);
} catch (const std::bad_alloc&) {
    throw png_exception("Out of Memory");
}

}  // namespace osl
