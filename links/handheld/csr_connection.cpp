#include "links/handheld/csr_connection.h"

#include "links/handheld/device_number.h"
#include "links/handheld/errors.h"
#include "platform/report.h"

namespace ubt {
namespace {

constexpr std::chrono::seconds kRestartPause(2);
/// For an adapter that falls silent. The inquiry itself takes 7.68 seconds.
constexpr std::chrono::seconds kDiscoveryLimit(20);

}  // namespace

template <typename Action, typename... Arguments>
void CCSRConnection::Drive(Action action, Arguments... arguments) {
    const std::lock_guard lock(m_Lock);
    std::invoke(action, *m_Machine, arguments...);
    m_Changed.notify_all();
}

bool CCSRConnection::Open(CConnectionSink& sink, const std::string& adapterName) {
    m_Sink = &sink;
    m_Machine.emplace(sink);
    m_Transport = std::make_unique<CUSBTransport>(static_cast<CTransportSink&>(*this), adapterName);
    if (!m_Transport->Open())
        return false;
    if (!Start())
        throw bluetooth_error("no thread for the Bluetooth adapter");
    return true;
}

void CCSRConnection::Connect(const std::string& deviceNumber) {
    if (const auto address = ParseCsrDeviceNumber(deviceNumber))
        Drive(&CHciMachine::Connect, *address);
    else
        ReportBadDeviceNumber(deviceNumber);
}

void CCSRConnection::Close() {
    if (!m_Transport)
        return;
    Drive(&CHciMachine::Stop);
    Terminate();
    m_Transport->Abort();
    const std::lock_guard lock(m_SendLock);
    m_Transport.reset();
}

std::list<CDeviceNumber> CCSRConnection::ListDevices() {
    Drive(&CHciMachine::Discover);
    std::unique_lock lock(m_Lock);
    if (!m_Changed.wait_for(lock, kDiscoveryLimit, [&] { return m_Machine->IsInquiryComplete(); }))
        m_Machine->Stop();
    if (m_Machine->State() != HCI_STATE_INQUIRY)
        platform::ReportError("searching for handhelds", "the adapter did not finish");
    std::list<CDeviceNumber> devices;
    for (const platform::BluetoothAddress address : m_Machine->InquiryResults())
        devices.push_back({CsrDeviceNumber(address), ""});
    return devices;
}

void CCSRConnection::Send(ByteView message) {
    const std::lock_guard sendLock(m_SendLock);
    std::unique_lock lock(m_Lock);
    const auto connection = m_Machine->Connection();
    const auto isLost = [&] { return !connection || m_Machine->Connection() != connection; };
    while (!message.empty()) {
        m_Changed.wait(lock, [&] { return isLost() || m_Machine->Credits() > 0; });
        if (isLost())
            return;
        const Bytes packet = m_Machine->TakePiece(message);
        lock.unlock();
        if (m_Transport->Send(CHANNEL_ACL, packet) == 0)
            return;
        lock.lock();
    }
}

void CCSRConnection::OnTransportData(CHANNEL channel, ByteView packet) {
    if (channel == CHANNEL_HCI)
        Drive(&CHciMachine::OnEvent, packet);
    else
        OnAclPacket(packet);
}

void CCSRConnection::OnAclPacket(ByteView packet) {
    std::unique_lock lock(m_Lock);
    // The greeting can overtake the event that gives its handle, which comes on another endpoint.
    m_Changed.wait(lock, [&] { return m_Machine->State() != HCI_STATE_CREATE_CONNECTION; });
    const auto message = m_Machine->MessageIn(packet);
    if (!message)
        return;
    const auto connection = m_Machine->Connection();
    lock.unlock();
    m_Sink->OnReceive(*message);
    lock.lock();
    // Had the loss overtaken this message, the sink would take it for the first of the next connection.
    if (m_Machine->Connection() != connection)
        m_Sink->OnDisconnected();
}

void CCSRConnection::OnTransportLost() {
    Drive(&CHciMachine::Fail);
}

int CCSRConnection::Run() {
    const std::stop_token stop = StopToken();
    std::unique_lock lock(m_Lock);
    while (m_Changed.wait(lock, stop, [&] { return m_Machine->HasCommand() || m_Machine->IsPausing(); })) {
        if (m_Machine->IsPausing()) {
            // Close stops the machine first, so it ends the pause too.
            if (!m_Changed.wait_for(lock, kRestartPause, [&] { return !m_Machine->IsPausing(); }))
                m_Machine->Start();
            continue;
        }
        const Bytes command = m_Machine->TakeCommand();
        lock.unlock();
        if (!SendCommand(command))
            OnTransportLost();
        lock.lock();
    }
    return 0;
}

bool CCSRConnection::SendCommand(ByteView command) {
    bool sent = false;
    platform::RunReporting("commanding the Bluetooth adapter", [&] {
        if (!m_Transport->EnsureOpen())
            return;
        const std::stop_callback onClose(StopToken(), [&] { m_Transport->Abort(); });
        sent = m_Transport->Send(CHANNEL_HCI, command) != 0;
    });
    return sent;
}

}  // namespace ubt
