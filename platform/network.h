#pragma once

// IPv4 sockets whose every wait can be cancelled. None of them raises SIGPIPE or is inherited by a child.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "platform/wakeup.h"

namespace platform {

/// Constructors throw std::system_error when the system has no descriptor to give.
class Socket {
public:
    /// Makes every wait fail, now and from now on. Any thread may call it.
    void Cancel() const noexcept { m_Cancelled.Set(); }

protected:
    explicit Socket(Descriptor socket);
    /// Opens one of `type`, such as SOCK_STREAM.
    explicit Socket(int type);

    [[nodiscard]] int Get() const { return m_Socket.Get(); }
    /// To every local address.
    [[nodiscard]] bool Bind(std::uint16_t port) const;
    void SetOption(int level, int option, int value) const;
    /// Until one of poll()'s `events`, an error or the end of the time. False once cancelled.
    [[nodiscard]] bool Wait(short events, int timeoutMs = -1) const;

private:
    Descriptor m_Socket;
    Wakeup m_Cancelled;
};

/// Sends without delay. One thread may receive while another sends.
class TcpStream : public Socket {
public:
    explicit TcpStream(Descriptor connected);

    /// The connection fails when the peer has taken none of the bytes sent to it for this long.
    void SetDeliveryTimeout(std::chrono::milliseconds timeout) const;
    /// Waits for at least one byte. 0 when the connection has ended, has failed or is cancelled.
    [[nodiscard]] std::size_t Receive(std::span<std::uint8_t> buffer) const;
    /// In one write, if the system has room. After a failure any part of the bytes may have gone out.
    [[nodiscard]] bool Send(std::span<const std::uint8_t> bytes) const;
};

class TcpListener : public Socket {
public:
    TcpListener();

    /// On every local address. What is left of earlier connections does not keep the port taken.
    [[nodiscard]] bool Listen(std::uint16_t port) const;
    /// Empty once cancelled.
    [[nodiscard]] std::optional<TcpStream> Accept() const;
};

class UdpSocket : public Socket {
public:
    /// Both in network byte order.
    struct Peer {
        std::uint32_t address;
        std::uint16_t port;
    };
    struct Datagram {
        std::span<const std::uint8_t> bytes;
        Peer sender;
    };

    UdpSocket();

    using Socket::Bind;
    /// A datagram is cut to the buffer's size. Empty once cancelled.
    [[nodiscard]] std::optional<Datagram> Receive(std::span<std::uint8_t> buffer) const;
    /// Never waits: a datagram that cannot be sent is lost, as it might be on its way.
    void Send(std::span<const std::uint8_t> bytes, Peer to) const;
};

/// With its domain, if this computer's own files know it: a name server could take many seconds to answer.
/// Empty on failure.
std::string ComputerName();
/// The name with the domain that `hosts`, in the format of /etc/hosts, gives it; unchanged without one.
std::string QualifyHostName(const std::string& name, std::istream& hosts);

}  // namespace platform
