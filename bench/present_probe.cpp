#include "present_probe.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <string_view>

namespace {
void (*onPresent)() = [] { _exit(0); };
}

void bench::OnPresent(void (*handler)()) {
    onPresent = handler;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int numrects) {
    static const auto real = reinterpret_cast<decltype(&SDL_UpdateWindowSurfaceRects)>(
        dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    const int result = real(window, rects, numrects);
    if (SDL_GetWindowTitle(window) == std::string_view(bench::kPatientWindowTitle))
        onPresent();
    return result;
}
