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

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto real =
        reinterpret_cast<int (*)(SDL_Window*)>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    const int result = real(window);
    if (SDL_GetWindowTitle(window) == std::string_view(bench::kPatientWindowTitle))
        onPresent();
    return result;
}
