#pragma once

// The system's Bluetooth stack. Every wait that takes a stop token ends when a stop is requested.

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

namespace platform {

/// 48 bits: NAP, UAP and LAP, from the most significant down.
using BluetoothAddress = std::uint64_t;

struct BluetoothPeer {
    BluetoothAddress address = 0;
    /// UTF-8; empty when the peer did not tell.
    std::string name;
};

/// A connection, which ends with the object. One thread may read while another writes.
class RfcommStream {
public:
    virtual ~RfcommStream() = default;

    /// Waits for at least one byte, and returns the count: 0 when the connection is over, or on a stop.
    virtual std::size_t Read(std::span<std::uint8_t> buffer, const std::stop_token& stop) = 0;
    /// Waits until at least one byte is taken, and returns the count as Read does.
    virtual std::size_t Write(std::span<const std::uint8_t> bytes, const std::stop_token& stop) = 0;
};

/// The PC's first radio. A fault on the PC's side throws std::system_error.
class BluetoothRadio {
public:
    virtual ~BluetoothRadio() = default;

    /// Calls the first RFCOMM service that the peer publishes. Null when it does not answer, or on a stop.
    virtual std::unique_ptr<RfcommStream> Connect(BluetoothAddress peer, const std::stop_token& stop) = 0;
    /// Listens for discoverable devices for `duration` times 1.28 seconds.
    virtual void Inquire(int duration) = 0;
    /// Those that answered the last inquiry. Asks for the names that are still missing, which takes seconds.
    virtual std::vector<BluetoothPeer> Peers() = 0;
    /// The devices that the system's Bluetooth service keeps for this radio, in reach or not: paired, bonded,
    /// trusted or connected ones, with the names that it stores. Takes a few seconds at most. Throws
    /// std::runtime_error, saying why, when the service is not running, may not be asked, or does not answer.
    virtual std::vector<BluetoothPeer> Remembered() = 0;
};

/// Null when no radio is switched on. Throws std::system_error when the system has no socket to give.
std::unique_ptr<BluetoothRadio> OpenBluetoothRadio();

}  // namespace platform
