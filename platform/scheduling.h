#pragma once

#include <pthread.h>

#include <chrono>
#include <set>
#include <stop_token>

namespace platform {

/// Marks the calling thread as one that computes for long. It keeps its share of the processor, but waking it
/// no longer pushes aside the thread that did so.
inline void MarkThreadAsBackground() {
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
}

/// While one is in force, the work that can wait does (a phone's large screens, made, encoded and freed on
/// the link's threads), so that none of it takes a processor or the memory's bandwidth from a timed exposure:
/// on a busy computer it made the end of one late by milliseconds. A threshold test's exposure timer holds
/// one from its arming to the picture that ends it. Any number may live at once, on any thread.
///
/// A hold is in force for `longest` at most, however long it lives, so that no work waits longer than that.
class ForegroundHold {
public:
    explicit ForegroundHold(std::chrono::milliseconds longest);
    ~ForegroundHold();
    ForegroundHold(const ForegroundHold&) = delete;
    ForegroundHold& operator=(const ForegroundHold&) = delete;

private:
    std::multiset<std::chrono::steady_clock::time_point>::iterator m_End;
};

/// Whether a hold is in force now.
[[nodiscard]] bool IsForegroundHeld();

/// For work that can wait, between its steps: returns at once while no hold is in force, and otherwise once
/// none is, `stop` is requested or `until` has come. Never for the host's thread, which would wait for
/// itself.
void WaitForForeground(const std::stop_token& stop, std::chrono::steady_clock::time_point until =
                                                        std::chrono::steady_clock::time_point::max());

}  // namespace platform
