#include "present_probe.h"

// So that the functions below, which stand in for these, are seen from outside. SDL's headers say so already.
#pragma GCC visibility push(default)
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#pragma GCC visibility pop
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <string_view>
#include <utility>

namespace {

void (*onPresent)() = [] { _exit(0); };

template <auto& Function>
auto* Real(const char* name) {
    static auto* const real = reinterpret_cast<decltype(&Function)>(dlsym(RTLD_NEXT, name));
    return real;
}

/// On X11 the library puts its pictures into the window itself, and each is there at the XSync that follows.
bool patientPictureIsPut = false;

/// Asked of SDL rather than of the X server, whose numbers for windows come again after SDL's video starts
/// anew.
bool IsPatientWindow(Drawable drawable) {
    // SDL numbers its windows from 1 at each start of its video.
    constexpr Uint32 kMostWindows = 256;
    static Uint32 lastFound = 0;
    const auto matches = [drawable](Uint32 id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        SDL_SysWMinfo info{};
        SDL_VERSION(&info.version);
        return window && SDL_GetWindowTitle(window) == std::string_view(bench::kPatientWindowTitle) &&
               SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
               info.info.x11.window == drawable;
    };
    if (matches(lastFound))
        return true;
    for (Uint32 id = 1; id < kMostWindows; ++id) {
        if (matches(id)) {
            lastFound = id;
            return true;
        }
    }
    return false;
}

}  // namespace

void bench::OnPresent(void (*handler)()) {
    onPresent = handler;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
    const int result =
        Real<SDL_UpdateWindowSurfaceRects>("SDL_UpdateWindowSurfaceRects")(window, rects, numrects);
    if (SDL_GetWindowTitle(window) == std::string_view(bench::kPatientWindowTitle))
        onPresent();
    return result;
}

extern "C" Bool XShmPutImage(Display* display, Drawable window, GC gc, XImage* image, int fromX, int fromY,
                             int toX, int toY, unsigned width, unsigned height, Bool tell) {
    patientPictureIsPut = IsPatientWindow(window);
    return Real<XShmPutImage>("XShmPutImage")(display, window, gc, image, fromX, fromY, toX, toY, width,
                                              height, tell);
}

extern "C" int XPutImage(Display* display, Drawable window, GC gc, XImage* image, int fromX, int fromY,
                         int toX, int toY, unsigned width, unsigned height) {
    patientPictureIsPut = IsPatientWindow(window);
    return Real<XPutImage>("XPutImage")(display, window, gc, image, fromX, fromY, toX, toY, width, height);
}

extern "C" int XSync(Display* display, Bool discard) {
    const int result = Real<XSync>("XSync")(display, discard);
    if (std::exchange(patientPictureIsPut, false))
        onPresent();
    return result;
}
