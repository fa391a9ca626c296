#pragma once

#include "foundation/thread.h"
#include "links/handheld/connection.h"
#include "links/handheld/packet.h"
#include "platform/bluetooth.h"

namespace ubt {

/// The link over the system's Bluetooth stack. Its thread calls the handheld and receives.
class CSocketConnection final : public CConnection, private osl::CThread {
public:
    ~CSocketConnection() override { Terminate(); }

    /// Throws critical_WSA_error.
    bool Open(CConnectionSink& sink, const std::string& adapterName) override;
    /// Throws std::system_error when the radio cannot search.
    std::list<CDeviceNumber> ListDevices() override;
    void Connect(const std::string& deviceNumber) override;
    void Close() override { Terminate(); }
    void Send(ByteView message) override;

    [[nodiscard]] bool HasRadio() const { return m_Radio != nullptr; }
    /// Fills in missing names, and appends the devices that are new.
    static void MergeDeviceNames(std::list<CDeviceNumber>& devices, std::list<CDeviceNumber> found);
    /// Compares the first twelve characters, ignoring case.
    [[nodiscard]] static bool SameDevice(std::string_view first, std::string_view second);

private:
    /// One connection. A sender shares it, so that it is not closed under a write.
    struct SOCKET {
        std::unique_ptr<platform::RfcommStream> Stream;
        std::stop_source HangUp;
    };

    int Run() override;
    std::shared_ptr<SOCKET> ConnectSocket();
    void Receive(SOCKET& socket);
    void OnBytes(ByteView bytes);
    void Disconnect();
    std::shared_ptr<SOCKET> CurrentSocket();
    /// Appends the devices that it finds, and says whether there were any. The first pass of a search asks
    /// the system for those that it remembers and issues the inquiry, whose multiplier counts 1.28 seconds;
    /// the others read only what has come in since.
    bool FindDevices(int timeoutMultiplier, bool firstPass, std::list<CDeviceNumber>& devices);

    CConnectionSink* m_Sink = nullptr;
    std::unique_ptr<platform::BluetoothRadio> m_Radio;
    platform::BluetoothAddress m_Address = 0;
    CPacketReader m_Reader;

    /// Held for a whole frame.
    std::mutex m_SendLock;
    std::mutex m_SocketLock;
    std::shared_ptr<SOCKET> m_Socket;
};

}  // namespace ubt
