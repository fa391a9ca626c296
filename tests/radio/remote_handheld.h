#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "handheld_peer.h"
#include "platform/descriptor.h"
#include "platform/wakeup.h"

namespace peer {

/// A handheld on a second radio, with a thread of its own. It takes every call, greets, and acknowledges
/// each screen.
class RemoteHandheld {
public:
    enum class Radio {
        Rfcomm,      ///< The socket listens for RFCOMM connections.
        Controller,  ///< The socket leads to a Bluetooth controller, in H4 framing.
    };

    RemoteHandheld(Radio radio, int socket);
    ~RemoteHandheld() { m_Quit.Set(); }

    void Send(const Bytes& message);
    void HangUp();
    /// How many calls it has taken.
    [[nodiscard]] int Calls() const { return m_Calls; }
    /// During the latest one.
    [[nodiscard]] Received Got();

private:
    void ServeRfcomm();
    void ServeController();
    void OnEvent(std::uint8_t code, const Bytes& parameters);
    void OnCall();
    void AcknowledgeScreens();
    [[nodiscard]] bool WaitToRead(int socket) const;
    [[nodiscard]] Bytes Take(std::size_t count) const;

    const Radio m_Radio;
    const platform::Descriptor m_Socket;
    const platform::Wakeup m_Quit;
    std::atomic<int> m_Calls = 0;

    std::recursive_mutex m_Lock;
    platform::Descriptor m_Stream;
    Bytes m_Handle;
    Received m_Received;
    std::size_t m_Acknowledged = 0;
    std::jthread m_Thread;
};

}  // namespace peer
