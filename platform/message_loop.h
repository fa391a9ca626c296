#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/wakeup.h"

namespace platform {

using Task = std::function<void()>;

/// The window system can no longer be reached. It ends the loop, where any other failure is reported.
class ConnectionLost : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The window system, as the loop sees it.
class EventSource {
public:
    virtual ~EventSource() = default;

    /// Handles one event, so that the end of an exposure never waits behind a held key. Returns false
    /// when none has arrived. Throws ConnectionLost from then on once the window system is gone.
    virtual bool DispatchEvent() = 0;
    /// Adds what becomes readable when an event arrives. Returns false if events can come without that, and
    /// the loop then looks again soon.
    virtual bool AddDescriptors(std::vector<int>& descriptors) const = 0;
};

/// The process's one message loop. The thread that runs it, the host's, owns the tester; only Post and
/// Quit may be called on others. An exception from a task is reported and ends nothing.
class MessageLoop {
public:
    static MessageLoop& Instance();

    /// Sleeps and dispatches until Quit. Throws ConnectionLost, as DispatchPending does.
    void Run();
    /// Dispatches what is waiting. Returns false, once, after Quit. Throws the source's ConnectionLost, at
    /// every call for as long as that source is set.
    bool DispatchPending();
    /// Sleeps until there may be something to dispatch. A negative time is no limit.
    void WaitForWork(int timeoutMs = -1);

    void Post(Task task);
    /// Also safe in a signal handler.
    void Quit() noexcept;
    /// Has the loop look for work at once, from wherever it waits. Any thread, and in a signal handler.
    void Wake() const noexcept { m_Wakeup.Set(); }

    void SetEventSource(EventSource* source) { m_Source = source; }

private:
    MessageLoop() = default;
    bool DispatchEvent();
    void RunTasks();

    EventSource* m_Source = nullptr;
    Wakeup m_Wakeup;
    std::atomic<bool> m_Quit = false;
    std::mutex m_Lock;
    std::deque<Task> m_Tasks;
};

/// One owner's way onto the host's thread. Nothing handed to it runs after it is closed or destroyed,
/// which happens on the host's thread, so its tasks may refer to the owner.
class Mailbox {
public:
    Mailbox();
    ~Mailbox() { Close(); }
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    /// Returns at once.
    void Post(Task task);
    /// Waits until the task has run (true) or the mailbox is closed (false). Not for the host's thread.
    bool Call(Task task);
    /// Drops what is waiting and wakes the callers. For good: to start again, make a new mailbox.
    void Close();

private:
    struct State;
    std::shared_ptr<State> m_State;
};

}  // namespace platform
