#pragma once

// Stand-ins for the video player and the shutter glasses. Their state outlives them, in the FakeDesktop.

#include "platform/desktop.h"

namespace support {

struct VideoState {
    /// Null until a player is made.
    platform::VideoListener* listener = nullptr;
    /// All the files so far.
    std::vector<std::string> opened;
    bool open = false;
    bool sound = false;
    bool running = false;
    int rewinds = 0;
};

class FakeVideoPlayer final : public platform::VideoPlayer {
public:
    FakeVideoPlayer(VideoState& state, platform::VideoListener& listener) : m_State(state) {
        state.listener = &listener;
    }
    ~FakeVideoPlayer() override { Close(); }

    void Open(const std::filesystem::path& file, bool sound) override {
        m_State.opened.push_back(file);
        m_State.open = true;
        m_State.sound = sound;
        m_State.running = false;
    }
    void Close() override { m_State.open = m_State.running = false; }
    void Play() override { m_State.running = true; }
    void Pause() override { m_State.running = false; }
    void Rewind() override { ++m_State.rewinds; }

private:
    VideoState& m_State;
};

struct GlassesState {
    bool refused = false;
    int requests = 0;
    /// Null while the output is off.
    platform::WindowListener* listener = nullptr;
    platform::Rect bounds;
    platform::Canvas surface;
};

class FakeStereoOutput final : public platform::StereoOutput {
public:
    FakeStereoOutput(GlassesState& state, const platform::Rect& bounds, platform::WindowListener& listener)
        : m_State(state) {
        state.listener = &listener;
        state.bounds = bounds;
    }
    ~FakeStereoOutput() override { m_State.listener = nullptr; }

    void Present(const platform::Canvas& sideBySide) override { m_State.surface = sideBySide; }

private:
    GlassesState& m_State;
};

}  // namespace support
