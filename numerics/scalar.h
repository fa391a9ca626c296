#pragma once

#include <algorithm>

namespace nmk {

constexpr double IntToDouble(int value) {
    return value;
}

constexpr void Clamp(int& value, int lo, int hi) {
    value = std::min(std::max(value, lo), hi);
}

}  // namespace nmk
