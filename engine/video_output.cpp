#include "engine/video_output.h"

#include <utility>

#include "platform/unicode.h"

namespace vft {

void CVideoOutput::Load(const std::wstring& path, bool loop, bool sound) {
    if (!m_Player)
        m_Player = m_Desktop.CreateVideoPlayer(*this);
    m_Player->Open(platform::ToUtf8(path), sound);
    m_State = State::Paused;
    m_Path = path;
    m_Loop = loop;
}

void CVideoOutput::Stop() {
    if (std::exchange(m_State, State::None) != State::None)
        m_Player->Close();
}

void CVideoOutput::SetRunning(bool running) {
    if (running && m_State == State::Paused) {
        m_State = State::Running;
        m_Player->Play();
    } else if (!running && m_State == State::Running) {
        m_State = State::Paused;
        m_Player->Pause();
    }
}

void CVideoOutput::TogglePause() {
    if (m_State == State::Ended)
        Restart();
    else
        SetRunning(m_State == State::Paused);
}

void CVideoOutput::Restart() {
    if (m_State == State::None)
        return;
    m_State = State::Running;
    m_Player->Rewind();
    m_Player->Play();
}

void CVideoOutput::OnEnd() {
    // The end may have crossed a pause on its way here; a rewind alone keeps that.
    if (m_Loop)
        return m_Player->Rewind();
    m_State = State::Ended;
    m_Player->Pause();
}

void CVideoOutput::OnFailure() {
    Stop();
    m_Screen.ShowVideoError(m_Path);
}

}  // namespace vft
