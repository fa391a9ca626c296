#include "foundation/check_code.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace osl {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::size_t kCodeDigits = 4;

char ToUpper(char character) {
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

std::string CheckCodeOf(std::string_view number) {
    return AppendHex16(Crc16(UpperCase(number)));
}

}  // namespace

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), ToUpper);
    return upper;
}

std::uint16_t Crc16Update(std::uint16_t crc, std::uint8_t byte) {
    unsigned bits = (crc >> 8 | crc << 8) ^ byte;
    bits ^= (bits & 0xFF) >> 4;
    bits ^= bits << 12;
    bits ^= (bits & 0xFF) << 5;
    return static_cast<std::uint16_t>(bits);
}

std::uint16_t Crc16(std::string_view text) {
    return std::accumulate(text.begin(), text.end(), std::uint16_t{0xFFFF}, Crc16Update);
}

std::string AppendCheckCode(std::string_view number) {
    return std::string(number) + CheckCodeOf(number);
}

bool VerifyCheckCode(std::string_view text) {
    if (text.size() <= kCodeDigits)
        return false;
    const std::size_t split = text.size() - kCodeDigits;
    return std::ranges::equal(text.substr(split), CheckCodeOf(text.substr(0, split)), {}, ToUpper);
}

void StripCheckCode(std::string& text) {
    if (text.size() > kCodeDigits)
        text.resize(text.size() - kCodeDigits);
}

std::string AppendHex16(std::uint16_t value) {
    return fmt::format("{:04X}", value);
}

std::string ByteToHex(std::uint8_t value) {
    return fmt::format("{:02X}", value);
}

int HexDigitValue(char digit) {
    const std::size_t value = kHexDigits.find(ToUpper(digit));
    return value == std::string_view::npos ? -1 : static_cast<int>(value);
}

std::uint64_t HexToUInt64(std::string_view text) {
    std::uint64_t value = 0;
    for (const char digit : text)
        value = value * 16 + HexDigitValue(digit);
    return value;
}

int HexToUInt16(std::string_view text) {
    return text.size() == kCodeDigits ? static_cast<std::uint16_t>(HexToUInt64(text)) : -1;
}

std::uint8_t HighByte(std::uint32_t value) {
    return static_cast<std::uint8_t>(value >> 24);
}

}  // namespace osl
