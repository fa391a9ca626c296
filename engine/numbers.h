#pragma once

#include <string_view>

namespace vft {

/// Cuts toward zero. Stops at plus or minus a million and gives 0 for NaN, so that no setting, however
/// absurd, can overflow the pixel arithmetic that follows.
int Truncate(double value);
/// Halves go away from zero. Limited as Truncate is.
int Round(double value);

bool IsPositive(double value);
/// Returns the value if it is finite and positive; otherwise throws invalid_setting_error with the name.
double RequirePositive(double value, std::string_view name);

/// From 0 to `count` - 1, differently in every run: a patient must not be able to learn the sequence.
int RandomBelow(int count);

}  // namespace vft
