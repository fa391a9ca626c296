#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/desktop.h"
#include "platform/sdl/framebuffer.h"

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
    /// Any message of the window system that may be of this window.
    void Handle(const SDL_SysWMmsg& message);

    /// When CheckPlacement is to run, if it is: once the window has been still for a while after the window
    /// manager or another program may have moved it, or taken its state.
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> PlacementCheck() const {
        return m_PlacementCheck;
    }
    /// Puts a screen back where it belongs, covering its monitor, if it no longer is. Tries a few times, and
    /// says once on stderr when it gives up, until the screen is shown or placed anew.
    void CheckPlacement();
    void OnMonitorsChanged() { m_Listener.OnSize(); }
    /// All the events that have come so far have been handled. Returns whether it has drawn again.
    bool CaughtUp() { return m_Framebuffer && m_Framebuffer->CaughtUp(); }

    [[nodiscard]] Uint32 Id() const { return SDL_GetWindowID(m_Handle); }
    [[nodiscard]] SDL_Window* Handle() const { return m_Handle; }

private:
    /// Those of all the tester's windows.
    [[nodiscard]] std::vector<SDL_Window*> Handles() const;
    void RaisePanels();
    void Place(bool visible);
    /// So that a Wayland compositor puts them above the screens, and gives them the keyboard, as it does with
    /// a window that it has just mapped.
    void MapPanelsAgain();

    SDL_Window* m_Handle;
    /// Where the window is an X11 or a Wayland one, in place of SDL's window surface.
    std::unique_ptr<Framebuffer> m_Framebuffer;
    bool m_Wayland;
    WindowKind m_Kind;
    Rect m_Bounds;
    WindowListener& m_Listener;
    std::vector<SdlWindow*>& m_All;
    bool m_Visible = false;
    /// All of it, since the last picture, which had no pixels of its own.
    bool m_ShowsBlack = false;
    /// A screen on Wayland that is shown, or has a new size, and whose next picture has yet to be shown.
    /// The compositor may lift a full-screen window above all others with the picture that maps it or
    /// changes its state, or even with the one after (weston does): the picture is then shown twice, and
    /// the panels are mapped again after it.
    bool m_Settling = false;
    std::optional<std::chrono::steady_clock::time_point> m_PlacementCheck;
    /// Since the screen was last shown, placed, or found where it belongs.
    int m_PlacementTries = 0;
    /// The screen has been put back, and is to be drawn again once it is found where it belongs.
    bool m_PlacedAgain = false;
};

}  // namespace platform::sdl
