#pragma once

#include "links/handheld/bytes.h"
#include "terminal/remote_device.h"

namespace ubt {

/// A link's owner. All three are called on threads of the link.
class CConnectionSink {
public:
    virtual ~CConnectionSink() = default;

    /// One whole message, valid during the call. It may wait, which holds the handheld back; the owner ends
    /// that wait before it calls Close or ListDevices.
    virtual void OnReceive(ByteView message) = 0;
    // These two neither wait nor call the link. Close and ListDevices do not cause them.
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
};

/// A Bluetooth link to one handheld. Send may be called on any thread, the rest on the host's.
class CConnection {
public:
    virtual ~CConnection() = default;

    /// False when the PC lacks what this kind of link needs; nothing but Close may follow then.
    virtual bool Open(CConnectionSink& sink, const std::string& adapterName) = 0;
    /// Drops the connection and searches, which takes seconds.
    virtual std::list<CDeviceNumber> ListDevices() = 0;
    /// Returns at once; the link calls the handheld, and again whenever it is lost. A number that is not in
    /// this link's form calls nobody.
    virtual void Connect(const std::string& deviceNumber) = 0;
    /// Ends every wait, a Send's too, and the link's threads.
    virtual void Close() = 0;
    /// Waits until the message is on its way. It is lost when there is no connection, or that ends first.
    virtual void Send(ByteView message) = 0;
    /// The owner calls it last.
    virtual void BeforeDelete() {}
};

}  // namespace ubt
