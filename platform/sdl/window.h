#pragma once

#include <SDL.h>

#include "platform/desktop.h"
#include "platform/sdl/x11.h"

namespace platform::sdl {

class SdlWindow final : public Window {
public:
    /// `all` lists the desktop's windows; this one is in it while it lives. Takes over `handle`.
    SdlWindow(SDL_Window* handle, const WindowOptions& options, WindowListener& listener,
              std::vector<SdlWindow*>& all);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void SetVisible(bool visible) override;
    void Focus() override;
    void SetBounds(const Rect& bounds) override;
    void PresentRows(const Canvas& picture, bool mirrored, int top, int bottom) override;

    /// Above those that are shown where this window is, whichever has the focus.
    void KeepAboveScreens();

    /// The listener may destroy the window before these return.
    void Handle(const SDL_WindowEvent& event);
    void Handle(const SDL_KeyboardEvent& event);
    void OnMonitorsChanged() { m_Listener.OnSize(); }

    [[nodiscard]] Uint32 Id() const { return SDL_GetWindowID(m_Handle); }

private:
    void RaisePanels();

    SDL_Window* m_Handle;
    /// Where the window is an X11 one, in place of SDL's window surface.
    std::unique_ptr<x11::Framebuffer> m_Framebuffer;
    WindowKind m_Kind;
    Rect m_Bounds;
    WindowListener& m_Listener;
    std::vector<SdlWindow*>& m_All;
    bool m_Visible = false;
};

}  // namespace platform::sdl
