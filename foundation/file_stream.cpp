#include "foundation/file_stream.h"

#include <algorithm>

namespace osl {
namespace {

std::FILE* OpenFile(const std::string& name, const std::string& mode) {
    // fopen would cut a name short at a null character, and would open a folder for reading.
    std::error_code ignored;
    if (name.find('\0') != std::string::npos || std::filesystem::is_directory(name, ignored))
        return nullptr;
    return std::fopen(name.c_str(), (mode + 'e').c_str());
}

}  // namespace

CFileStreamBuf::CFileStreamBuf(const CFileName& path, const char* mode, int bufferSize)
    : m_File(OpenFile(path.Native(), mode)) {
    if (!m_File)
        return;
    m_Buffer.resize(std::max(bufferSize, 1));
    setp(m_Buffer.data(), m_Buffer.data() + m_Buffer.size());
}

void CFileStreamBuf::Close() {
    auto file = std::move(m_File);
    if (!file)
        return;
    setg(nullptr, nullptr, nullptr);
    WriteBuffer(*file);
    if (std::fclose(file.release()) != 0)
        throw file_error("fclose error");
}

CFileStreamBuf::int_type CFileStreamBuf::overflow(int_type character) {
    if (!m_File)
        return traits_type::eof();
    sync();
    if (traits_type::eq_int_type(character, traits_type::eof()))
        return traits_type::not_eof(character);
    return sputc(traits_type::to_char_type(character));
}

CFileStreamBuf::int_type CFileStreamBuf::underflow() {
    const std::size_t count = m_File ? std::fread(m_Buffer.data(), 1, m_Buffer.size(), m_File.get()) : 0;
    if (count == 0)
        return traits_type::eof();
    setg(m_Buffer.data(), m_Buffer.data(), m_Buffer.data() + count);
    return traits_type::to_int_type(m_Buffer.front());
}

int CFileStreamBuf::sync() {
    if (m_File)
        WriteBuffer(*m_File);
    return 0;
}

void CFileStreamBuf::WriteBuffer(std::FILE& file) {
    const std::size_t count = pptr() - pbase();
    // Emptied first: a second attempt would repeat the bytes that did get through. A closed file has no
    // room at all, so that writing to it fails.
    setp(pbase(), m_File ? epptr() : pbase());
    if (count == 0)
        return;
    if (std::fwrite(pbase(), count, 1, &file) != 1)
        throw file_error("fwrite error");
    if (std::fflush(&file) != 0)
        throw file_error("fflush error");
}

CFileStream::CFileStream(const CFileName& path, const char* mode, int bufferSize)
    : std::iostream(nullptr), m_Buffer(path, mode, bufferSize) {
    rdbuf(&m_Buffer);
    if (!m_Buffer.IsOpen())
        setstate(failbit);
}

CFileStream::~CFileStream() {
    try {
        m_Buffer.Close();
    } catch (const file_error&) {
        // Nobody is left to tell.
    }
}

void CFileStream::Close() {
    // Writing to a file that never opened sets only the fail state.
    const bool lostBytes = bad() || (fail() && !eof());
    try {
        m_Buffer.Close();
    } catch (const file_error&) {
        setstate(badbit);
        throw;
    }
    if (lostBytes)
        throw file_error("fwrite error");
}

}  // namespace osl
