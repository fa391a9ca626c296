#include "platform/message_loop.h"

#include <poll.h>

#include <condition_variable>
#include <exception>

#include "platform/report.h"

namespace platform {
namespace {

/// How often a window system that offers nothing to wait on is asked for events.
constexpr int kBlindWaitMs = 10;

}  // namespace

MessageLoop& MessageLoop::Instance() {
    // Never destroyed: a host may dispose of its tester among the static destructors.
    static auto* const loop = new MessageLoop;
    return *loop;
}

void MessageLoop::Run() {
    while (DispatchPending())
        WaitForWork();
}

bool MessageLoop::DispatchPending() {
    // The window system is asked last, because drawing can move its events from the socket into its
    // library's queue, where poll() does not see them.
    do {
        m_Wakeup.Clear();
        RunTasks();
    } while (DispatchEvent() && !m_Quit);
    return !m_Quit.exchange(false);
}

bool MessageLoop::DispatchEvent() {
    bool any = true;
    std::exception_ptr lost;
    RunReporting("handling a window event", [&] {
        try {
            any = m_Source && m_Source->DispatchEvent();
        } catch (const ConnectionLost&) {
            lost = std::current_exception();
        }
    });
    if (lost)
        std::rethrow_exception(lost);
    return any;
}

void MessageLoop::RunTasks() {
    // Only those that wait now: a task that posts another must not shut out the keyboard.
    std::unique_lock lock(m_Lock);
    for (std::size_t count = m_Tasks.size(); count > 0 && !m_Tasks.empty(); --count) {
        Task task = std::move(m_Tasks.front());
        m_Tasks.pop_front();
        lock.unlock();
        RunReporting("handling an event", task);
        task = nullptr;  // What it holds may post as it goes.
        lock.lock();
    }
}

void MessageLoop::WaitForWork(int timeoutMs) {
    std::vector<int> descriptors{m_Wakeup.Get()};
    if (m_Source && !m_Source->AddDescriptors(descriptors) && (timeoutMs < 0 || timeoutMs > kBlindWaitMs))
        timeoutMs = kBlindWaitMs;
    std::vector<pollfd> waits;
    waits.reserve(descriptors.size());
    for (const int descriptor : descriptors)
        waits.push_back({descriptor, POLLIN, 0});
    poll(waits.data(), waits.size(), timeoutMs);
}

void MessageLoop::Post(Task task) {
    {
        const std::lock_guard lock(m_Lock);
        m_Tasks.push_back(std::move(task));
    }
    m_Wakeup.Set();
}

void MessageLoop::Quit() noexcept {
    m_Quit = true;
    m_Wakeup.Set();
}

struct Mailbox::State {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<bool> closed = false;
};

Mailbox::Mailbox() : m_State(std::make_shared<State>()) {}

void Mailbox::Post(Task task) {
    MessageLoop::Instance().Post([state = m_State, task = std::move(task)] {
        if (!state->closed)
            task();
    });
}

bool Mailbox::Call(Task task) {
    const auto state = m_State;
    const auto done = std::make_shared<bool>(false);
    Post([state, done, task = std::move(task)] {
        RunReporting("handling an event", task);
        const std::lock_guard lock(state->lock);
        *done = true;
        state->changed.notify_all();
    });
    std::unique_lock lock(state->lock);
    state->changed.wait(lock, [&] { return *done || state->closed; });
    return *done;
}

void Mailbox::Close() {
    const std::lock_guard lock(m_State->lock);
    m_State->closed = true;
    m_State->changed.notify_all();
}

}  // namespace platform
