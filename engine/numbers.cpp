#include "engine/numbers.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/errors.h"

namespace vft {

int Truncate(double value) {
    constexpr double kLimit = 1e6;
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

int Round(double value) {
    return Truncate(value > 0 ? value + 0.5 : value - 0.5);
}

bool IsPositive(double value) {
    return std::isfinite(value) && value > 0;
}

double RequirePositive(double value, std::string_view name) {
    if (!IsPositive(value))
        throw invalid_setting_error(fmt::format("{} must be a finite, positive number, not {}", name, value));
    return value;
}

int RandomBelow(int count) {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution(0, count - 1)(generator);
}

}  // namespace vft
