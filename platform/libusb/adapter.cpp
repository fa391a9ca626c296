// The adapter on the endpoints that the Bluetooth standard gives every USB controller.

#include <fcntl.h>
#include <libusb.h>

#include <algorithm>
#include <array>

#include "platform/descriptor.h"
#include "platform/owned.h"
#include "platform/report.h"
#include "platform/usb_adapter.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Context = Owned<libusb_context, libusb_exit>;
using Handle = Owned<libusb_device_handle, libusb_close>;

constexpr int kDataInterface = 0;
constexpr int kVoiceInterface = 1;
constexpr unsigned kWriteTimeoutMs = 5000;
/// One voice packet spans three USB frames.
constexpr std::size_t kVoiceFramesPerRead = 3;

struct Endpoint {
    std::uint8_t type = LIBUSB_TRANSFER_TYPE_CONTROL;
    std::uint8_t address = 0;
    /// 0 when the adapter has no such endpoint.
    std::size_t packetSize = 0;
    bool stalled = false;
};

struct Pipes {
    Endpoint in;
    Endpoint out;
};

Context NewContext() {
    libusb_context* context = nullptr;
    return Context(libusb_init(&context) == 0 ? context : nullptr);
}

bool Succeeded(int result) {
    if (result != 0)
        ReportError("opening the USB Bluetooth adapter", libusb_strerror(result));
    return result == 0;
}

/// Submits the transfer and handles events until it is over, in turn with the other waiting threads.
libusb_transfer_status Complete(libusb_context& context, libusb_transfer& transfer,
                                const std::stop_token& stop) {
    int over = 0;
    transfer.user_data = &over;
    transfer.callback = [](libusb_transfer* done) { *static_cast<int*>(done->user_data) = 1; };
    if (libusb_submit_transfer(&transfer) != 0)
        return LIBUSB_TRANSFER_NO_DEVICE;
    const std::stop_callback onStop(stop, [&] { libusb_cancel_transfer(&transfer); });
    while (!over)  // NOLINT(bugprone-infinite-loop): the callback sets it
        libusb_handle_events_completed(&context, &over);
    return transfer.status;
}

/// Cuts the buffer down to what arrived. Each isochronous frame fills the start of its own slot.
void KeepReceived(const libusb_transfer& transfer, Bytes& buffer) {
    if (transfer.num_iso_packets == 0) {
        buffer.resize(transfer.actual_length);
        return;
    }
    Bytes received;
    auto slot = buffer.begin();
    for (const auto& frame : std::span(&transfer.iso_packet_desc[0], transfer.num_iso_packets)) {
        if (frame.status == LIBUSB_TRANSFER_COMPLETED)
            received.insert(received.end(), slot, slot + frame.actual_length);
        slot += frame.length;
    }
    buffer = std::move(received);
}

class Adapter final : public UsbAdapter {
public:
    Adapter(Context context, Descriptor file, Handle handle)
        : m_Context(std::move(context)), m_File(std::move(file)), m_Handle(std::move(handle)) {}

    ~Adapter() override {
        // Releasing gives the adapter back to the kernel's driver, which wants both interfaces.
        libusb_release_interface(m_Handle.get(), kVoiceInterface);
        libusb_release_interface(m_Handle.get(), kDataInterface);
    }

    bool Claim() {
        Of(UsbChannel::Hci).in = Find(kDataInterface, 0, LIBUSB_TRANSFER_TYPE_INTERRUPT).in;
        Of(UsbChannel::Acl) = Find(kDataInterface, 0, LIBUSB_TRANSFER_TYPE_BULK);
        if (!Of(UsbChannel::Hci).in.packetSize || !Of(UsbChannel::Acl).in.packetSize ||
            !Of(UsbChannel::Acl).out.packetSize)
            return false;
        libusb_set_auto_detach_kernel_driver(m_Handle.get(), 1);
        return Succeeded(libusb_claim_interface(m_Handle.get(), kDataInterface));
    }

    std::optional<Bytes> Read(UsbChannel channel, const std::stop_token& stop) override {
        // One USB packet at a time. A longer transfer would hold back an event that ends on a full packet,
        // and a shorter one would overflow.
        Endpoint& endpoint = Of(channel).in;
        Bytes buffer(endpoint.packetSize * (channel == UsbChannel::Sco ? kVoiceFramesPerRead : 1));
        if (buffer.empty())
            return buffer;
        const auto transfer = NewTransfer(endpoint, buffer, 0);
        const libusb_transfer_status status = Complete(*m_Context, *transfer, stop);
        if (status == LIBUSB_TRANSFER_NO_DEVICE)
            return std::nullopt;
        endpoint.stalled = status == LIBUSB_TRANSFER_STALL;
        if (status != LIBUSB_TRANSFER_COMPLETED)
            return Bytes();
        KeepReceived(*transfer, buffer);
        return buffer;
    }

    void Recover(UsbChannel channel) override {
        if (Endpoint& endpoint = Of(channel).in; std::exchange(endpoint.stalled, false))
            libusb_clear_halt(m_Handle.get(), endpoint.address);
    }

