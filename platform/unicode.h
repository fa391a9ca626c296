#pragma once

// Wide text holds code points, narrow text is UTF-8. UTF-16 exists only in files and on the wire.
// No conversion fails: what is not valid in its encoding becomes U+FFFD.

#include <string>
#include <string_view>

namespace platform {

std::string ToUtf8(std::wstring_view text);
std::u16string ToUtf16(std::wstring_view text);
std::wstring ToWide(std::string_view utf8);

}  // namespace platform
