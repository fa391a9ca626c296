#pragma once

// The X11 side of an SDL window. For the files that speak to the X server themselves.

#include <SDL_syswm.h>

#include <optional>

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

}  // namespace platform::x11
