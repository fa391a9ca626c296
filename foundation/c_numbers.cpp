#include "foundation/c_numbers.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace osl {
namespace {

locale_t CLocale() {
    static const locale_t kLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return kLocale;
}

}  // namespace

std::optional<int> ScanInt(const std::string& text) {
    char* end = nullptr;
    const long long value = strtoll_l(text.c_str(), &end, 10, CLocale());
    if (end == text.c_str() || !std::in_range<int>(value))
        return std::nullopt;
    return static_cast<int>(value);
}

long long ScanLongLong(const std::string& text, int radix) {
    return strtoll_l(text.c_str(), nullptr, radix, CLocale());
}

std::optional<float> ScanFloat(const std::string& text) {
    char* end = nullptr;
    const float value = strtof_l(text.c_str(), &end, CLocale());
    if (end == text.c_str())
        return std::nullopt;
    return value;
}

std::optional<double> ScanDouble(const std::string& text) {
    const locale_t locale = CLocale();
    errno = 0;
    const double value = strtod_l(text.c_str(), nullptr, locale);
    // Below the normal range the result is still the nearest double, and the writer writes such numbers.
    if (errno == ERANGE && std::isinf(value))
        return std::nullopt;
    return value;
}

}  // namespace osl
