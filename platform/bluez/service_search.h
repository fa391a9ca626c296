#pragma once

#include <bluetooth/bluetooth.h>

#include <cstdint>
#include <optional>
#include <stop_token>

namespace platform::bluez {

/// The channel of the first RFCOMM service that the peer publishes. Empty when it has none or does not
/// answer, and on a stop.
std::optional<std::uint8_t> FindRfcommChannel(const bdaddr_t& radio, const bdaddr_t& peer,
                                              const std::stop_token& stop);

}  // namespace platform::bluez