    bool Write(UsbChannel channel, std::span<const std::uint8_t> bytes,
               const std::stop_token& stop) override {
        Bytes buffer;
        if (channel == UsbChannel::Hci) {
            buffer.resize(LIBUSB_CONTROL_SETUP_SIZE);
            libusb_fill_control_setup(buffer.data(), LIBUSB_REQUEST_TYPE_CLASS, 0, 0, 0,
                                      static_cast<std::uint16_t>(bytes.size()));
        } else if (!Of(channel).out.packetSize) {
            return false;
        }
        std::ranges::copy(bytes, std::back_inserter(buffer));
        const auto transfer = NewTransfer(Of(channel).out, buffer, kWriteTimeoutMs);
        return Complete(*m_Context, *transfer, stop) == LIBUSB_TRANSFER_COMPLETED;
    }

    bool SelectVoiceSetting(int setting) override {
        if (libusb_claim_interface(m_Handle.get(), kVoiceInterface) != 0 ||
            libusb_set_interface_alt_setting(m_Handle.get(), kVoiceInterface, setting) != 0)
            return false;
        Of(UsbChannel::Sco) = Find(kVoiceInterface, setting, LIBUSB_TRANSFER_TYPE_ISOCHRONOUS);
        return true;
    }

private:
    Pipes& Of(UsbChannel channel) { return m_Pipes.at(static_cast<std::size_t>(channel)); }

    [[nodiscard]] Pipes Find(int interface, int setting, std::uint8_t type) const {
        libusb_config_descriptor* found = nullptr;
        if (libusb_get_active_config_descriptor(libusb_get_device(m_Handle.get()), &found) != 0)
            return {};
        const Owned<libusb_config_descriptor, libusb_free_config_descriptor> config(found);
        if (interface >= config->bNumInterfaces || setting >= config->interface[interface].num_altsetting)
            return {};
        const libusb_interface_descriptor& layout = config->interface[interface].altsetting[setting];
        Pipes pipes;
        for (const libusb_endpoint_descriptor& each : std::span(layout.endpoint, layout.bNumEndpoints)) {
            if ((each.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == type)
                (each.bEndpointAddress & LIBUSB_ENDPOINT_IN ? pipes.in : pipes.out) = {
                    type, each.bEndpointAddress, each.wMaxPacketSize};
        }
        return pipes;
    }

    Owned<libusb_transfer, libusb_free_transfer> NewTransfer(const Endpoint& endpoint, Bytes& buffer,
                                                             unsigned timeoutMs) {
        const bool isochronous = endpoint.type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS;
        const int frames = isochronous ? static_cast<int>(buffer.size() / endpoint.packetSize) : 0;
        Owned<libusb_transfer, libusb_free_transfer> transfer(libusb_alloc_transfer(frames));
        if (!transfer)
            throw std::bad_alloc();
        transfer->dev_handle = m_Handle.get();
        transfer->type = endpoint.type;
        transfer->endpoint = endpoint.address;
        transfer->timeout = timeoutMs;
        transfer->buffer = buffer.data();
        transfer->length = static_cast<int>(buffer.size());
        transfer->num_iso_packets = frames;
        libusb_set_iso_packet_lengths(transfer.get(), static_cast<unsigned>(endpoint.packetSize));
        return transfer;
    }

    Context m_Context;
    Descriptor m_File;
    Handle m_Handle;
    std::array<Pipes, 3> m_Pipes;
};

std::unique_ptr<UsbAdapter> Claim(Context context, Descriptor file, Handle handle) {
    auto adapter = std::make_unique<Adapter>(std::move(context), std::move(file), std::move(handle));
    return adapter->Claim() ? std::move(adapter) : nullptr;
}

bool Matches(libusb_device* device, const UsbId& id) {
    libusb_device_descriptor found{};
    return libusb_get_device_descriptor(device, &found) == 0 && found.idVendor == id.vendor &&
           found.idProduct == id.product.value_or(found.idProduct);
}

Handle OpenFirst(libusb_context& context, const UsbId& id) {
    libusb_device** devices = nullptr;
    const ssize_t count = libusb_get_device_list(&context, &devices);
    if (count < 0)
        return nullptr;
    libusb_device_handle* handle = nullptr;
    for (libusb_device* device : std::span(devices, count)) {
        if (Matches(device, id) && Succeeded(libusb_open(device, &handle)))
            break;
    }
    libusb_free_device_list(devices, 1);
    return Handle(handle);
}

}  // namespace

std::unique_ptr<UsbAdapter> OpenUsbAdapter(const UsbId& id) {
    Context context = NewContext();
    Handle handle = context ? OpenFirst(*context, id) : nullptr;
    return handle ? Claim(std::move(context), {}, std::move(handle)) : nullptr;
}

std::unique_ptr<UsbAdapter> OpenUsbAdapter(int descriptor) {
    Context context = NewContext();
    Descriptor file(fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    libusb_device_handle* handle = nullptr;
    if (!context || !file || !Succeeded(libusb_wrap_sys_device(context.get(), file.Get(), &handle)))
        return nullptr;
    return Claim(std::move(context), std::move(file), Handle(handle));
}

}  // namespace platform
