#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace platform {

enum class UsbChannel {
    Hci,  ///< Commands out, events in.
    Acl,
    Sco,  ///< Voice; only while a voice setting is selected.
};

struct UsbId {
    std::uint16_t vendor = 0;
    /// Empty matches every product.
    std::optional<std::uint16_t> product;

    bool operator==(const UsbId&) const = default;
};

/// A USB Bluetooth adapter, taken from the system's stack while the object lives. Each channel may have one
/// reading and one writing thread.
class UsbAdapter {
public:
    virtual ~UsbAdapter() = default;

    /// Waits for the channel's next bytes, which need not be a whole packet of its protocol. No bytes after
    /// a failed transfer or a stop; no value when the adapter is gone.
    virtual std::optional<std::vector<std::uint8_t>> Read(UsbChannel channel,
                                                          const std::stop_token& stop) = 0;
    /// Makes the channel readable again after a read that brought nothing.
    virtual void Recover(UsbChannel channel) = 0;
    /// Waits until the adapter has taken all of it. False after a failure or a stop.
    virtual bool Write(UsbChannel channel, std::span<const std::uint8_t> bytes,
                       const std::stop_token& stop) = 0;
    /// From 0 (no voice) to 5, while nobody uses that channel. False when the adapter has no such setting.
    virtual bool SelectVoiceSetting(int setting) = 0;
};

/// The first such adapter that can be opened, or null. The reason why one that is there cannot is reported.
std::unique_ptr<UsbAdapter> OpenUsbAdapter(const UsbId& id);
/// The same for a device file that is open already. The caller keeps its descriptor.
std::unique_ptr<UsbAdapter> OpenUsbAdapter(int descriptor);

}  // namespace platform
