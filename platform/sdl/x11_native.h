#pragma once

// The X11 side of an SDL window. For the files that speak to the X server themselves.

#include <SDL_syswm.h>

#include <chrono>
#include <optional>
#include <vector>

namespace platform::x11 {

struct NativeWindow {
    Display* display;
    ::Window id;
};

/// None for a window of another window system.
inline std::optional<NativeWindow> Native(SDL_Window* window) {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return NativeWindow{info.info.x11.display, info.info.x11.window};
}

/// The items of a property of 32-bit items, where it has that type; else none.
std::vector<long> PropertyOf(const NativeWindow& window, Atom name, Atom type, long most);

/// Takes the first event that `matches` out of Xlib's queue, and leaves the others for SDL. Waits for one
/// until the deadline, and returns false where none has come by then.
bool TakeEvent(Display* display, Bool (*matches)(Display*, XEvent*, XPointer), XPointer argument,
               std::chrono::steady_clock::time_point deadline, XEvent& event);

}  // namespace platform::x11
