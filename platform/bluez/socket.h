#pragma once

#include <stop_token>

namespace platform::bluez {

/// Waits for poll()'s `events`, or for an error on the socket. False on a stop, and when the time is up; a
/// negative time is no limit.
bool WaitFor(int socket, short events, const std::stop_token& stop, int timeoutMs = -1);

/// Waits for the outcome of a non-blocking connect().
bool WaitUntilConnected(int socket, const std::stop_token& stop);

}  // namespace platform::bluez
