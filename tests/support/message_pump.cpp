#include "support/message_pump.h"

#include <chrono>

#include "platform/message_loop.h"

namespace support {

bool PumpUntil(const std::function<bool()>& done) {
    constexpr int kLookAgainMs = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto& loop = platform::MessageLoop::Instance();
    for (loop.DispatchPending(); !done(); loop.DispatchPending()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        loop.WaitForWork(kLookAgainMs);
    }
    return true;
}

}  // namespace support
