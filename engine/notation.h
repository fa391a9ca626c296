#pragma once

// Acuity is decimal throughout: 1.0 is 6/6, and a larger number is a smaller letter.

#include <string>

#include "engine/setting_enums.h"

namespace vft {

double LogMARToDecimal(double logMAR);
double DecimalToLogMAR(double decimalAcuity);

/// Applies a printf-style format to the value, rounded to single precision.
std::wstring FormatNumber(double value, std::wstring_view format);
/// An unknown notation is taken as decimal.
std::wstring FormatLevel(double decimalAcuity, LEVEL_FORMAT format);
std::wstring FormatLogMARLevel(double logMAR, LEVEL_FORMAT format);
std::wstring FormatPercent(double fraction);
std::wstring FormatDegrees(double degrees);

}  // namespace vft
