#pragma once

#include <exception>
#include <string_view>

namespace platform {

/// Writes one line to the standard error stream: for a failure that has no caller to be raised to.
void ReportError(std::string_view activity, std::string_view reason) noexcept;

/// Runs `action`, and reports what it throws. Returns whether it ran to its end.
template <typename Action>
bool RunReporting(std::string_view activity, Action&& action) noexcept {
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        ReportError(activity, error.what());
    } catch (...) {
        ReportError(activity, "unknown error");
    }
    return false;
}

}  // namespace platform
