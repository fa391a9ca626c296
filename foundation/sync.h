#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>

namespace osl {

/// As a count of milliseconds: no limit.
inline constexpr std::uint32_t kInfinite = UINT32_MAX;

/// A signal between threads, at first not set. A manual-reset event releases every waiter and stays set
/// until Reset; an auto-reset event is cleared by the one waiter that it releases.
class CEvent {
public:
    explicit CEvent(bool manualReset) : m_ManualReset(manualReset) {}

    void Set();
    void Reset();
    /// False when the time runs out or a stop is requested before the event is set.
    bool Wait(std::uint32_t milliseconds, const std::stop_token& stop = {});
    /// Like any wait, this clears an auto-reset event.
    bool IsSet() { return Wait(0); }

private:
    const bool m_ManualReset;
    std::mutex m_Mutex;
    std::condition_variable_any m_Changed;
    bool m_Signalled = false;
    std::uint64_t m_SetCount = 0;
};

/// Sleeps, unless a stop is requested first.
inline void Pause(std::uint32_t milliseconds, const std::stop_token& stop) {
    CEvent(true).Wait(milliseconds, stop);
}

/// A lock that its holder may enter again, and then leaves as often.
class CCriticalSection {
public:
    void Enter() { m_Mutex.lock(); }
    void Leave() { m_Mutex.unlock(); }

private:
    std::recursive_mutex m_Mutex;
};

class CCriticalSectionLock {
public:
    [[nodiscard]] explicit CCriticalSectionLock(CCriticalSection& section) : m_Section(section) {
        m_Section.Enter();
    }
    ~CCriticalSectionLock() { m_Section.Leave(); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    CCriticalSection& m_Section;
};

}  // namespace osl
