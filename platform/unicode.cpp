#include "platform/unicode.h"

#include <utf8.h>

#include <iterator>

namespace platform {

std::string ToUtf8(std::wstring_view text) {
    std::string utf8;
    for (const wchar_t character : text) {
        const auto code = static_cast<char32_t>(character);
        const bool valid = code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        utf8::append(valid ? code : U'\uFFFD', std::back_inserter(utf8));
    }
    return utf8;
}

std::u16string ToUtf16(std::wstring_view text) {
    return utf8::utf8to16(ToUtf8(text));
}

std::wstring ToWide(std::string_view utf8) {
    const std::u32string codes = utf8::utf8to32(utf8::replace_invalid(utf8));
    return {codes.begin(), codes.end()};
}

}  // namespace platform
