// Opening, commands, events and ACL data. The voice channel is in usb_device_voice.cpp.

#include "links/handheld/usb_device.h"

#include <charconv>

#include "foundation/sync.h"
#include "platform/report.h"

namespace ubt {
namespace {

using platform::UsbChannel;

constexpr std::uint16_t kCsrVendor = 0x0A12;
constexpr std::uint32_t kFailedReadPauseMs = 100;
/// After this many in a row the adapter counts as lost.
constexpr int kMaxFailedReads = 20;

std::optional<std::uint16_t> ParseHex16(std::string_view text) {
    std::uint16_t value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value, 16);
    return error == std::errc() && end == text.end() ? std::optional(value) : std::nullopt;
}

/// Returns on a stop, and when the adapter is of no more use.
void ReadPackets(platform::UsbAdapter& adapter, UsbChannel channel, CPacketAssembler assembler,
                 const CUsbDevice::Callback& callback, const std::stop_token& stop) {
    const auto deliver = [&](ByteView packet) {
        if (callback && !stop.stop_requested())
            callback(packet);
    };
    for (int failures = 0; failures < kMaxFailedReads && !stop.stop_requested();) {
        if (failures > 0)
            adapter.Recover(channel);
        const auto bytes = adapter.Read(channel, stop);
        if (!bytes)
            return;
        assembler.Feed(*bytes, deliver);
        failures = bytes->empty() ? failures + 1 : 0;
        // One empty read is normal: it ends data that filled its last USB packet.
        if (failures > 1)
            osl::Pause(kFailedReadPauseMs, stop);
    }
}

}  // namespace

platform::UsbId ParseAdapterName(std::string_view name) {
    if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) {
        const auto vendor = ParseHex16(name.substr(0, colon));
        const auto product = ParseHex16(name.substr(colon + 1));
        if (vendor && product)
            return {*vendor, product};
    }
    return {kCsrVendor, std::nullopt};
}

bool CUsbDevice::Open(std::string_view adapterName) {
    StopThreads();
    return Adopt(platform::OpenUsbAdapter(ParseAdapterName(adapterName)));
}

bool CUsbDevice::OpenHandle(int descriptor) {
    StopThreads();
    return Adopt(platform::OpenUsbAdapter(descriptor));
}

bool CUsbDevice::Adopt(std::unique_ptr<platform::UsbAdapter> adapter) {
    if (!adapter)
        return false;
    const std::lock_guard lock(m_HandleLock);
    m_Handle = std::make_shared<HANDLE>();
    m_Handle->Adapter = std::move(adapter);
    m_ScoPacker = CScoPacker(0);
    m_EventReader = StartReader(UsbChannel::Hci, CPacketAssembler::ForEvents(), m_OnEvent);
    m_AclReader = StartReader(UsbChannel::Acl, CPacketAssembler::ForAcl(), m_OnAcl);
    return true;
}

std::jthread CUsbDevice::StartReader(UsbChannel channel, CPacketAssembler assembler,
                                     const Callback& callback) {
    return std::jthread([this, handle = m_Handle, channel, assembler = std::move(assembler), callback] {
        platform::RunReporting("reading the Bluetooth adapter", [&] {
            ReadPackets(*handle->Adapter, channel, assembler, callback, handle->Stop.get_token());
        });
        Lose(*handle);
    });
}

std::shared_ptr<CUsbDevice::HANDLE> CUsbDevice::CurrentHandle() const {
    const std::lock_guard lock(m_HandleLock);
    return m_Handle;
}

bool CUsbDevice::CloseDeviceHandle(HANDLE& handle) {
    const std::lock_guard lock(m_HandleLock);
    if (m_Handle.get() != &handle)
        return false;
    handle.Stop.request_stop();
    m_Handle.reset();
    return true;
}

void CUsbDevice::Lose(HANDLE& handle) {
    if (CloseDeviceHandle(handle) && m_OnLoss)
        m_OnLoss();
}

void CUsbDevice::Abort() {
    if (const auto handle = CurrentHandle())
        CloseDeviceHandle(*handle);
}

void CUsbDevice::StopThreads() {
    Abort();
    m_EventReader = {};
    m_AclReader = {};
    m_ScoReader = {};
}

std::size_t CUsbDevice::Write(UsbChannel channel, ByteView bytes) {
    const auto handle = CurrentHandle();
    if (!handle)
        return 0;
    if (handle->Adapter->Write(channel, bytes, handle->Stop.get_token()))
        return bytes.size();
    Lose(*handle);
    return 0;
}

}  // namespace ubt
