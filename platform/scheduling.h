#pragma once

#include <pthread.h>

#include <stop_token>

namespace platform {

/// Marks the calling thread as one that computes for long. It keeps its share of the processor, but waking it
/// no longer pushes aside the thread that did so.
inline void MarkThreadAsBackground() {
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
}

/// While one lives, the work that can wait does (a phone's screens, made, encoded and freed on the link's
/// threads), so that none of it takes a processor or the memory's bandwidth from a timed exposure: on a busy
/// computer it made the end of one late by milliseconds. The host's thread holds one from the arming of an
/// exposure's timer to the picture that ends it. Any number may live at once, on any thread.
class ForegroundHold {
public:
    ForegroundHold();
    ~ForegroundHold();
    ForegroundHold(const ForegroundHold&) = delete;
    ForegroundHold& operator=(const ForegroundHold&) = delete;
};

/// For work that can wait, between its steps: returns at once while no ForegroundHold lives, and otherwise
/// once none does or `stop` is requested. Never for the host's thread, which would wait for itself.
void WaitForForeground(const std::stop_token& stop);

}  // namespace platform
