#include "fake_bluetooth.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace peer {
namespace {

using platform::UsbChannel;

constexpr int kHandle = 0x2A;
const Bytes kAddress = Hex("AB 44 33 22 11 00");

FakeBluetooth* fake = nullptr;

class Stream final : public platform::RfcommStream {
public:
    ~Stream() override {
        fake->With([](World& world) { world.connected = false; });
    }

    std::size_t Read(std::span<std::uint8_t> buffer, const std::stop_token& stop) override {
        return fake->When(
            stop, [](World& world) { return !world.connected || !world.socketInput.empty(); },
            [&](World& world) {
                Bytes& input = world.socketInput;
                const auto count = std::min(std::ssize(buffer), std::ssize(input));
                std::copy_n(input.begin(), count, buffer.begin());
                input.erase(input.begin(), input.begin() + count);
                return static_cast<std::size_t>(count);
            });
    }

    /// Takes less than the shortest frame.
    std::size_t Write(ByteView bytes, const std::stop_token& stop) override {
        fake->With([](World& world) { world.heldWrites += world.congested; });
        return fake->When(
            stop, [](World& world) { return !world.connected || !world.congested; },
            [&](World& world) {
                const std::size_t count = world.connected ? std::min<std::size_t>(bytes.size(), 11) : 0;
                world.received.AddRfcommBytes(bytes.first(count));
                return count;
            });
    }
};

class Radio final : public platform::BluetoothRadio {
public:
    std::unique_ptr<platform::RfcommStream> Connect(platform::BluetoothAddress address,
                                                    const std::stop_token& stop) override {
        fake->With([](World& world) {
            ++world.attempts;
            if (world.radioFaults-- > 0)
                throw std::system_error(ENODEV, std::generic_category(), "radio");
        });
        const bool answered = fake->When(
            stop, [](World& world) { return !world.searchesForEver; },
            [&](World& world) {
                world.socketInput.clear();
                world.received.NewConnection();
                return world.connected = world.inReach && address == kHandheldAddress;
            });
        return answered ? std::make_unique<Stream>() : nullptr;
    }

    void Inquire(int) override {
        fake->With([](World& world) {
            ++world.inquiries;
            if (!world.hasRadio)
                throw std::system_error(ENODEV, std::generic_category(), "radio");
        });
    }

    std::vector<platform::BluetoothPeer> Peers() override {
        return fake->With([](World& world) {
            std::vector<platform::BluetoothPeer> peers;
            if (!world.searchResults.empty()) {
                peers = world.searchResults.front();
                world.searchResults.pop_front();
            }
            return peers;
        });
    }

    std::vector<platform::BluetoothPeer> Remembered() override {
        return fake->With([](World& world) {
            ++world.serviceQueries;
            if (!world.serviceFault.empty())
                throw std::runtime_error(world.serviceFault);
            return world.remembered;
        });
    }
};

void OnCommand(World& world, ByteView command) {
    const auto event = [&](std::uint8_t code, const Bytes& parameters) {
        world.Emit(UsbChannel::Hci, Bytes{code, static_cast<std::uint8_t>(parameters.size())} + parameters);
    };
    const auto complete = [&](const Bytes& result) {
        event(0x0E, Bytes{1, command[0], command[1], 0} + result);
    };
    switch (command[0] | command[1] << 8) {
    case 0x0C03:
        world.connected = false;
        return complete({});
    case 0x1009:
        return complete(Hex("01 02 03 04 05 06"));
    case 0x1005:  // One buffer of 192 bytes.
        return complete(Hex("C0 00 40 01 00 08 00"));
    case 0x0401:
        ++world.attempts;
        if (world.inReach)
            event(0x02, Hex("01") + kAddress + Hex("01 00 00 00 1F 00 34 12"));
        if (!world.searchesForEver)
            event(0x01, {0});
        return;
    case 0x0405:
        world.connected = true;
        world.received.NewConnection();
        if (!world.holdsConnectionEvent)
            world.ReportConnection();
        return;
    default:
        return complete({});
    }
}

class Adapter final : public platform::UsbAdapter {
public:
    ~Adapter() override {
        fake->With([](World& world) {
            world.connected = false;
            world.usbInput.clear();
        });
    }

    std::optional<Bytes> Read(UsbChannel channel, const std::stop_token& stop) override {
        return fake->When(
            stop, [&](World& world) { return !world.hasAdapter || !world.usbInput[channel].empty(); },
            [&](World& world) -> std::optional<Bytes> {
                if (!world.hasAdapter)
                    return {};
                const Bytes bytes = world.usbInput[channel].front();
                world.usbInput[channel].pop_front();
                return bytes;
            });
    }

    void Recover(UsbChannel) override {
        fake->With([](World& world) { ++world.recoveries; });
    }

    bool Write(UsbChannel channel, ByteView bytes, const std::stop_token&) override {
        return fake->With([&](World& world) {
            if (!world.hasAdapter)
                return false;
            if (channel == UsbChannel::Hci) {
                OnCommand(world, bytes);
            } else if (channel == UsbChannel::Sco) {
                world.voiceSent = world.voiceSent + Bytes(bytes.begin(), bytes.end());
            } else if (world.congested) {
                ++world.heldWrites;
            } else if (world.connected) {
                world.received.AddAclPacket(bytes);
                world.Emit(UsbChannel::Hci, Hex("13 05 01 2A 00 01 00"));
            }
            return true;
        });
    }

    bool SelectVoiceSetting(int setting) override {
        fake->With([&](World& world) { world.voiceSetting = setting; });
        return true;
    }
};

}  // namespace

void World::Send(const Bytes& message) {
    if (hasRadio)
        socketInput = std::move(socketInput) + RfcommFrame(message);
    else
        Emit(UsbChannel::Acl, AclPacket(kHandle, message));
}

void World::HangUp() {
    connected = false;
    if (!hasRadio)
        Emit(UsbChannel::Hci, Hex("05 04 00 2A 00 13"));
}

void World::Emit(UsbChannel channel, const Bytes& bytes) {
    const std::ptrdiff_t packetSize = channel == UsbChannel::Hci ? 16 : 64;
    for (auto next = bytes.begin(); next != bytes.end();) {
        const auto start = std::exchange(next, next + std::min(packetSize, bytes.end() - next));
        usbInput[channel].emplace_back(start, next);
    }
}

void World::ReportConnection() {
    Emit(UsbChannel::Hci, Hex("03 0B 00 2A 00") + kAddress + Hex("01 00"));
}

FakeBluetooth::FakeBluetooth() {
    fake = this;
}

FakeBluetooth::~FakeBluetooth() {
    fake = nullptr;
}

bool FakeBluetooth::Await(const std::function<bool(World&)>& done) {
    std::unique_lock lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::seconds(30), [&] { return done(m_World); });
}

}  // namespace peer

// Linked in place of the platform's.

std::unique_ptr<platform::BluetoothRadio> platform::OpenBluetoothRadio() {
    return peer::fake->With(&peer::World::hasRadio) ? std::make_unique<peer::Radio>() : nullptr;
}

std::unique_ptr<platform::UsbAdapter> platform::OpenUsbAdapter(const UsbId& id) {
    peer::fake->With([&](peer::World& world) { world.adapterAskedFor = id; });
    return OpenUsbAdapter(0);
}

std::unique_ptr<platform::UsbAdapter> platform::OpenUsbAdapter(int /*descriptor*/) {
    peer::fake->With([](peer::World& world) { ++world.openings; });
    return peer::fake->With(&peer::World::hasAdapter) ? std::make_unique<peer::Adapter>() : nullptr;
}
