#include "engine/notation.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cmath>

namespace vft {

double LogMARToDecimal(double logMAR) {
    return std::pow(10.0, -logMAR);
}

double DecimalToLogMAR(double decimalAcuity) {
    return -std::log10(decimalAcuity);
}

std::wstring FormatNumber(double value, std::wstring_view format) {
    return fmt::sprintf(format, double{static_cast<float>(value)});
}

std::wstring FormatLevel(double decimalAcuity, LEVEL_FORMAT format) {
    switch (format) {
    case LF_LOGMAR: {
        std::wstring text = FormatNumber(DecimalToLogMAR(decimalAcuity), L"%0.1f");
        return text == L"-0.0" ? L"0.0" : text;
    }
    case LF_IMPERIAL:
        return FormatNumber(20 / decimalAcuity, L"20 / %0.0f");
    case LF_METRIC:
        return FormatNumber(6 / decimalAcuity, 6 / decimalAcuity < 10 ? L"6 / %0.1f" : L"6 / %0.0f");
    default:
        return FormatNumber(decimalAcuity, L"%0.2f");
    }
}

std::wstring FormatLogMARLevel(double logMAR, LEVEL_FORMAT format) {
    return FormatLevel(LogMARToDecimal(logMAR), format);
}

std::wstring FormatPercent(double fraction) {
    return fmt::sprintf(L"%.0f%%", fraction * 100);
}

std::wstring FormatDegrees(double degrees) {
    return fmt::sprintf(L"%.1f°", degrees);
}

}  // namespace vft
