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

/// The patient display's video: none, running, paused or ended, as the practitioner asked. The player runs
/// only while the video is running and the display is seen. The player is made for the first video.
class CVideoOutput final : private platform::VideoListener {
public:
    CVideoOutput(platform::Desktop& desktop, CVideoScreen& screen) : m_Desktop(desktop), m_Screen(screen) {}

    /// In place of the last video, and running.
    void Load(const std::wstring& path, bool loop, bool sound);
    /// Whether the display is seen, that is neither blank nor hidden. Showing it runs a paused video, not one
    /// that has ended.
    void SetShown(bool shown);

    // Without a video these do nothing.

    void Stop();
    /// Plays one that has ended again.
    void TogglePause();
    /// From the first frame.
    void Restart();

private:
    enum class State { None, Running, Paused, Ended };

    /// Runs or pauses the player as the state and the display allow.
    void Apply();

    void OnFrame(const platform::VideoFrame& frame) override { m_Screen.ShowFrame(frame); }
    void OnEnd() override;
    void OnFailure() override;

    platform::Desktop& m_Desktop;
    CVideoScreen& m_Screen;
    std::unique_ptr<platform::VideoPlayer> m_Player;
    State m_State = State::None;
    bool m_Shown = true;
    /// What the player was last told.
    bool m_PlayerRuns = false;
    std::wstring m_Path;
    bool m_Loop = true;
};

}  // namespace vft
