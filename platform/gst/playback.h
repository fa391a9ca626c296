#pragma once

#include <gst/gst.h>

#include <condition_variable>
#include <optional>
#include <string_view>

#include "platform/gst/player.h"
#include "platform/message_loop.h"
#include "platform/owned.h"
#include "platform/video_player.h"

namespace platform::gst {

/// One file's pipeline, and the way of its frames and events to the host's thread.
class Playback {
public:
    // On the host's thread.

    Playback(VideoListener& listener, PipelineHook onBuilt)
        : m_Listener(listener), m_OnBuilt(std::move(onBuilt)) {}
    /// The listener hears no more of it.
    void Abandon();
    /// Announces a Rewind, so that the end of the present pass is no longer reported.
    int NextPass() { return ++m_WantedPass; }

    // On the player's thread. Close comes last.

    void Open(const std::filesystem::path& file, bool sound);
    void Play() { SetState(GST_STATE_PLAYING); }
    void Pause();
    void Rewind(int pass);
    void Close();

private:
    void Build(const std::filesystem::path& file, bool sound);
    GstElement* MakeFrameSink();
    void SetState(GstState state);

    // On GStreamer's threads.
    GstFlowReturn OnSample(GstSample* taken, bool held);
    void OnMessage(GstMessage* message);
    void Fail(std::string_view reason);

    void SetHolding(bool holding);
    void DeliverFrame();

    VideoListener& m_Listener;
    const PipelineHook m_OnBuilt;
    int m_WantedPass = 0;
    Owned<GstElement, gst_object_unref> m_Pipeline;

    Mailbox m_Mailbox;
    std::atomic<bool> m_Over = false;
    std::atomic<int> m_Pass = 0;
    std::atomic<bool> m_HasPicture = false;
    std::atomic<std::int64_t> m_FramesPlayed = 0;
    std::mutex m_FrameLock;
    /// The sink has a frame that waits for the start.
    bool m_Holding = false;
    std::condition_variable m_HoldingChanged;
    /// Set while a delivery is on its way.
    std::optional<VideoFrame> m_Frame;
};

}  // namespace platform::gst
