#pragma once

#include <functional>
#include <memory>

#include "platform/video_player.h"

// As GStreamer declares it.
typedef struct _GstElement GstElement;  // NOLINT(modernize-use-using,bugprone-reserved-identifier)

namespace platform::gst {

/// Sees each file's pipeline on the player's thread once it is built, before it starts. For tests.
using PipelineHook = std::function<void(GstElement* pipeline)>;

/// Starts a thread. GStreamer itself is started on that thread, by the first file.
std::unique_ptr<VideoPlayer> CreatePlayer(VideoListener& listener, PipelineHook onBuilt = {});

}  // namespace platform::gst
