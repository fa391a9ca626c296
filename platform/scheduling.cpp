#include "platform/scheduling.h"

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

struct Holds {
    std::mutex lock;
    std::condition_variable_any released;
    int count = 0;
};

Holds& TheHolds() {
    static Holds holds;
    return holds;
}

}  // namespace

ForegroundHold::ForegroundHold() {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    ++holds.count;
}

ForegroundHold::~ForegroundHold() {
    Holds& holds = TheHolds();
    const std::lock_guard lock(holds.lock);
    if (--holds.count == 0)
        holds.released.notify_all();
}

void WaitForForeground(const std::stop_token& stop) {
    Holds& holds = TheHolds();
    std::unique_lock lock(holds.lock);
    holds.released.wait(lock, stop, [&] { return holds.count == 0; });
}

}  // namespace platform
