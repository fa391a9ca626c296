#pragma once

#include <mutex>
#include <string_view>
#include <thread>

#include "links/handheld/hci.h"
#include "links/handheld/voice.h"
#include "platform/usb_adapter.h"

namespace ubt {

/// "vid:pid" in hexadecimal names an adapter. Any other text stands for the first one of CSR's.
[[nodiscard]] platform::UsbId ParseAdapterName(std::string_view name);

/// An open adapter and the threads that read it. Opening, StopThreads and the voice channel belong to one
/// thread at a time; commands and ACL data may each have another, and any may call Abort.
class CUsbDevice {
public:
    /// Called on a reader's thread with one whole packet.
    using Callback = std::function<void(ByteView packet)>;

    ~CUsbDevice() { StopThreads(); }

    // Set before opening.
    void SetEventCallback(Callback callback) { m_OnEvent = std::move(callback); }
    void SetAclCallback(Callback callback) { m_OnAcl = std::move(callback); }
    void SetScoCallback(Callback callback) { m_OnSco = std::move(callback); }
    /// Called once when the adapter is closed by a failure, on the thread that met it.
    void SetLossCallback(std::function<void()> callback) { m_OnLoss = std::move(callback); }

    // Both close first, and start the event reader and the ACL reader.
    bool Open(std::string_view adapterName);
    /// For a device file that is open already. The caller keeps its descriptor.
    bool OpenHandle(int descriptor);
    [[nodiscard]] bool IsOpen() const { return CurrentHandle() != nullptr; }
    /// Ends every transfer and closes, without waiting for the readers.
    void Abort();
    void StopThreads();

    // The bytes sent: all, or 0. A failure closes the adapter.
    std::size_t SendCommand(ByteView command) { return Write(platform::UsbChannel::Hci, command); }
    std::size_t WriteAcl(ByteView packet) { return Write(platform::UsbChannel::Acl, packet); }

    /// Does nothing above 48000 Hz; 0 switches the voice channel off.
    void SetScoSampleRate(unsigned rateHz);
    /// Takes a second. Does nothing for an index above 5.
    void ConfigureSco(int rateIndex);
    /// See CScoPacker::Add. Returns how many bytes went out, in whole packets.
    std::size_t SendSco(ByteView bytes);
    /// The voice channel's next bytes, for a caller that has set no callback.
    Bytes ReadSco();

private:
    /// One opening. Those who use the adapter share it, so that it is not closed under a transfer.
    struct HANDLE {
        std::unique_ptr<platform::UsbAdapter> Adapter;
        std::stop_source Stop;
    };

    bool Adopt(std::unique_ptr<platform::UsbAdapter> adapter);
    [[nodiscard]] std::shared_ptr<HANDLE> CurrentHandle() const;
    /// False when that one was closed already.
    bool CloseDeviceHandle(HANDLE& handle);
    void Lose(HANDLE& handle);
    std::size_t Write(platform::UsbChannel channel, ByteView bytes);
    std::jthread StartReader(platform::UsbChannel channel, CPacketAssembler assembler,
                             const Callback& callback);
    void ReadVoice(HANDLE& handle, std::size_t packetSize, const std::stop_token& reconfigured);

    Callback m_OnEvent;
    Callback m_OnAcl;
    Callback m_OnSco;
    std::function<void()> m_OnLoss;

    mutable std::mutex m_HandleLock;
    std::shared_ptr<HANDLE> m_Handle;
    CScoPacker m_ScoPacker{0};

    std::jthread m_EventReader;
    std::jthread m_AclReader;
    std::jthread m_ScoReader;
};

}  // namespace ubt
