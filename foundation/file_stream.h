#pragma once

#include <concepts>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/errors.h"
#include "platform/unicode.h"

namespace osl {

/// A file's name as the system takes it. Wide names become UTF-8 whatever the locale, which
/// std::filesystem::path does not promise.
class CFileName {
public:
    CFileName(const std::filesystem::path& path) : m_Name(path.native()) {}
    template <std::convertible_to<std::string_view> Text>
    CFileName(const Text& name) : m_Name(name) {}
    template <std::convertible_to<std::wstring_view> Text>
    CFileName(const Text& name) : m_Name(platform::ToUtf8(name)) {}

    [[nodiscard]] const std::string& Native() const { return m_Name; }

private:
    std::string m_Name;
};

/// For reading or for writing, never both, and without seeking. A failed write throws file_error.
class CFileStreamBuf : public std::streambuf {
public:
    /// The mode is fopen's. Child processes do not inherit the file.
    CFileStreamBuf(const CFileName& path, const char* mode, int bufferSize);

    [[nodiscard]] bool IsOpen() const { return m_File != nullptr; }
    /// Writes what is buffered and closes the file; it is closed even when this throws.
    void Close();

protected:
    int_type overflow(int_type character) override;
    int_type underflow() override;
    int sync() override;

private:
    struct FILE_CLOSER {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void WriteBuffer(std::FILE& file);

    std::unique_ptr<std::FILE, FILE_CLOSER> m_File;
    std::vector<char> m_Buffer;
};

/// Starts in the fail state when the file does not open, and goes bad when a write fails.
class CFileStream : public std::iostream {
public:
    CFileStream(const CFileName& path, const char* mode, int bufferSize);
    /// Flushes and closes, but cannot report a failure: a writer calls Close.
    ~CFileStream() override;

    /// Throws file_error unless all that was written has reached the file, which is closed either way.
    void Close();

private:
    CFileStreamBuf m_Buffer;
};

}  // namespace osl
