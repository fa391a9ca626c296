#pragma once

#include "platform/desktop.h"

namespace vft {

/// Where a video is seen. Called from the message loop.
class CVideoScreen {
public:
    virtual ~CVideoScreen() = default;

    virtual void ShowFrame(const platform::VideoFrame& frame) = 0;
    /// The video has been stopped.
    virtual void ShowVideoError(const std::wstring& path) = 0;
};

/// The patient display's video: none, running, paused or ended. The player is made for the first one.
class CVideoOutput final : private platform::VideoListener {
public:
    CVideoOutput(platform::Desktop& desktop, CVideoScreen& screen) : m_Desktop(desktop), m_Screen(screen) {}

    /// In place of the last video, and paused.
    void Load(const std::wstring& path, bool loop, bool sound);

    // Without a video these do nothing.

    void Stop();
    /// One that has ended stays so.
    void SetRunning(bool running);
    /// Plays one that has ended again.
    void TogglePause();
    void Restart();

private:
    enum class State { None, Running, Paused, Ended };

    void OnFrame(const platform::VideoFrame& frame) override { m_Screen.ShowFrame(frame); }
    void OnEnd() override;
    void OnFailure() override;

    platform::Desktop& m_Desktop;
    CVideoScreen& m_Screen;
    std::unique_ptr<platform::VideoPlayer> m_Player;
    State m_State = State::None;
    std::wstring m_Path;
    bool m_Loop = true;
};

}  // namespace vft
