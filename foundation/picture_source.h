#pragma once

// What keeps a small file from claiming a huge picture. For the picture readers only.

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>

namespace osl {

/// Both sides are positive, and there are no more pixels than a 64-megapixel camera takes.
bool IsLoadableSize(std::int64_t width, std::int64_t height);

/// Passes a compressed picture's stream on to its decoder, and can tell whether the stream is long
/// enough for the size in its header. Our streams cannot seek, so it finds out by reading ahead.
class CPictureSource : public std::streambuf {
public:
    explicit CPictureSource(std::istream& stream) : m_Stream(stream) {}

    /// True for any picture up to the size of a 4K screen; a larger one needs data in proportion.
    bool Justifies(std::int64_t width, std::int64_t height);

protected:
    int_type underflow() override;
    std::streamsize xsgetn(char* bytes, std::streamsize count) override;

private:
    std::streamsize Take(char* bytes, std::streamsize count);
    void ReadAhead(std::streamsize count);

    std::istream& m_Stream;
    std::int64_t m_BytesTaken = 0;
    std::string m_Ahead;
};

}  // namespace osl
