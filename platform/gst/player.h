#pragma once

#include <memory>

#include "platform/video_player.h"

namespace platform::gst {

/// Starts a thread. GStreamer itself is started on that thread, by the first file.
std::unique_ptr<VideoPlayer> CreatePlayer(VideoListener& listener);

}  // namespace platform::gst
