#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "handheld_peer.h"
#include "platform/bluetooth.h"
#include "platform/usb_adapter.h"

namespace peer {

inline constexpr platform::BluetoothAddress kHandheldAddress = 0x0011223344AB;

/// The PC's Bluetooth hardware, and a handheld near it.
struct World {
    bool hasRadio = false;
    bool hasAdapter = false;
    bool inReach = true;
    /// The radio finds no end to a call, and the adapter none to an inquiry.
    bool searchesForEver = false;
    /// The socket takes no bytes, and the adapter returns no credits.
    bool congested = false;
    /// So many of the radio's calls throw.
    int radioFaults = 0;
    /// The adapter does not report a new connection by itself.
    bool holdsConnectionEvent = false;
    /// What the radio finds, pass by pass.
    std::deque<std::vector<platform::BluetoothPeer>> searchResults;
    /// What the system's Bluetooth service keeps, in reach or not; unless it fails for this reason.
    std::vector<platform::BluetoothPeer> remembered;
    std::string serviceFault;

    bool connected = false;
    /// Calls by the radio, and inquiries by the adapter.
    int attempts = 0;
    int inquiries = 0;
    int serviceQueries = 0;
    /// Writes that met the congestion.
    int heldWrites = 0;
    int openings = 0;
    int recoveries = 0;
    int voiceSetting = 0;
    platform::UsbId adapterAskedFor;
    Received received;
    Bytes voiceSent;

    Bytes socketInput;
    /// An empty entry is a read that fails.
    std::map<platform::UsbChannel, std::deque<Bytes>> usbInput;

    /// As the handheld.
    void Send(const Bytes& message);
    void HangUp();
    /// As the adapter.
    void Emit(platform::UsbChannel channel, const Bytes& bytes);
    void ReportConnection();
};

/// While it lives, the platform's radio and adapter are those of its world.
class FakeBluetooth {
public:
    FakeBluetooth();
    ~FakeBluetooth();

    /// Looks at the world or changes it.
    template <typename Action>
    auto With(Action action) {
        const std::lock_guard lock(m_Lock);
        m_Changed.notify_all();
        return std::invoke(action, m_World);
    }

    /// With, once `ready` holds. Gives an empty result on a stop.
    template <typename Ready, typename Action>
    auto When(const std::stop_token& stop, Ready ready, Action action) {
        std::unique_lock lock(m_Lock);
        if (!m_Changed.wait(lock, stop, [&] { return ready(m_World); }) || stop.stop_requested())
            return decltype(action(m_World)){};
        m_Changed.notify_all();
        return action(m_World);
    }

    /// Waits without running the message loop, as a busy host would. False after half a minute.
    [[nodiscard]] bool Await(const std::function<bool(World&)>& done);

private:
    std::mutex m_Lock;
    std::condition_variable_any m_Changed;
    World m_World;
};

}  // namespace peer
