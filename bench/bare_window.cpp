// The yardstick: the least that a program can do to put a 24-bit picture on the screen with SDL.
// Prints the milliseconds that each of 300 pictures takes.

#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "present_probe.h"

int main() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect area;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetDisplayBounds(0, &area) != 0)
        return 1;
    SDL_Window* window =
        SDL_CreateWindow(bench::kPatientWindowTitle, 0, 0, area.w, area.h, SDL_WINDOW_BORDERLESS);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 24, SDL_PIXELFORMAT_BGR24);
    if (!window || !picture)
        return 1;

    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        SDL_memset(picture->pixels, i, static_cast<std::size_t>(picture->pitch) * picture->h);
        SDL_BlitSurface(picture, nullptr, SDL_GetWindowSurface(window), nullptr);
        SDL_UpdateWindowSurfaceRects(window, &picture->clip_rect, 1);
        std::printf(
            "%f\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    SDL_FreeSurface(picture);
    SDL_Quit();
    return 0;
}
