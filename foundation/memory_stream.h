#pragma once

#include <istream>
#include <span>

namespace osl {

/// Over bytes that the caller owns. Reading and writing each start at the first and keep their own position.
class CMemoryStreamBuf : public std::streambuf {
public:
    explicit CMemoryStreamBuf(std::span<char> bytes) {
        char* const end = bytes.data() + bytes.size();
        setg(bytes.data(), bytes.data(), end);
        setp(bytes.data(), end);
    }

    [[nodiscard]] std::size_t BytesWritten() const { return pptr() - pbase(); }
};

/// Never grows: a write past the end stores what fits and makes the stream bad.
class CMemoryStream : public std::iostream {
public:
    explicit CMemoryStream(std::span<char> bytes) : std::iostream(nullptr), m_Buffer(bytes) {
        rdbuf(&m_Buffer);
    }

    [[nodiscard]] std::size_t BytesWritten() const { return m_Buffer.BytesWritten(); }

private:
    CMemoryStreamBuf m_Buffer;
};

}  // namespace osl
