#include "foundation/picture_source.h"

#include <algorithm>

namespace osl {
namespace {

constexpr std::int64_t kMaxPixels = 1 << 26;
constexpr std::int64_t kUnquestionedPixels = 4096 * 2304;
/// A blank progressive JPEG comes to this: one bit for each block of 8 x 8 pixels.
constexpr std::int64_t kMaxPixelsPerByte = 512;

}  // namespace

bool IsLoadableSize(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPixels / height;
}

bool CPictureSource::Justifies(std::int64_t width, std::int64_t height) {
    if (!IsLoadableSize(width, height))
        return false;
    const std::int64_t pixels = width * height;
    if (pixels <= kUnquestionedPixels)
        return true;
    const std::int64_t needed = pixels / kMaxPixelsPerByte;
    if (m_BytesTaken < needed)
        ReadAhead(needed - m_BytesTaken);
    return m_BytesTaken >= needed;
}

CPictureSource::int_type CPictureSource::underflow() {
    ReadAhead(1);
    return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize CPictureSource::xsgetn(char* bytes, std::streamsize count) {
    const std::streamsize ahead = std::min(count, egptr() - gptr());
    std::copy_n(gptr(), ahead, bytes);
    gbump(static_cast<int>(ahead));
    return ahead + Take(bytes + ahead, count - ahead);
}

std::streamsize CPictureSource::Take(char* bytes, std::streamsize count) {
    const std::streamsize taken = m_Stream.read(bytes, count).gcount();
    m_BytesTaken += taken;
    return taken;
}

void CPictureSource::ReadAhead(std::streamsize count) {
    std::string more(count, '\0');
    more.resize(Take(more.data(), count));
    m_Ahead = std::string(gptr(), egptr()) + more;
    setg(m_Ahead.data(), m_Ahead.data(), m_Ahead.data() + m_Ahead.size());
}

}  // namespace osl
