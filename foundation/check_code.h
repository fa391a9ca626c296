#pragma once

// Bluetooth device numbers as hexadecimal text, and the four-digit check code that may follow them.
// Digits are written in upper case.

#include <cstdint>
#include <string>
#include <string_view>

namespace osl {

/// Changes a to z only, whatever the locale.
[[nodiscard]] std::string UpperCase(std::string_view text);

/// One step of CRC-16/CCITT-FALSE: the register after this byte.
[[nodiscard]] std::uint16_t Crc16Update(std::uint16_t crc, std::uint8_t byte);
[[nodiscard]] std::uint16_t Crc16(std::string_view text);

/// The text as it is, then the code of its upper-case form.
[[nodiscard]] std::string AppendCheckCode(std::string_view number);
/// Ignores case. A text of four characters or fewer fails.
[[nodiscard]] bool VerifyCheckCode(std::string_view text);
/// Does not verify, and leaves a text of four characters or fewer alone.
void StripCheckCode(std::string& text);

/// The value as four digits.
[[nodiscard]] std::string AppendHex16(std::uint16_t value);
[[nodiscard]] std::string ByteToHex(std::uint8_t value);
/// -1 for what is no digit.
[[nodiscard]] int HexDigitValue(char digit);
/// Only the last 16 characters count, and they are not checked: what is no digit counts as -1 in its place.
[[nodiscard]] std::uint64_t HexToUInt64(std::string_view text);
/// -1 unless the text has exactly four characters.
[[nodiscard]] int HexToUInt16(std::string_view text);
[[nodiscard]] std::uint8_t HighByte(std::uint32_t value);

}  // namespace osl
