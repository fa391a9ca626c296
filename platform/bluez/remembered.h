#pragma once

#include <bluetooth/bluetooth.h>

#include <chrono>
#include <vector>

#include "platform/bluetooth.h"

namespace platform::bluez {

/// What bluetoothd keeps about the devices of one radio: those that are paired, bonded, trusted or connected,
/// with the names that it stores. Asks over the system bus, and gives up after `limit`. Throws
/// std::runtime_error, whose text says why, when the service cannot be asked or does not answer.
std::vector<BluetoothPeer> RememberedDevices(const bdaddr_t& radio, std::chrono::milliseconds limit);

}  // namespace platform::bluez
