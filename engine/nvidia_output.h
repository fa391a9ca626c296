#pragma once

#include "platform/desktop.h"

namespace vft {

/// The patient display's output for shutter glasses: a window of its own, and the surface that feeds it.
class CNvidiaOutput {
public:
    /// The listener gets that window's events.
    CNvidiaOutput(platform::Desktop& desktop, platform::WindowListener& listener)
        : m_Desktop(desktop), m_Listener(listener) {}

    /// Does nothing when the output is on. After a refusal it does not ask again until Release.
    void Create(const platform::Rect& monitor);
    void Release();
    [[nodiscard]] bool IsOn() const { return m_Output != nullptr; }

    /// The output must be on, and both pictures of the monitor's size.
    void Present(const platform::Canvas& leftEye, const platform::Canvas& rightEye, bool mirrored);

private:
    platform::Desktop& m_Desktop;
    platform::WindowListener& m_Listener;
    bool m_Asked = false;
    platform::Canvas m_Surface;
    std::unique_ptr<platform::StereoOutput> m_Output;
};

}  // namespace vft
