#include "platform/network.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {
namespace {

constexpr int kSocketFlags = SOCK_CLOEXEC | SOCK_NONBLOCK;
constexpr int kAcceptRetryMs = 500;

Descriptor OpenSocket(int type) {
    Descriptor opened(socket(AF_INET, type | kSocketFlags, 0));
    if (!opened)
        throw std::system_error(errno, std::generic_category(), "socket");
    return opened;
}

sockaddr_in ToAddress(UdpSocket::Peer peer) {
    return {.sin_family = AF_INET, .sin_port = peer.port, .sin_addr = {peer.address}, .sin_zero = {}};
}

bool ShouldTryAgain() {
    return errno == EAGAIN || errno == EINTR;
}

}  // namespace

Socket::Socket(Descriptor socket) : m_Socket(std::move(socket)) {}

Socket::Socket(int type) : Socket(OpenSocket(type)) {}

bool Socket::Bind(std::uint16_t port) const {
    const sockaddr_in address = ToAddress({htonl(INADDR_ANY), htons(port)});
    return bind(Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

void Socket::SetOption(int level, int option, int value) const {
    setsockopt(Get(), level, option, &value, sizeof value);
}

bool Socket::Wait(short events, int timeoutMs) const {
    pollfd waits[] = {{m_Cancelled.Get(), POLLIN, 0}, {Get(), events, 0}};
    poll(waits, std::size(waits), timeoutMs);
    return waits[0].revents == 0;
}

TcpStream::TcpStream(Descriptor connected) : Socket(std::move(connected)) {
    SetOption(IPPROTO_TCP, TCP_NODELAY, 1);
}

void TcpStream::SetDeliveryTimeout(std::chrono::milliseconds timeout) const {
    SetOption(IPPROTO_TCP, TCP_USER_TIMEOUT, static_cast<int>(timeout.count()));
}

std::size_t TcpStream::Receive(std::span<std::uint8_t> buffer) const {
    while (Wait(POLLIN)) {
        const ssize_t count = recv(Get(), buffer.data(), buffer.size(), 0);
        if (count >= 0)
            return count;
        if (!ShouldTryAgain())
            break;
    }
    return 0;
}

bool TcpStream::Send(std::span<const std::uint8_t> bytes) const {
    while (!bytes.empty() && Wait(POLLOUT)) {
        const ssize_t count = send(Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count >= 0)
            bytes = bytes.subspan(count);
        else if (!ShouldTryAgain())
            break;
    }
    return bytes.empty();
}

TcpListener::TcpListener() : Socket(SOCK_STREAM) {
    SetOption(SOL_SOCKET, SO_REUSEADDR, 1);
}

bool TcpListener::Listen(std::uint16_t port) const {
    return Bind(port) && listen(Get(), SOMAXCONN) == 0;
}

std::optional<TcpStream> TcpListener::Accept() const {
    while (Wait(POLLIN)) {
        if (Descriptor connected(accept4(Get(), nullptr, nullptr, kSocketFlags)); connected)
            return TcpStream(std::move(connected));
        // For want of descriptors the caller stays in the backlog, and asking again at once would spin.
        if (!ShouldTryAgain() && !Wait(0, kAcceptRetryMs))
            break;
    }
    return std::nullopt;
}

UdpSocket::UdpSocket() : Socket(SOCK_DGRAM) {}

std::optional<UdpSocket::Datagram> UdpSocket::Receive(std::span<std::uint8_t> buffer) const {
    while (Wait(POLLIN)) {
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t count =
            recvfrom(Get(), buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (count >= 0)
            return Datagram{buffer.first(count), {sender.sin_addr.s_addr, sender.sin_port}};
    }
    return std::nullopt;
}

void UdpSocket::Send(std::span<const std::uint8_t> bytes, Peer to) const {
    const sockaddr_in address = ToAddress(to);
    sendto(Get(), bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

std::string ComputerName() {
    utsname system{};
    if (uname(&system) != 0)
        return {};
    std::ifstream hosts("/etc/hosts");
    return QualifyHostName(system.nodename, hosts);
}

std::string QualifyHostName(const std::string& name, std::istream& hosts) {
    if (name.find('.') != std::string::npos)
        return name;
    const std::string prefix = name + '.';
    for (std::string line; std::getline(hosts, line);) {
        if (line.find(prefix) == std::string::npos)
            continue;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string address;
        std::string fullName;
        words >> address >> fullName;
        for (std::string alias; words >> alias;) {
            if (alias == name && fullName.starts_with(prefix))
                return fullName;
        }
    }
    return name;
}

}  // namespace platform
