#include "engine/video_output.h"

#include <utility>

#include "platform/unicode.h"

namespace vft {

void CVideoOutput::Load(const std::wstring& path, bool loop, bool sound) {
    if (!m_Player)
        m_Player = m_Desktop.CreateVideoPlayer(*this);
    m_Player->Open(platform::ToUtf8(path), sound);
    m_PlayerRuns = false;
    m_State = State::Running;
    m_Path = path;
    m_Loop = loop;
    Apply();
}

void CVideoOutput::SetShown(bool shown) {
    m_Shown = shown;
    if (shown && m_State == State::Paused)
        m_State = State::Running;
    Apply();
}

void CVideoOutput::Stop() {
    if (std::exchange(m_State, State::None) != State::None)
        m_Player->Close();
    m_PlayerRuns = false;
}

void CVideoOutput::TogglePause() {
    if (m_State == State::Ended)
        return Restart();
    if (m_State == State::Running)
        m_State = State::Paused;
    else if (m_State == State::Paused)
        m_State = State::Running;
    Apply();
}

void CVideoOutput::Restart() {
    if (m_State == State::None)
        return;
    // A player that is paused stays so, on the first frame, until the display is seen.
    m_Player->Rewind();
    m_State = State::Running;
    Apply();
}

void CVideoOutput::Apply() {
    const bool run = m_State == State::Running && m_Shown;
    if (run == std::exchange(m_PlayerRuns, run))
        return;
    if (run)
        m_Player->Play();
    else
        m_Player->Pause();
}

void CVideoOutput::OnEnd() {
    // The end may have crossed a pause on its way here; a rewind alone keeps that.
    if (m_Loop)
        return m_Player->Rewind();
    m_State = State::Ended;
    Apply();
}

void CVideoOutput::OnFailure() {
    Stop();
    m_Screen.ShowVideoError(m_Path);
}

}  // namespace vft
