#include "links/handheld/device_number.h"

#include <algorithm>

#include "foundation/check_code.h"
#include "foundation/log.h"
#include "platform/report.h"

namespace ubt {
namespace {

using platform::BluetoothAddress;

constexpr std::size_t kGroupSize = 4;

}  // namespace

std::string SocketDeviceNumber(BluetoothAddress address) {
    std::string number;
    for (int shift = 40; shift >= 0; shift -= 8)
        number += osl::ByteToHex(static_cast<std::uint8_t>(address >> shift));
    return number;
}

std::optional<BluetoothAddress> ParseSocketDeviceNumber(std::string_view number) {
    const auto isDigit = [](char character) { return osl::HexDigitValue(character) >= 0; };
    if (number.size() != kAddressDigits || !std::ranges::all_of(number, isDigit))
        return {};
    return osl::HexToUInt64(number);
}

std::string CsrDeviceNumber(BluetoothAddress address) {
    const std::string digits = SocketDeviceNumber(address);
    return GroupDeviceNumber(
        osl::AppendCheckCode(digits.substr(6) + digits.substr(4, 2) + digits.substr(0, 4)));
}

std::optional<BluetoothAddress> ParseCsrDeviceNumber(std::string_view number) {
    const std::string digits = NormaliseDeviceNumber(number);
    if (digits.size() != kAddressDigits)
        return {};
    return ParseSocketDeviceNumber(digits.substr(8) + digits.substr(6, 2) + digits.substr(0, 6));
}

std::string RemoveBlanks(std::string_view text) {
    std::string result(text);
    std::erase(result, ' ');
    return result;
}

std::string GroupDeviceNumber(std::string_view text) {
    std::string result;
    for (std::size_t start = 0; start < text.size(); start += kGroupSize)
        result.append(start ? " " : "").append(text.substr(start, kGroupSize));
    return result;
}

std::string NormaliseDeviceNumber(std::string_view number) {
    std::string result = osl::UpperCase(RemoveBlanks(number));
    osl::StripCheckCode(result);
    return result;
}

void ReportBadDeviceNumber(const std::string& number) {
    if (!number.empty())
        platform::ReportError("calling the handheld", '"' + number + "\" is no device number of this link");
}

void LogDeviceList(const std::list<CDeviceNumber>& devices) {
    osl::LogMessage("Found %d bluetooth device(s)", static_cast<int>(devices.size()));
    int count = 0;
    for (const CDeviceNumber& device : devices) {
        osl::LogMessage("Device %d", ++count);
        osl::LogMessage("Friendly Name: %s", device.FriendlyName.c_str());
        osl::LogMessage("MAC Address: %s", device.Number.c_str());
    }
}

}  // namespace ubt
