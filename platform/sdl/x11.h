#pragma once

// What SDL does not offer on X11: it reads the monitors' modes only once, and its full-screen mode
// would go back to that stale size; and how it makes window surfaces is for the host's first one to decide.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/sdl/framebuffer.h"

struct SDL_Surface;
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
    /// May wait up to a frame for a compositing manager to show the picture before.
    void Show(int top, int bottom) override;
    void CaughtUp() override;

private:
    struct Target;
    struct Image;
    Framebuffer(SDL_Window* window, std::unique_ptr<Target> target);

    SDL_Window* m_Window;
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
/// Sets the state of the window that is about to be mapped to cover its monitor, panels included, as the
/// window manager, if there is one, reads it as the window maps.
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
/// Keeps `window` above `below` even while that one has the focus. Null ends the tie.
void KeepAbove(SDL_Window* window, SDL_Window* below);

}  // namespace platform::x11
