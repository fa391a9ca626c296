#include "foundation/jpeg_streams.h"

#include <jerror.h>

#include <array>
#include <istream>
#include <new>
#include <ostream>

#include "foundation/jpeg.h"

namespace osl {
namespace {

constexpr std::size_t kBufferBytes = 4096;

struct Source : jpeg_source_mgr {
    std::istream* stream;
    bool atStart;
    std::array<JOCTET, kBufferBytes> buffer;
};

struct Destination : jpeg_destination_mgr {
    std::ostream* stream;
    std::array<JOCTET, kBufferBytes> buffer;
};

/// A manager that lives as long as its codec.
template <typename Manager, typename Codec>
Manager* Allocate(Codec& codec) {
    return new (codec.mem->alloc_small(reinterpret_cast<j_common_ptr>(&codec), JPOOL_PERMANENT,
                                       sizeof(Manager))) Manager{};
}

void InitSource(j_decompress_ptr codec) {
    static_cast<Source*>(codec->src)->atStart = true;
}

boolean FillInputBuffer(j_decompress_ptr codec) {
    auto& source = *static_cast<Source*>(codec->src);
    std::size_t count =
        source.stream->read(reinterpret_cast<char*>(source.buffer.data()), kBufferBytes).gcount();
    if (count == 0) {
        if (source.atStart)
            ERREXIT(codec, JERR_INPUT_EMPTY);
        WARNMS(codec, JWRN_JPEG_EOF);
        source.buffer[count++] = 0xFF;
        source.buffer[count++] = JPEG_EOI;
    }
    source.next_input_byte = source.buffer.data();
    source.bytes_in_buffer = count;
    source.atStart = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr codec, long count) {
    jpeg_source_mgr& source = *codec->src;
    std::size_t rest = count > 0 ? count : 0;
    while (rest > source.bytes_in_buffer) {
        rest -= source.bytes_in_buffer;
        FillInputBuffer(codec);
    }
    source.next_input_byte += rest;
    source.bytes_in_buffer -= rest;
}

void InitDestination(j_compress_ptr codec) {
    auto& destination = *static_cast<Destination*>(codec->dest);
    destination.next_output_byte = destination.buffer.data();
    destination.free_in_buffer = kBufferBytes;
}

std::ostream& WriteBuffer(j_compress_ptr codec, std::size_t count) {
    const auto& destination = *static_cast<Destination*>(codec->dest);
    return destination.stream->write(reinterpret_cast<const char*>(destination.buffer.data()),
                                     static_cast<std::streamsize>(count));
}

boolean EmptyOutputBuffer(j_compress_ptr codec) {
    if (!WriteBuffer(codec, kBufferBytes))
        ERREXIT(codec, JERR_FILE_WRITE);
    InitDestination(codec);
    return TRUE;
}

void TermDestination(j_compress_ptr codec) {
    if (!WriteBuffer(codec, kBufferBytes - codec->dest->free_in_buffer).flush())
        ERREXIT(codec, JERR_FILE_WRITE);
}

}  // namespace

void JpegIStreamSrc(jpeg_decompress_struct& decompressor, std::istream& stream) {
    if (!decompressor.src)
        decompressor.src = Allocate<Source>(decompressor);
    auto& source = *static_cast<Source*>(decompressor.src);
    source.next_input_byte = nullptr;
    source.bytes_in_buffer = 0;
    source.init_source = InitSource;
    source.fill_input_buffer = FillInputBuffer;
    source.skip_input_data = SkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = [](j_decompress_ptr) {};
    source.stream = &stream;
}

void JpegOStreamDest(jpeg_compress_struct& compressor, std::ostream& stream) {
    if (!compressor.dest)
        compressor.dest = Allocate<Destination>(compressor);
    auto& destination = *static_cast<Destination*>(compressor.dest);
    destination.init_destination = InitDestination;
    destination.empty_output_buffer = EmptyOutputBuffer;
    destination.term_destination = TermDestination;
    destination.stream = &stream;
}

void JpegErrorExit(j_common_ptr /*codec*/) {
    throw jpeg_error();
}

}  // namespace osl
