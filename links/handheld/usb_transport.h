#pragma once

#include "links/handheld/usb_device.h"

namespace ubt {

enum CHANNEL : int { CHANNEL_HCI = 5, CHANNEL_ACL = 6 };

class CTransportSink {
public:
    virtual ~CTransportSink() = default;

    /// One whole packet, valid during the call. Each channel comes on a thread of its own.
    virtual void OnTransportData(CHANNEL channel, ByteView packet) = 0;
    /// The adapter was pulled or has failed, and is closed.
    virtual void OnTransportLost() = 0;
};

/// The adapter as numbered channels.
class CUSBTransport {
public:
    CUSBTransport(CTransportSink& connection, std::string adapterName);

    bool Open() { return m_Device.Open(m_AdapterName); }
    /// Opens the adapter again if it was lost.
    bool EnsureOpen() { return m_Device.IsOpen() || Open(); }
    /// Closes the adapter, which ends the waits of all senders.
    void Abort() { m_Device.Abort(); }
    /// The bytes sent: all, or 0.
    std::size_t Send(CHANNEL channel, ByteView packet);

private:
    void OnEventData(ByteView packet) { m_Connection.OnTransportData(CHANNEL_HCI, packet); }
    void OnAclData(ByteView packet) { m_Connection.OnTransportData(CHANNEL_ACL, packet); }

    CTransportSink& m_Connection;
    const std::string m_AdapterName;
    CUsbDevice m_Device;
};

}  // namespace ubt
