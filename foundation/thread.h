#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <thread>

#include "foundation/sync.h"

namespace osl {

/// A worker thread that can be started again once it has ended. It is never killed or detached.
///
/// A derived destructor calls Terminate first: by the time this class's destructor does, the members that
/// Run uses are gone.
class CThread {
public:
    class timeout_error : public std::runtime_error {
    public:
        timeout_error() : runtime_error("timeout_error") {}
    };

    CThread() = default;
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    /// False when the thread is still running, or the system has none to give.
    virtual bool Start();
    /// True from Start until Run has returned.
    [[nodiscard]] virtual bool IsRunning() const;
    /// Asks Run to return, through StopToken, and waits until it has. The thread itself only asks.
    virtual void Terminate();
    /// Waits for the thread's end, or throws timeout_error and leaves it running. Not for the thread itself.
    void Wait(std::uint32_t milliseconds = kInfinite);
    /// What Run returned; empty until it has.
    [[nodiscard]] std::optional<int> ExitCode() const;
    /// Has no effect: Linux gives waking threads no boost that could be turned off.
    void SetPriorityBoost(bool /*disable*/) {}

protected:
    /// The thread's body. An exception that escapes it ends the process.
    virtual int Run() = 0;

    /// Pass it to CEvent::Wait, or end any other wait from a std::stop_callback. Each start makes a new one.
    [[nodiscard]] std::stop_token StopToken() const;
    [[nodiscard]] bool StopRequested() const { return StopToken().stop_requested(); }

    /// Start for constructors, where a virtual call of Run would race with the rest of the construction.
    bool Launch(std::function<int()> body);

private:
    [[nodiscard]] bool IsOwnThread() const;
    bool Join(std::unique_lock<std::mutex>& lock, std::uint32_t milliseconds);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Ended;
    std::jthread m_Thread;
    bool m_Running = false;
    std::optional<int> m_ExitCode;
};

}  // namespace osl
