#include "foundation/thread.h"

#include <chrono>
#include <system_error>

#include "foundation/errors.h"

namespace osl {

CThread::~CThread() {
    CThread::Terminate();
}

bool CThread::Start() {
    return Launch([this] { return Run(); });
}

bool CThread::Launch(std::function<int()> body) {
    const std::lock_guard lock(m_Mutex);
    if (m_Running)
        return false;
    if (m_Thread.joinable())
        m_Thread.join();
    try {
        m_Thread = std::jthread([this, body = std::move(body)] {
            const int exitCode = body();
            const std::lock_guard endLock(m_Mutex);
            m_ExitCode = exitCode;
            m_Running = false;
            m_Ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_ExitCode.reset();
    m_Running = true;
    return true;
}

bool CThread::IsRunning() const {
    const std::lock_guard lock(m_Mutex);
    return m_Running;
}

void CThread::Terminate() {
    std::unique_lock lock(m_Mutex);
    std::stop_source stop = m_Thread.get_stop_source();
    // Stop callbacks run here, and may call this object.
    lock.unlock();
    stop.request_stop();
    lock.lock();
    if (!IsOwnThread())
        Join(lock, kInfinite);
}

void CThread::Wait(std::uint32_t milliseconds) {
    std::unique_lock lock(m_Mutex);
    if (IsOwnThread())
        throw assertion_error("!IsOwnThread()");
    if (!Join(lock, milliseconds))
        throw timeout_error();
}

std::optional<int> CThread::ExitCode() const {
    const std::lock_guard lock(m_Mutex);
    return m_ExitCode;
}

std::stop_token CThread::StopToken() const {
    const std::lock_guard lock(m_Mutex);
    return m_Thread.get_stop_token();
}

bool CThread::IsOwnThread() const {
    return m_Thread.get_id() == std::this_thread::get_id();
}

bool CThread::Join(std::unique_lock<std::mutex>& lock, std::uint32_t milliseconds) {
    const auto ended = [this] { return !m_Running; };
    if (milliseconds == kInfinite)
        m_Ended.wait(lock, ended);
    else if (!m_Ended.wait_for(lock, std::chrono::milliseconds(milliseconds), ended))
        return false;
    // The thread has let go of the lock for the last time, so it can be joined under it.
    if (m_Thread.joinable())
        m_Thread.join();
    return true;
}

}  // namespace osl
