#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/rfcomm.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <system_error>

#include "platform/bluetooth.h"
#include "platform/bluez/address.h"
#include "platform/bluez/remembered.h"
#include "platform/bluez/service_search.h"
#include "platform/bluez/socket.h"
#include "platform/descriptor.h"
#include "platform/unicode.h"

namespace platform {
namespace {

using bluez::FromBlueZ;
using bluez::ToBlueZ;

constexpr int kMaxInquiryAnswers = 255;
constexpr int kNameTimeoutMs = 8000;
/// For all peers together: a waiting room full of devices that give no name must not hold the host for
/// minutes.
constexpr std::chrono::seconds kNamingTime{12};
/// The system's Bluetooth service answers at once, unless it is stuck.
constexpr std::chrono::seconds kServiceTime{3};

[[noreturn]] void Fail(const char* action, int error = errno) {
    throw std::system_error(error, std::generic_category(), action);
}

struct LocalRadio {
    int id = 0;
    bdaddr_t address{};
};

/// By number: hci_get_route would give the one that was plugged in last.
std::optional<LocalRadio> FirstRadio() {
    for (LocalRadio radio; radio.id < HCI_MAX_DEV; ++radio.id) {
        if (hci_devba(radio.id, &radio.address) == 0)
            return radio;
        if (errno == EMFILE || errno == ENFILE || errno == ENOMEM || errno == ENOBUFS)
            Fail("Bluetooth socket");
    }
    return {};
}

/// Looked up for each use, so that a radio may be pulled and plugged in again.
LocalRadio RequireRadio() {
    const auto radio = FirstRadio();
    if (!radio)
        Fail("Bluetooth radio", ENODEV);
    return *radio;
}

std::string AskName(int hciSocket, BluetoothAddress peer) {
    const bdaddr_t address = ToBlueZ(peer);
    std::array<char, HCI_MAX_NAME_LENGTH + 1> name{};
    if (hci_read_remote_name(hciSocket, &address, HCI_MAX_NAME_LENGTH, name.data(), kNameTimeoutMs) != 0)
        return {};
    // The peer's bytes need not be valid UTF-8.
    return ToUtf8(ToWide(name.data()));
}

class Stream final : public RfcommStream {
public:
    explicit Stream(Descriptor socket) : m_Socket(std::move(socket)) {}

    std::size_t Read(std::span<std::uint8_t> buffer, const std::stop_token& stop) override {
        return Transfer(POLLIN, stop, [&] { return recv(m_Socket.Get(), buffer.data(), buffer.size(), 0); });
    }

    std::size_t Write(std::span<const std::uint8_t> bytes, const std::stop_token& stop) override {
        return Transfer(POLLOUT, stop,
                        [&] { return send(m_Socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL); });
    }

private:
    template <typename Call>
    std::size_t Transfer(short events, const std::stop_token& stop, Call call) {
        while (bluez::WaitFor(m_Socket.Get(), events, stop)) {
            if (const ssize_t count = call(); count >= 0)
                return count;
            if (errno != EAGAIN && errno != EINTR)
                break;
        }
        return 0;
    }

    Descriptor m_Socket;
};

class Radio final : public BluetoothRadio {
public:
    std::unique_ptr<RfcommStream> Connect(BluetoothAddress peer, const std::stop_token& stop) override {
        const sockaddr_rc local{AF_BLUETOOTH, RequireRadio().address, 0};
        const auto channel = bluez::FindRfcommChannel(local.rc_bdaddr, ToBlueZ(peer), stop);
        if (!channel)
            return nullptr;

        Descriptor call(socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, BTPROTO_RFCOMM));
        if (!call || bind(call.Get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            Fail("RFCOMM socket");
        const sockaddr_rc remote{AF_BLUETOOTH, ToBlueZ(peer), *channel};
        if (connect(call.Get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
            errno != EINPROGRESS)
            return nullptr;
        if (!bluez::WaitUntilConnected(call.Get(), stop))
            return nullptr;
        return std::make_unique<Stream>(std::move(call));
    }

    void Inquire(int duration) override {
        m_Peers.clear();
        std::vector<inquiry_info> answers(kMaxInquiryAnswers);
        inquiry_info* room = answers.data();
        const int count =
            hci_inquiry(RequireRadio().id, duration, kMaxInquiryAnswers, nullptr, &room, IREQ_CACHE_FLUSH);
        if (count < 0)
            Fail("Bluetooth inquiry");
        for (const inquiry_info& answer : std::span(answers).first(count))
            m_Peers.push_back({FromBlueZ(answer.bdaddr), {}});
    }

    std::vector<BluetoothPeer> Peers() override {
        const Descriptor hciSocket(hci_open_dev(RequireRadio().id));
        const auto deadline = std::chrono::steady_clock::now() + kNamingTime;
        for (BluetoothPeer& peer : m_Peers) {
            if (hciSocket && peer.name.empty() && std::chrono::steady_clock::now() < deadline)
                peer.name = AskName(hciSocket.Get(), peer.address);
        }
        return m_Peers;
    }

    std::vector<BluetoothPeer> Remembered() override {
        return bluez::RememberedDevices(RequireRadio().address, kServiceTime);
    }

private:
    std::vector<BluetoothPeer> m_Peers;
};

}  // namespace

std::unique_ptr<BluetoothRadio> OpenBluetoothRadio() {
    return FirstRadio() ? std::make_unique<Radio>() : nullptr;
}

}  // namespace platform
