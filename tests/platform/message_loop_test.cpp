#include "platform/message_loop.h"

#include <gmock/gmock.h>

#include <future>
#include <numeric>
#include <thread>

namespace platform {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class MessageLoopTest : public testing::Test {
protected:
    MessageLoopTest() { m_Loop.DispatchPending(); }
    ~MessageLoopTest() override { m_Loop.SetEventSource(nullptr); }

    MessageLoop& m_Loop = MessageLoop::Instance();
    Mailbox m_Mailbox;
};

/// A window system whose events are the calls of a function.
struct Events final : EventSource {
    explicit Events(std::function<bool()> dispatch) : m_Dispatch(std::move(dispatch)) {}
    bool DispatchEvent() override { return m_Dispatch(); }
    bool AddDescriptors(std::vector<int>& /*descriptors*/) const override { return true; }

    std::function<bool()> m_Dispatch;
};

TEST_F(MessageLoopTest, TasksFromManyThreadsAllRunInOrderOnTheLoopsThread) {
    constexpr int kTasks = 2000;
    const auto host = std::this_thread::get_id();
    std::vector<std::vector<int>> received(4);
    std::size_t finished = 0;
    std::vector<std::jthread> senders;
    for (std::vector<int>& numbers : received) {
        senders.emplace_back([&] {
            for (int i = 0; i < kTasks; ++i) {
                const Task task = [&, i] { numbers.push_back(std::this_thread::get_id() == host ? i : -1); };
                // Waiting now and then lets the loop fall asleep, where a lost wake-up would leave it.
                if (i % 10 == 0)
                    EXPECT_TRUE(m_Mailbox.Call(task));
                else
                    m_Mailbox.Post(task);
            }
            m_Mailbox.Post([&] {
                if (++finished == received.size())
                    m_Loop.Quit();
            });
        });
    }
    m_Loop.Run();

    std::vector<int> expected(kTasks);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_THAT(received, testing::Each(expected));
}

TEST_F(MessageLoopTest, QuitEndsOneRunWheneverItComes) {
    m_Loop.Quit();
    m_Loop.Run();
    EXPECT_TRUE(m_Loop.DispatchPending());

    const std::jthread other([&] {
        m_Mailbox.Call([] {});
        m_Loop.Quit();
    });
    m_Loop.Run();
    EXPECT_TRUE(m_Loop.DispatchPending());
}

TEST_F(MessageLoopTest, CloseReleasesACallerAndDropsItsTask) {
    const Task forbidden = [] { ADD_FAILURE() << "ran after Close"; };
    auto call = std::async(std::launch::async, [&] { return m_Mailbox.Call(forbidden); });
    m_Loop.WaitForWork();
    m_Mailbox.Close();
    EXPECT_FALSE(call.get());
    EXPECT_FALSE(std::async(std::launch::async, [&] { return m_Mailbox.Call(forbidden); }).get());

    Mailbox().Post(forbidden);
    m_Loop.DispatchPending();
}

TEST_F(MessageLoopTest, ExceptionsAreReportedAndEndNeitherTheLoopNorACaller) {
    Events events([thrown = false]() mutable {
        return std::exchange(thrown, true) ? false : throw std::runtime_error("from a key");
    });
    m_Loop.SetEventSource(&events);
    testing::internal::CaptureStderr();
    const std::jthread link([&] {
        m_Mailbox.Post([] { throw 7; });
        EXPECT_TRUE(m_Mailbox.Call([] { throw std::runtime_error("from a menu"); }));
        m_Loop.Quit();
    });
    m_Loop.Run();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                AllOf(HasSubstr("from a key"), HasSubstr("unknown error"), HasSubstr("from a menu")));
}

TEST_F(MessageLoopTest, ALostWindowSystemEndsTheLoopAndEveryDispatchWithItsReason) {
    // Twice, so that a loop that took it for any other failure comes to an end.
    Events gone([calls = 0]() mutable {
        return ++calls > 2 ? false : throw ConnectionLost("the compositor has gone");
    });
    m_Loop.SetEventSource(&gone);
    testing::internal::CaptureStderr();
    // Even where the loop was to end anyway.
    m_Mailbox.Post([&] { m_Loop.Quit(); });
    EXPECT_THROW(m_Loop.Run(), ConnectionLost);
    try {
        m_Loop.DispatchPending();
        ADD_FAILURE() << "DispatchPending returned";
    } catch (const ConnectionLost& lost) {
        EXPECT_STREQ(lost.what(), "the compositor has gone");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MessageLoopTest, EndlessTasksAndAHeldKeyTakeTurns) {
    std::string order;
    const Task again = [&] {
        order += 't';
        if (order.size() < 5)
            m_Mailbox.Post(again);
        else
            m_Loop.Quit();
    };
    Events heldKey([&] {
        order += 'k';
        return order.size() < 100;
    });
    m_Loop.SetEventSource(&heldKey);
    m_Mailbox.Post(again);
    m_Loop.Run();
    EXPECT_EQ(order, "tktktk");
}

}  // namespace
}  // namespace platform
