#pragma once

// Reads the number at the start of a text as the C library does in the "C" locale, whichever locale the
// host has set: white space before it is skipped, and whatever follows it is ignored.

#include <optional>
#include <string>

namespace osl {

/// Empty when there is no number, or one that an int cannot hold.
std::optional<int> ScanInt(const std::string& text);
/// 0 when there is no number; one that is too large gives the nearest limit.
long long ScanLongLong(const std::string& text, int radix);
/// Empty when there is no number.
std::optional<float> ScanFloat(const std::string& text);
/// 0 when there is no number; empty when it is beyond the largest double. One too small for a double gives
/// the nearest, perhaps 0.
std::optional<double> ScanDouble(const std::string& text);

}  // namespace osl
