#pragma once

#include <climits>

struct SDL_Surface;

namespace platform::sdl {

/// A window's pixels of the tester's own, in the window system's layout, in place of SDL's window surface.
/// Host's thread only.
class Framebuffer {
public:
    Framebuffer() = default;
    virtual ~Framebuffer() = default;
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    /// As large as the window is now. What the pixels held is lost when its size has changed.
    virtual SDL_Surface& Pixels() = 0;
    /// Shows the rows from `top` to before `bottom` in the window, and returns once the window system has
    /// them.
    virtual void Show(int top, int bottom) = 0;
    /// Shows all that the pixels hold: a Wayland window that was hidden and shown again is empty until then.
    void ShowAll() { Show(0, INT_MAX); }
    /// All the events that have come so far have been handled, and so has what they asked to be drawn.
    /// Returns whether it has drawn again, which may have read new events.
    virtual bool CaughtUp() { return false; }
};

}  // namespace platform::sdl
