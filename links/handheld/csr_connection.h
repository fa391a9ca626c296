#pragma once

#include "foundation/thread.h"
#include "links/handheld/hci_machine.h"
#include "links/handheld/usb_transport.h"

namespace ubt {

/// The link that drives a CSR USB adapter itself. The transport's readers feed the machine; this object's
/// thread sends the machine's commands, sits out its pauses and opens an adapter again that was lost.
class CCSRConnection final : public CConnection, private CTransportSink, private osl::CThread {
public:
    ~CCSRConnection() override { Close(); }

    bool Open(CConnectionSink& sink, const std::string& adapterName) override;
    /// Ends early, with what it has found, when the adapter fails.
    std::list<CDeviceNumber> ListDevices() override;
    void Connect(const std::string& deviceNumber) override;
    void Close() override;
    void Send(ByteView message) override;

private:
    void OnTransportData(CHANNEL channel, ByteView packet) override;
    void OnTransportLost() override;
    void OnAclPacket(ByteView packet);

    int Run() override;
    bool SendCommand(ByteView command);
    /// Calls the machine under the lock, and wakes whoever waits for it.
    template <typename Action, typename... Arguments>
    void Drive(Action action, Arguments... arguments);

    CConnectionSink* m_Sink = nullptr;
    std::mutex m_Lock;
    std::condition_variable_any m_Changed;
    std::optional<CHciMachine> m_Machine;

    /// Held for a whole message, and taken before m_Lock.
    std::mutex m_SendLock;
    std::unique_ptr<CUSBTransport> m_Transport;
};

}  // namespace ubt
