#include "foundation/sync.h"
#include "links/handheld/usb_device.h"
#include "platform/report.h"

namespace ubt {
namespace {

using platform::UsbChannel;

constexpr std::uint32_t kSettleMs = 1000;
constexpr std::uint32_t kSilencePauseMs = 100;

}  // namespace

void CUsbDevice::SetScoSampleRate(unsigned rateHz) {
    if (const auto index = ScoRateIndex(rateHz))
        ConfigureSco(*index);
}

void CUsbDevice::ConfigureSco(int rateIndex) {
    const auto handle = CurrentHandle();
    const auto packetSize = ScoPacketSize(rateIndex);
    if (!handle || !packetSize)
        return;
    m_ScoReader = {};
    osl::Pause(kSettleMs, handle->Stop.get_token());
    const std::size_t size = handle->Adapter->SelectVoiceSetting(rateIndex) ? *packetSize : 0;
    m_ScoPacker = CScoPacker(size);
    if (size == 0 || !m_OnSco)
        return;
    m_ScoReader = std::jthread([this, handle, size](const std::stop_token& reconfigured) {
        platform::RunReporting("reading the voice channel", [&] { ReadVoice(*handle, size, reconfigured); });
    });
}

std::size_t CUsbDevice::SendSco(ByteView bytes) {
    const Bytes packets = IsOpen() ? m_ScoPacker.Add(bytes) : Bytes();
    return packets.empty() ? 0 : Write(UsbChannel::Sco, packets);
}

Bytes CUsbDevice::ReadSco() {
    const auto handle = CurrentHandle();
    return handle ? handle->Adapter->Read(UsbChannel::Sco, handle->Stop.get_token()).value_or(Bytes())
                  : Bytes();
}

void CUsbDevice::ReadVoice(HANDLE& handle, std::size_t packetSize, const std::stop_token& reconfigured) {
    std::stop_source stop;
    const auto end = [&] { stop.request_stop(); };
    const std::stop_callback onAbort(handle.Stop.get_token(), end);
    const std::stop_callback onReconfigure(reconfigured, end);
    CScoAssembler assembler(packetSize);
    while (!stop.stop_requested()) {
        const auto bytes = handle.Adapter->Read(UsbChannel::Sco, stop.get_token());
        if (!bytes)
            return;
        assembler.Feed(*bytes, m_OnSco);
        if (bytes->empty())
            osl::Pause(kSilencePauseMs, stop.get_token());
    }
}

}  // namespace ubt
