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
    /// Announces a Play or a Pause, so that the frames of a pause are no longer shown.
    void Want(bool running) { m_WantsRunning = running; }
    /// Announces a Rewind, so that the end of the present pass is no longer reported.
    int NextPass() { return ++m_WantedPass; }

    // On the player's thread. Close comes last.

    void Open(const std::filesystem::path& file, bool sound);
    void Play();
    void Pause();
    void Rewind(int pass);
    void Close();

private:
    /// A frame on its way to the host's thread.
    struct DELIVERY {
        VideoFrame Frame;
        int Pass = 0;
        /// The first of its pass, or a later one that overtook it on the way, which is shown even while
        /// paused.
        bool First = false;
    };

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
    bool m_WantsRunning = false;
    Owned<GstElement, gst_object_unref> m_Pipeline;

    Mailbox m_Mailbox;
    std::atomic<bool> m_Over = false;
    /// The last order was not Play.
    std::atomic<bool> m_Paused = true;
    /// The pass that the last rewind started, and the one whose data the frame sink now gets.
    std::atomic<int> m_SeekPass = 0;
    std::atomic<int> m_SinkPass = 0;
    std::atomic<bool> m_HasPicture = false;
    std::atomic<std::int64_t> m_FramesPlayed = 0;
    std::mutex m_FrameLock;
    /// The sink has a frame that waits for the start.
    bool m_Holding = false;
    std::condition_variable m_HoldingChanged;
    /// The pass of the last frame that the sink gave.
    int m_FramePass = -1;
    /// Set while a delivery is on its way.
    std::optional<DELIVERY> m_Delivery;
};

}  // namespace platform::gst
