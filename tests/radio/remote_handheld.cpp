#include "remote_handheld.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>

namespace peer {
namespace {

constexpr std::uint8_t kAclType = 2;
constexpr std::uint8_t kConnectionComplete = 0x03;
constexpr std::uint8_t kConnectionRequest = 0x04;

void Write(const platform::Descriptor& socket, const Bytes& bytes) {
    send(socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

}  // namespace

RemoteHandheld::RemoteHandheld(Radio radio, int socket)
    : m_Radio(radio),
      m_Socket(socket),
      m_Thread([this] { m_Radio == Radio::Rfcomm ? ServeRfcomm() : ServeController(); }) {}

void RemoteHandheld::Send(const Bytes& message) {
    const std::lock_guard lock(m_Lock);
    if (m_Radio == Radio::Rfcomm)
        Write(m_Stream, RfcommFrame(message));
    else
        Write(m_Socket, Bytes{kAclType} + AclPacket(m_Handle.at(0) | m_Handle.at(1) << 8, message));
}

void RemoteHandheld::HangUp() {
    const std::lock_guard lock(m_Lock);
    if (m_Radio == Radio::Rfcomm)
        shutdown(m_Stream.Get(), SHUT_RDWR);
    else
        Write(m_Socket, Hex("01 06 04 03") + m_Handle + Hex("13"));
}

Received RemoteHandheld::Got() {
    const std::lock_guard lock(m_Lock);
    return m_Received;
}

void RemoteHandheld::ServeRfcomm() {
    while (WaitToRead(m_Socket.Get())) {
        std::unique_lock lock(m_Lock);
        m_Stream = platform::Descriptor(accept(m_Socket.Get(), nullptr, nullptr));
        OnCall();
        lock.unlock();
        std::array<std::uint8_t, 1024> buffer{};
        while (WaitToRead(m_Stream.Get())) {
            const ssize_t count = recv(m_Stream.Get(), buffer.data(), buffer.size(), 0);
            if (count <= 0)
                break;
            const std::lock_guard receiving(m_Lock);
            m_Received.AddRfcommBytes(ByteView(buffer).first(count));
            AcknowledgeScreens();
        }
    }
}

void RemoteHandheld::ServeController() {
    Write(m_Socket, Hex("01 03 0C 00"));     // Reset.
    Write(m_Socket, Hex("01 1A 0C 01 03"));  // Answer inquiries and pages.
    while (WaitToRead(m_Socket.Get())) {
        const bool isAcl = Take(1)[0] == kAclType;
        const Bytes header = Take(isAcl ? 4 : 2);
        const Bytes body = Take(isAcl ? header[2] | header[3] << 8 : header[1]);
        const std::lock_guard lock(m_Lock);
        if (isAcl) {
            m_Received.AddAclPacket(header + body);
            AcknowledgeScreens();
        } else {
            OnEvent(header[0], body);
        }
    }
}

void RemoteHandheld::OnEvent(std::uint8_t code, const Bytes& parameters) {
    if (code == kConnectionRequest) {
        Write(m_Socket, Hex("01 09 04 07") + Bytes(parameters.begin(), parameters.begin() + 6) + Hex("01"));
    } else if (code == kConnectionComplete && parameters[0] == 0) {
        m_Handle = {parameters[1], parameters[2]};
        OnCall();
    }
}

void RemoteHandheld::OnCall() {
    m_Received = {};
    m_Acknowledged = 0;
    ++m_Calls;
    Send(Hello());
}

void RemoteHandheld::AcknowledgeScreens() {
    for (; m_Acknowledged < m_Received.screens.size(); ++m_Acknowledged)
        Send(Ack());
}

bool RemoteHandheld::WaitToRead(int socket) const {
    std::array<pollfd, 2> waits{{{socket, POLLIN, 0}, {m_Quit.Get(), POLLIN, 0}}};
    return poll(waits.data(), waits.size(), -1) > 0 && waits[1].revents == 0;
}

Bytes RemoteHandheld::Take(std::size_t count) const {
    Bytes bytes(count);
    if (count > 0 && recv(m_Socket.Get(), bytes.data(), count, MSG_WAITALL) != std::ssize(bytes))
        throw std::runtime_error("the controller is gone");
    return bytes;
}

}  // namespace peer
