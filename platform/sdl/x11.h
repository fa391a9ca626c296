#pragma once

// What SDL does not offer on X11: it reads the monitors' modes only once, and its full-screen mode
// would go back to that stale size.

#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

struct SDL_Window;

namespace platform::x11 {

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

// These do nothing, or return -1, for a window of another window system.

/// The socket on which the window's events arrive.
int Socket(SDL_Window* window);
void SetClassName(SDL_Window* window, const std::string& name);
/// Asks the window manager, if there is one, to let the shown window cover its monitor, panels included.
void CoverMonitor(SDL_Window* window);
/// Gives the keyboard to the shown window. Of several such calls the last one wins.
void TakeKeyboard(SDL_Window* window);
/// Keeps `window` above `below` even while that one has the focus. Null ends the tie.
void KeepAbove(SDL_Window* window, SDL_Window* below);

}  // namespace platform::x11
