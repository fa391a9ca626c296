#pragma once

#include <cstddef>
#include <string_view>

namespace osl::base64 {

inline constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kPad = '=';
inline constexpr std::size_t kGroupBytes = 3;
inline constexpr std::size_t kGroupCharacters = 4;

}  // namespace osl::base64
