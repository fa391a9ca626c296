#include "platform/bluez/socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "platform/wakeup.h"

namespace platform::bluez {
namespace {

/// Long enough for a pairing. With nobody in reach the stack gives up after its page timeout, far sooner.
constexpr int kConnectTimeoutMs = 60'000;

}  // namespace

bool WaitFor(int socket, short events, const std::stop_token& stop, int timeoutMs) {
    const Wakeup stopped;
    const std::stop_callback onStop(stop, [&] { stopped.Set(); });
    std::array<pollfd, 2> waits{{{socket, events, 0}, {stopped.Get(), POLLIN, 0}}};
    int ready = 0;
    do {
        ready = poll(waits.data(), waits.size(), timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && !stop.stop_requested();
}

bool WaitUntilConnected(int socket, const std::stop_token& stop) {
    int error = 0;
    socklen_t size = sizeof error;
    return WaitFor(socket, POLLOUT, stop, kConnectTimeoutMs) &&
           getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace platform::bluez
