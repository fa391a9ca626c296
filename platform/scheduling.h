#pragma once

#include <pthread.h>

#include <chrono>
#include <list>
#include <optional>
#include <stop_token>

namespace platform {

/// Marks the calling thread as one that computes for long. It keeps its share of the processor, but waking it
/// no longer pushes aside the thread that did so.
inline void MarkThreadAsBackground() {
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &none);
}

/// No work that can wait waits for holds longer than this in all, from when it first had to, however many
/// holds follow one another; but for the moments in which an exposure ends (see ForegroundHold).
inline constexpr std::chrono::milliseconds kLongestWait{2000};

/// While one is in force, the work that can wait does (a phone's large screens, made, encoded and freed on
/// the link's threads), so that none of it takes a processor or the memory's bandwidth from a timed exposure:
/// on a busy computer it made the end of one late by milliseconds. A threshold test's exposure timer holds
/// one from its arming to the picture that ends it. Any number may live at once, on any thread.
class ForegroundHold {
public:
    using Clock = std::chrono::steady_clock;

    /// In force until it is destroyed, and until `ends` at the latest. From `ending` on, while it is in
    /// force, it holds back even work that has waited its longest: those are the moments in which an exposure
    /// ends.
    ForegroundHold(Clock::time_point ends, Clock::time_point ending);
    /// In force for `longest` at most, and never in an exposure's last moments.
    explicit ForegroundHold(std::chrono::milliseconds longest);
    ~ForegroundHold();
    ForegroundHold(const ForegroundHold&) = delete;
    ForegroundHold& operator=(const ForegroundHold&) = delete;

    struct SPAN {
        Clock::time_point ends;
        Clock::time_point ending;
    };

private:
    std::list<SPAN>::iterator m_Span;
};

/// One piece of work that can wait, such as a screen: it waits while a hold is in force, for kLongestWait at
/// most in all from when it first had to, and after that only through an exposure's last moments. Used by
/// one thread at a time.
class WaitingWork {
public:
    using Clock = std::chrono::steady_clock;

    WaitingWork() = default;
    /// `since`: when it first had to wait, if it has waited before in another form.
    explicit WaitingWork(std::optional<Clock::time_point> since) : m_Since(since) {}

    /// Whether it is to wait now. The first time that it is, its clock starts.
    [[nodiscard]] bool MustWait();
    /// Returns once it need not wait, `stop` is requested or `until` has come. Never for the host's thread,
    /// which would wait for itself.
    void Wait(const std::stop_token& stop, Clock::time_point until = Clock::time_point::max());
    /// When it first had to wait, if it has.
    [[nodiscard]] std::optional<Clock::time_point> Since() const { return m_Since; }

private:
    std::optional<Clock::time_point> m_Since;
};

/// Whether a hold is in force now.
[[nodiscard]] bool IsForegroundHeld();

}  // namespace platform
