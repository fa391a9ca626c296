#include "platform/scheduling.h"

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Holds {
    std::mutex lock;
    std::condition_variable_any changed;
    /// When each hold that lives stops being in force.
    std::multiset<Clock::time_point> ends;

    /// With the lock held.
    [[nodiscard]] bool InForce() const { return !ends.empty() && Clock::now() < *ends.rbegin(); }
};

Holds& TheHolds() {
    static Holds holds;
    return holds;
}

}  // namespace

ForegroundHold::ForegroundHold(std::chrono::milliseconds longest) {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    m_End = holds.ends.insert(Clock::now() + longest);
}

ForegroundHold::~ForegroundHold() {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    holds.ends.erase(m_End);
    holds.changed.notify_all();
}

bool IsForegroundHeld() {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    return holds.InForce();
}

void WaitForForeground(const std::stop_token& stop, Clock::time_point until) {
    Holds& holds = TheHolds();
    std::unique_lock lock(holds.lock);
    // The latest end can move on while this waits, as holds come and go.
    while (holds.InForce() && !stop.stop_requested() && Clock::now() < until) {
        // A copy: the hold whose end it is can go while this waits.
        const Clock::time_point end = std::min(until, *holds.ends.rbegin());
        holds.changed.wait_until(lock, stop, end, [&] { return !holds.InForce(); });
    }
}

}  // namespace platform
