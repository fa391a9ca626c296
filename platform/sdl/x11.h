#pragma once

// What SDL does not offer on X11: it reads the monitors' modes only once, and its full-screen mode
// would go back to that stale size; and how it makes window surfaces is for the host's first one to decide.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/sdl/framebuffer.h"

struct SDL_Surface;
struct SDL_SysWMmsg;
struct SDL_Window;

namespace platform::x11 {

class FrameSync;

/// Follows the layout of the monitors over a connection of its own.
class MonitorWatch {
public:
    MonitorWatch();
    ~MonitorWatch();

    [[nodiscard]] std::vector<Rect> Monitors() const;
    /// Whether the layout has changed since the last call.
    bool TakeChange();
    [[nodiscard]] int Socket() const;

private:
    struct Connection;
    std::unique_ptr<Connection> m_Connection;
};

/// A window's pixels in the X server's own layout, shown as SDL shows a window surface where it does not go
/// through OpenGL. SDL decides that once per start of its video, for every window, and a host that drew
/// first through a window surface decides it: through OpenGL, SDL makes each window anew at its first
/// surface, and loses what was set on the one before. Host's thread only.
class Framebuffer final : public sdl::Framebuffer {
public:
    /// None for a window of another window system, or one that the X server does not know.
    static std::unique_ptr<Framebuffer> Of(SDL_Window* window);
    ~Framebuffer() override;

    SDL_Surface& Pixels() override;
    /// May wait up to two frames, but never in a timed exposure, for a compositing manager to show the
    /// picture before.
    void Show(int top, int bottom) override;
    /// Also shows the whole picture again where a compositing manager may have lost it.
    bool CaughtUp() override;

private:
    struct Target;
    struct Image;
    explicit Framebuffer(std::unique_ptr<Target> target);

    std::unique_ptr<Target> m_Target;
    std::unique_ptr<Image> m_Image;
    std::unique_ptr<FrameSync> m_Frames;
};

// These do nothing, or return -1, for a window of another window system.

/// The socket on which the window's events arrive.
int Socket(SDL_Window* window);
void SetClassName(SDL_Window* window, const std::string& name);
/// Waits, for half a second at most, until the window manager has done with a window that was hidden, before
/// it is used again: one that still has it may take it from where SDL looks for it, which ends the process.
void AwaitWithdrawal(SDL_Window* window);
/// Sets the states of the screen that is about to be mapped, as the window manager, if there is one, reads
/// them as the window maps: to cover its monitor, panels included, with no button in a taskbar or a pager.
void CoverMonitorWhenMapped(SDL_Window* window);
/// Tells the window manager, before the window maps, that the user has just asked for it. One that keeps
/// windows from taking the focus otherwise compares the time of the user's last action in it, such as the
/// Escape that hid it, with that of the focused window, and marks it as asking for attention. `tester` lists
/// the tester's windows, whose latest key may be later than the X server's clock says it is now.
void StampUserTime(SDL_Window* window, std::span<SDL_Window* const> tester);
/// Asks the window manager, if there is one, to let the shown window cover its monitor, panels included.
/// One that has read the state as the window mapped may have put it in place of an earlier request.
void CoverMonitor(SDL_Window* window);
/// Gives the keyboard to the shown window, for the user's latest action in one of the `tester`'s windows. Of
/// several such calls the last one wins.
void TakeKeyboard(SDL_Window* window, std::span<SDL_Window* const> tester);
/// Keeps `window` above `below` even while that one has the focus. Null ends the tie, and with it the
/// window's leave from the taskbar, which some window managers give a window so tied and keep.
void KeepAbove(SDL_Window* window, SDL_Window* below);
/// Moves and sizes the hidden window. SDL would not where it has yet to read an event that another program's
/// move of the window brought, and takes the window to be where it is to go already.
void Place(SDL_Window* window, const Rect& area);
/// Puts the window above its siblings, without asking the window manager to activate it: TakeKeyboard does
/// that. False for a window of another window system.
bool Raise(SDL_Window* window);

struct PLACEMENT {
    /// The window's own area, in desktop pixels.
    Rect area;
    /// Whether the window manager says that the window covers its monitor.
    bool fullScreen;
    /// Whether there is a window manager that can say so.
    bool canBeFullScreen;
};
/// Where the shown window is. None where it is not shown, or is a window of another window system.
std::optional<PLACEMENT> PlacementOf(SDL_Window* window);
/// Whether the message of the window system tells that the window may have been moved, resized, or given
/// another state.
bool MayHaveMoved(SDL_Window* window, const SDL_SysWMmsg& message);

}  // namespace platform::x11
