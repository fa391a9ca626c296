#pragma once

#include <chrono>
#include <functional>

namespace platform::sdl {

/// Plays a sine tone to its end. Returns false when there is nothing to play it on.
bool PlayTone(int frequencyHz, int durationMs);

/// Plays tones on whatever sound card there is. Looking for one is slow, so after a search that found none
/// the tones are silent for a while; a card that appears is used from the next search on. The first search
/// that finds none says so on stderr, once.
class TonePlayer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kSearchPause{5};

    explicit TonePlayer(std::function<Clock::time_point()> now = Clock::now) : m_Now(std::move(now)) {}

    void Play(int frequencyHz, int durationMs);

private:
    std::function<Clock::time_point()> m_Now;
    Clock::time_point m_NextSearch = Clock::time_point::min();
    bool m_SaidSilent = false;
};

}  // namespace platform::sdl
