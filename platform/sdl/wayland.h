#pragma once

// What SDL does not offer on Wayland: its driver has no window surface of its own, and makes one through
// OpenGL only where the host lets it; and it cannot tie a window to another one for good.

#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/framebuffer.h"

struct SDL_Window;

namespace platform::wayland {

/// A window's pixels in memory that it shares with the compositor. A picture is copied into a buffer that the
/// compositor has let go of, and a new one is made while it holds on to all of them.
class Framebuffer final : public sdl::Framebuffer {
public:
    /// None for a window of another window system.
    static std::unique_ptr<Framebuffer> Of(SDL_Window* window);
    ~Framebuffer() override;

    SDL_Surface& Pixels() override;
    /// Shows nothing once the connection to the compositor has failed, which ends the message loop. Throws
    /// std::runtime_error when the compositor holds on to every picture for longer than a picture may wait.
    void Show(int top, int bottom) override;

private:
    struct Connection;
    struct Buffer;
    explicit Framebuffer(SDL_Window* window);

    SDL_Window* m_Window;
    std::unique_ptr<Connection> m_Connection;
};

/// Whether SDL draws the window through Wayland itself.
bool IsWayland(SDL_Window* window);
/// The socket on which the window's events arrive, or -1 for a window of another window system.
int Socket(SDL_Window* window);
/// Why SDL's one connection to the compositor, which all its Wayland windows share, has failed; nothing while
/// it holds, or for a window of another window system.
std::optional<std::string> LostConnection(SDL_Window* window);
/// Keeps `window` above `below`, where both are shown, as a child is above its parent. Null ends the tie.
void KeepAbove(SDL_Window* window, SDL_Window* below);
/// Says once on stderr, for the whole process, that the calibration does not hold where the compositor
/// enlarges what the window shows on its monitor. It can only be seen where SDL offers the monitor's own
/// mode beside the desktop's, as it does where the compositor can crop and scale for its clients.
void WarnIfScaled(SDL_Window* window);

}  // namespace platform::wayland
