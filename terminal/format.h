#pragma once

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <string>

#include "terminal/translator.h"

namespace Telepad {

/// Translates a printf-style format and fills it in. %s takes wide text; no locale plays a part.
template <typename... Arguments>
std::wstring Format(std::wstring_view format, const Arguments&... arguments) {
    return fmt::sprintf(Translate(format), arguments...);
}

}  // namespace Telepad
