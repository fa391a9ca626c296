#include "platform/scheduling.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Holds {
    std::mutex lock;
    std::condition_variable_any changed;
    /// Of each hold that lives.
    std::list<ForegroundHold::SPAN> spans;
    /// Counts the holds' comings and goings.
    std::uint64_t changes = 0;

    /// With the lock held.
    void Change() {
        ++changes;
        changed.notify_all();
    }

    /// With the lock held. Work that has waited its longest gives way only to an exposure's last moments.
    [[nodiscard]] bool InForce(Clock::time_point now, bool waitedLongest) const {
        return std::ranges::any_of(spans, [&](const ForegroundHold::SPAN& span) {
            return now < span.ends && (!waitedLongest || now >= span.ending);
        });
    }

    /// With the lock held: the first moment after `now` at which a hold's state can change by itself.
    [[nodiscard]] Clock::time_point NextChange(Clock::time_point now) const {
        Clock::time_point next = Clock::time_point::max();
        for (const ForegroundHold::SPAN& span : spans) {
            for (const Clock::time_point moment : {span.ends, span.ending}) {
                if (moment > now)
                    next = std::min(next, moment);
            }
        }
        return next;
    }
};

/// With the holds' lock held: whether work that first had to wait at `since`, if it has, is to wait `now`.
/// Its clock starts here the first time that it is.
bool MustWaitNow(const Holds& holds, std::optional<Clock::time_point>& since, Clock::time_point now) {
    if (!holds.InForce(now, false))
        return false;
    if (!since)
        since = now;
    return holds.InForce(now, now >= *since + kLongestWait);
}

Holds& TheHolds() {
    static Holds holds;
    return holds;
}

}  // namespace

ForegroundHold::ForegroundHold(Clock::time_point ends, Clock::time_point ending) {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    m_Span = holds.spans.insert(holds.spans.end(), {ends, ending});
    holds.Change();
}

ForegroundHold::ForegroundHold(std::chrono::milliseconds longest)
    : ForegroundHold(Clock::now() + longest, Clock::time_point::max()) {}

ForegroundHold::~ForegroundHold() {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    holds.spans.erase(m_Span);
    holds.Change();
}

bool IsForegroundHeld() {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    return holds.InForce(Clock::now(), false);
}

bool WaitingWork::MustWait() {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    return MustWaitNow(holds, m_Since, Clock::now());
}

void WaitingWork::Wait(const std::stop_token& stop, Clock::time_point until) {
    Holds& holds = TheHolds();
    std::unique_lock lock(holds.lock);
    for (Clock::time_point now = Clock::now();
         !stop.stop_requested() && now < until && MustWaitNow(holds, m_Since, now); now = Clock::now()) {
        // Holds come and go meanwhile, which the condition tells; their spans and this work's longest wait
        // end by themselves.
        Clock::time_point next = std::min(until, holds.NextChange(now));
        if (const Clock::time_point longest = *m_Since + kLongestWait; longest > now)
            next = std::min(next, longest);
        holds.changed.wait_until(lock, stop, next,
                                 [&, seen = holds.changes] { return holds.changes != seen; });
    }
}

}  // namespace platform
