#pragma once

#include <string_view>

#include "platform/canvas.h"

namespace support {

/// Whether the terminal's screen shows exactly these pixels of text somewhere, plain or highlighted.
bool ShowsText(const platform::Canvas& screen, std::wstring_view text);

/// Whether `part` occurs in `picture`, colour for colour.
bool Contains(const platform::Canvas& picture, const platform::Canvas& part);

}  // namespace support
