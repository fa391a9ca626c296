#include "platform/gst/player.h"

#include <condition_variable>
#include <thread>

#include "platform/gst/playback.h"
#include "platform/report.h"

namespace platform::gst {
namespace {

/// Starting GStreamer, and opening, seeking and closing a file, can each take seconds. The player therefore
/// only queues its orders, and a thread of its own carries them out.
class Player final : public VideoPlayer {
public:
    Player(VideoListener& listener, PipelineHook onBuilt)
        : m_Listener(listener), m_OnBuilt(std::move(onBuilt)) {}
    ~Player() override { Close(); }

    void Open(const std::filesystem::path& file, bool sound) override {
        Close();
        // The current folder may be another by the time the thread gets to it.
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(file, ignored);
        m_Playback = std::make_shared<Playback>(m_Listener, m_OnBuilt);
        Queue([playback = m_Playback, absolute, sound] { playback->Open(absolute, sound); });
    }

    void Close() override {
        if (!m_Playback)
            return;
        m_Playback->Abandon();
        Queue([playback = std::move(m_Playback)] { playback->Close(); });
    }

    void Play() override {
        m_Playback->Want(true);
        Queue([playback = m_Playback] { playback->Play(); });
    }

    void Pause() override {
        m_Playback->Want(false);
        Queue([playback = m_Playback] { playback->Pause(); });
    }

    void Rewind() override {
        Queue([playback = m_Playback, pass = m_Playback->NextPass()] { playback->Rewind(pass); });
    }

private:
    void Queue(Task order) {
        const std::lock_guard lock(m_Lock);
        m_Orders.push_back(std::move(order));
        m_Queued.notify_one();
    }

    /// Empties the queue even after the stop, since the last order closes the file.
    void Work(const std::stop_token& stop) {
        std::unique_lock lock(m_Lock);
        while (m_Queued.wait(lock, stop, [this] { return !m_Orders.empty(); })) {
            const Task order = std::move(m_Orders.front());
            m_Orders.pop_front();
            lock.unlock();
            RunReporting("playing a video", order);
            lock.lock();
        }
    }

    VideoListener& m_Listener;
    const PipelineHook m_OnBuilt;
    std::shared_ptr<Playback> m_Playback;
    std::mutex m_Lock;
    std::condition_variable_any m_Queued;
    std::deque<Task> m_Orders;
    std::jthread m_Thread{[this](const std::stop_token& stop) { Work(stop); }};
};

}  // namespace

std::unique_ptr<VideoPlayer> CreatePlayer(VideoListener& listener, PipelineHook onBuilt) {
    return std::make_unique<Player>(listener, std::move(onBuilt));
}

}  // namespace platform::gst
