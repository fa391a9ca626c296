#pragma once

#include <functional>

namespace support {

/// Runs the message loop until `done` holds. Returns false when it still does not after half a minute.
/// `done` may also watch what another thread changes.
[[nodiscard]] bool PumpUntil(const std::function<bool()>& done);

}  // namespace support
