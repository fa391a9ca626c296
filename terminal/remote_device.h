#pragma once

// What the controller has to tell a remote device before it opens it. A device implements one of these
// beside CDevice, so that the controller needs to know nothing of the links.

#include <list>
#include <string>

namespace ubt {

/// A handheld within reach.
struct CDeviceNumber {
    std::string Number;
    /// UTF-8; empty when the link cannot learn it.
    std::string FriendlyName;

    bool operator==(const CDeviceNumber&) const = default;
};

}  // namespace ubt

namespace Telepad {

/// A device that calls its peer.
class CBluetoothDevice {
public:
    virtual ~CBluetoothDevice() = default;

    /// Takes effect at the next Open.
    virtual void SetDeviceNumber(const std::string& number) = 0;
    /// Searches, which takes seconds and drops the connection until the next Open. Empty while closed.
    virtual std::list<ubt::CDeviceNumber> ListDevices() = 0;
};

/// A device that waits for its peer's call.
class CNetworkDevice {
public:
    virtual ~CNetworkDevice() = default;

    /// Takes effect at the next Open.
    virtual void SetPort(const std::string& port) = 0;
};

}  // namespace Telepad
