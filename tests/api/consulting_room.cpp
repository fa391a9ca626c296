#include "consulting_room.h"

#include <SDL.h>

#include "platform/unicode.h"
#include "support/message_pump.h"

namespace {

std::function<void(const platform::Canvas&)> onPresent;

platform::Canvas ToCanvas(const SDL_Surface& surface) {
    platform::Canvas picture(surface.w, surface.h, 24);
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels);
    for (int y = 0; y < surface.h; ++y, row += surface.pitch) {
        SDL_ConvertPixels(surface.w, 1, surface.format->format, row, surface.pitch, SDL_PIXELFORMAT_BGR24,
                          picture.Row(y), surface.w * 3);
    }
    return picture;
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming): the linker's names for --wrap.
extern "C" int __real_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count);

extern "C" int __wrap_SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    const bool isDisplay = (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) != 0;
    if (onPresent && isDisplay)
        onPresent(ToCanvas(*SDL_GetWindowSurface(window)));
    return __real_SDL_UpdateWindowSurfaceRects(window, rects, count);
}
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)

namespace Talvern::QZ715 {

ConsultingRoom::ConsultingRoom() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Shutter glasses are refused here with or without OpenGL, which is slow to load and leaks when unloaded.
    setenv("SDL_VIDEO_GL_DRIVER", "/dev/null", 1);
    setenv("SDL_VIDEO_EGL_DRIVER", "/dev/null", 1);
    support::SetElement(files.Common(), "DeviceNumber", "0011223344AB");
    bluetooth.With([](peer::World& world) { world.hasRadio = true; });
}

bool ConsultingRoom::Presents(const std::function<void()>& action,
                              const std::function<bool(const platform::Canvas&)>& wanted) {
    struct Unwatch {
        ~Unwatch() { onPresent = nullptr; }
    } const onExit;
    bool seen = false;
    onPresent = [&](const platform::Canvas& picture) { seen = seen || wanted(picture); };
    action();
    return support::PumpUntil([&] { return seen; });
}

std::wstring ConsultingRoom::Clip() {
    return platform::ToWide(CLIP_FILE);
}

bool ConsultingRoom::IsClipFrame(const platform::Canvas& picture) {
    const std::uint8_t* middle = picture.Row(picture.Height() / 2) + picture.Width() / 2 * 3;
    return std::count_if(middle, middle + 3, [](int level) { return level > 200; }) == 1;
}

}  // namespace Talvern::QZ715
