#include "links/handheld/usb_transport.h"

namespace ubt {

CUSBTransport::CUSBTransport(CTransportSink& connection, std::string adapterName)
    : m_Connection(connection), m_AdapterName(std::move(adapterName)) {
    m_Device.SetEventCallback([this](ByteView packet) { OnEventData(packet); });
    m_Device.SetAclCallback([this](ByteView packet) { OnAclData(packet); });
    m_Device.SetLossCallback([this] { m_Connection.OnTransportLost(); });
}

std::size_t CUSBTransport::Send(CHANNEL channel, ByteView packet) {
    if (channel == CHANNEL_HCI)
        return m_Device.SendCommand(packet);
    return channel == CHANNEL_ACL ? m_Device.WriteAcl(packet) : 0;
}

}  // namespace ubt
