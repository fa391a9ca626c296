#pragma once

#include <filesystem>

#include "platform/canvas.h"

namespace platform {

struct VideoFrame {
    Canvas picture;
    /// The proportions of one of its pixels. Both sides are positive.
    Size pixelShape{1, 1};
};

/// Called from the message loop, and only about the file that is open. It may use the player.
class VideoListener {
public:
    virtual ~VideoListener() = default;

    /// The newest frame while it plays; while it is paused only the first after Open or Rewind, so that a
    /// pause holds its picture. Those that the loop had no time for are dropped.
    virtual void OnFrame(const VideoFrame& frame) = 0;
    /// A file that holds one still picture has no end.
    virtual void OnEnd() = 0;
    /// The file cannot be played, or not any further. So it is with one that yields no picture.
    virtual void OnFailure() = 0;
};

/// Plays one file at a time. It belongs to the host's thread, and only its destructor waits for anything.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;

    /// Opens a local file in place of the last one, paused on its first frame. Nothing that the file refers
    /// to is opened. On a machine without sound it plays silently.
    virtual void Open(const std::filesystem::path& file, bool sound) = 0;
    virtual void Close() = 0;

    // These need an open file.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    /// Goes on playing, or stays paused, from the first frame.
    virtual void Rewind() = 0;
};

}  // namespace platform
