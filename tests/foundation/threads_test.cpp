#include <gmock/gmock.h>

#include <future>

#include "foundation/timer.h"

namespace osl {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kHourMs = 3'600'000;

class Worker : public CThread {
public:
    ~Worker() override { Terminate(); }
    CEvent go{false};

private:
    int Run() override { return go.Wait(kInfinite, StopToken()) ? 7 : -1; }
};

class Timer : public CTimer {
public:
    explicit Timer(std::function<void(Timer&, Serial)> onTimer) : m_OnTimer(std::move(onTimer)) {}
    ~Timer() override { Terminate(); }
    using CTimer::StopToken;

private:
    void OnTimer(Serial expired) override { m_OnTimer(*this, expired); }
    std::function<void(Timer&, Serial)> m_OnTimer;
};

TEST(Thread, WaitTimesOutAndLeavesItRunning) {
    Worker worker;
    worker.Wait(0);
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.Start());
    EXPECT_THAT([&] { worker.Wait(0); },
                testing::ThrowsMessage<CThread::timeout_error>(testing::StrEq("timeout_error")));
    EXPECT_TRUE(worker.IsRunning());

    const std::jthread secondWaiter([&] { worker.Wait(); });
    worker.go.Set();
    worker.Wait(kHourMs);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_EQ(worker.ExitCode(), 7);
}

TEST(Thread, TerminateEndsAWaitAndDoesNotReachTheNextRun) {
    Worker worker;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(worker.Start());
        worker.Terminate();
        ASSERT_EQ(worker.ExitCode(), -1);

        ASSERT_TRUE(worker.Start());
        worker.go.Set();
        worker.Wait();
        ASSERT_EQ(worker.ExitCode(), 7);
    }
}

TEST(Timer, FiresOncePerArmingAndNeverEarly) {
    std::vector<CTimer::Serial> expired;
    CTimer::Serial rearmed = 0;
    CEvent done(false);
    Timer timer([&](Timer& self, CTimer::Serial serial) {
        expired.push_back(serial);
        if (expired.size() == 1)
            rearmed = self.SetTimer(10);
        else
            done.Set();
    });
    timer.SetTimer(kHourMs);
    const auto start = Clock::now();
    const auto first = timer.SetTimer(20);
    done.Wait(kInfinite);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    timer.Terminate();
    EXPECT_THAT(expired, testing::ElementsAre(first, rearmed));
}

TEST(Timer, KilledOrReplacedArmingDoesNotFire) {
    const std::uint32_t replacements[] = {kInfinite, kHourMs};
    for (const std::uint32_t replacement : replacements) {
        int calls = 0;
        CEvent witnessed(false);
        Timer witness([&](Timer&, CTimer::Serial) { witnessed.Set(); });
        // Armed and replaced on the timer's own thread, so that it cannot expire in between.
        Timer timer([&](Timer& self, CTimer::Serial) {
            ++calls;
            self.SetTimer(0);
            self.SetTimer(replacement);
            witness.SetTimer(20);
        });
        timer.SetTimer(0);
        witnessed.Wait(kInfinite);
        timer.Terminate();
        EXPECT_EQ(calls, 1);
    }
}

TEST(Timer, ExpiryOnItsWayCanBeToldStale) {
    std::promise<CTimer::Serial> handedOver;
    Timer timer([&](Timer&, CTimer::Serial serial) { handedOver.set_value(serial); });
    timer.SetTimer(0);
    const CTimer::Serial serial = handedOver.get_future().get();
    EXPECT_TRUE(timer.IsCurrent(serial));
    timer.KillTimer();
    EXPECT_FALSE(timer.IsCurrent(serial));
}

TEST(Timer, DestructionWaitsForOnTimerAndDropsItsRearming) {
    CEvent entered(false);
    int finished = 0;
    {
        Timer timer([&](Timer& self, CTimer::Serial) {
            entered.Set();
            CEvent(false).Wait(kInfinite, self.StopToken());
            self.SetTimer(0);
            ++finished;
        });
        timer.SetTimer(0);
        entered.Wait(kInfinite);
    }
    EXPECT_EQ(finished, 1);
}

TEST(Event, OnlyAnAutoResetEventIsUsedUp) {
    for (const bool manualReset : {false, true}) {
        CEvent event(manualReset);
        EXPECT_FALSE(event.Wait(1));
        event.Set();
        EXPECT_TRUE(event.IsSet());
        EXPECT_EQ(event.IsSet(), manualReset);
        event.Reset();
        EXPECT_FALSE(event.IsSet());
    }
}

TEST(CriticalSection, ExcludesOthersButNotItsHolder) {
    CCriticalSection section;
    int count = 0;
    const auto work = [&] {
        for (int i = 0; i < 1000; ++i) {
            const CCriticalSectionLock outer(section);
            const int before = count;
            { const CCriticalSectionLock inner(section); }
            count = before + 1;
        }
    };
    std::jthread other(work);
    work();
    other.join();
    EXPECT_EQ(count, 2000);
}

}  // namespace
}  // namespace osl
