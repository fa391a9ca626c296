#pragma once

// A handheld's address as text. Each link has a form of its own, and reads no other.

#include <optional>
#include <string_view>

#include "platform/bluetooth.h"
#include "terminal/remote_device.h"

namespace ubt {

inline constexpr std::size_t kAddressDigits = 12;

/// "0011223344AB": NAP, UAP, LAP.
[[nodiscard]] std::string SocketDeviceNumber(platform::BluetoothAddress address);
/// Empty unless the text is twelve hexadecimal digits.
[[nodiscard]] std::optional<platform::BluetoothAddress> ParseSocketDeviceNumber(std::string_view number);

/// "3344 AB22 0011" and a fourth group: LAP, UAP, NAP, check code.
[[nodiscard]] std::string CsrDeviceNumber(platform::BluetoothAddress address);
/// Empty unless twelve hexadecimal digits are left of the normalised text.
[[nodiscard]] std::optional<platform::BluetoothAddress> ParseCsrDeviceNumber(std::string_view number);

[[nodiscard]] std::string RemoveBlanks(std::string_view text);
/// Puts a blank between groups of four characters.
[[nodiscard]] std::string GroupDeviceNumber(std::string_view text);
/// In upper case, without blanks and without the check code, which is not verified.
[[nodiscard]] std::string NormaliseDeviceNumber(std::string_view number);

/// Tells the user why nobody is called. No number at all is no mistake: the host opens a link to search.
void ReportBadDeviceNumber(const std::string& number);
/// Writes to the diagnostic log.
void LogDeviceList(const std::list<CDeviceNumber>& devices);

}  // namespace ubt
