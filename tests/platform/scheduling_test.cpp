// Work that can wait, and the holds of the timed exposures that it waits for.

#include "platform/scheduling.h"

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(WaitingWork, WaitsForTheLongestInAllHoweverManyHoldsFollowOneAnother) {
    auto exposure = std::make_optional<ForegroundHold>(1min);
    WaitingWork work;
    const auto began = Clock::now();
    work.Wait(std::stop_token());
    EXPECT_GE(Clock::now() - began, kLongestWait);
    EXPECT_TRUE(IsForegroundHeld()) << "it went while the hold was still in force";

    // The next exposure holds back work that has not waited yet, but not this work again.
    exposure.emplace(1min);
    EXPECT_FALSE(work.MustWait());
    EXPECT_TRUE(WaitingWork().MustWait());
}

TEST(WaitingWork, AnExposuresLastMomentsHoldBackEvenWorkThatHasWaitedItsLongest) {
    WaitingWork work(Clock::now() - 2 * kLongestWait);
    {
        const ForegroundHold exposure(Clock::now() + 1min, Clock::now() + 1min);
        EXPECT_FALSE(work.MustWait()) << "before the exposure's last moments";
    }
    const auto ends = Clock::now() + 200ms;
    const ForegroundHold exposure(ends, Clock::now());
    EXPECT_TRUE(work.MustWait());
    work.Wait(std::stop_token());
    EXPECT_GE(Clock::now(), ends);
    EXPECT_FALSE(work.MustWait());
}

TEST(WaitingWork, ReturnsAtOnceWithoutAHoldAndWhenStoppedOrDue) {
    EXPECT_FALSE(WaitingWork().MustWait());
    const ForegroundHold exposure(1min);
    std::stop_source stop;
    stop.request_stop();
    WaitingWork().Wait(stop.get_token());
    const auto until = Clock::now() + 50ms;
    WaitingWork().Wait(std::stop_token(), until);
    EXPECT_GE(Clock::now(), until);
    EXPECT_LT(Clock::now(), until + kLongestWait);
}

}  // namespace
}  // namespace platform
