#pragma once

#include <bluetooth/bluetooth.h>

#include "platform/bluetooth.h"

namespace platform::bluez {

/// BlueZ keeps the least significant byte first.
inline bdaddr_t ToBlueZ(BluetoothAddress address) {
    bdaddr_t result{};
    for (std::size_t i = 0; i < sizeof result.b; ++i)
        result.b[i] = static_cast<std::uint8_t>(address >> 8 * i);
    return result;
}

inline BluetoothAddress FromBlueZ(const bdaddr_t& address) {
    BluetoothAddress result = 0;
    for (std::size_t i = 0; i < sizeof address.b; ++i)
        result |= BluetoothAddress{address.b[i]} << 8 * i;
    return result;
}

}  // namespace platform::bluez
