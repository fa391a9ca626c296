#include "platform/sdl/stereo_window.h"

#include <SDL_opengl.h>

#include <cstring>
#include <stdexcept>

#include "platform/owned.h"
#include "platform/report.h"

namespace platform::sdl {
namespace {

constexpr int kPixelBytes = 4;
constexpr int kHeaderPixels = sizeof(StereoHeader) / kPixelBytes;

template <typename Handle>
Handle* Require(Handle* handle) {
    if (!handle)
        throw std::runtime_error(SDL_GetError());
    return handle;
}

/// Looked up rather than linked, so that a machine without OpenGL runs all the rest.
template <typename Function>
Function* GlFunction(const char* name) {
    return reinterpret_cast<Function*>(Require(SDL_GL_GetProcAddress(name)));
}

SDL_Window* CreateQuadBuffered(const WindowOptions& options) {
    constexpr Uint32 kStyle =
        SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_HIDDEN;
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);
    SDL_GL_SetAttribute(SDL_GL_STEREO, 1);
    const Rect& area = options.bounds;
    return Require(
        SDL_CreateWindow(options.title.c_str(), area.left, area.top, area.Width(), area.Height(), kStyle));
}

class StereoWindow final : public StereoOutput {
public:
    StereoWindow(const WindowOptions& options, WindowListener& listener, std::vector<SdlWindow*>& all)
        : m_Handle(CreateQuadBuffered(options)),
          m_Window(m_Handle, options, listener, all),
          m_Context(Require(SDL_GL_CreateContext(m_Handle))) {
        // Some drivers grant the window and pass over the wish for stereo.
        GLboolean stereo = GL_FALSE;
        GlFunction<decltype(glGetBooleanv)>("glGetBooleanv")(GL_STEREO, &stereo);
        if (!stereo)
            throw std::runtime_error("the graphics driver has no quad-buffered stereo");
        SDL_GL_SetSwapInterval(0);
        m_Window.KeepAboveScreens();
        m_Window.SetVisible(true);
    }

    /// Hiding ties the panels to the screen below again.
    ~StereoWindow() override { m_Window.SetVisible(false); }

    void Present(const Canvas& sideBySide) override {
        const std::uint8_t* pixels = sideBySide.Bits().data();  // Bottom row first, as OpenGL takes them.
        StereoHeader header;
        std::memcpy(&header, pixels, sizeof header);
        const bool swapped = (header.flags & StereoHeader::kSwapEyes) != 0;
        const Size half{sideBySide.Width() / 2, sideBySide.Height()};

        if (SDL_GL_MakeCurrent(m_Handle, m_Context.get()) != 0)
            throw std::runtime_error(SDL_GetError());
        m_PixelStore(GL_UNPACK_ROW_LENGTH, sideBySide.Width());
        m_DrawBuffer(swapped ? GL_BACK_RIGHT : GL_BACK_LEFT);
        Draw(pixels, half);
        Draw(pixels + sizeof header, {kHeaderPixels, 1});  // Its neighbours hide the header.
        m_DrawBuffer(swapped ? GL_BACK_LEFT : GL_BACK_RIGHT);
        Draw(pixels + half.width * kPixelBytes, half);
        SDL_GL_SwapWindow(m_Handle);
    }

private:
    /// From the bottom left corner, where the raster position starts and stays.
    void Draw(const std::uint8_t* pixels, Size size) {
        m_DrawPixels(size.width, size.height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }

    /// Owned by m_Window.
    SDL_Window* m_Handle;
    SdlWindow m_Window;
    Owned<void, SDL_GL_DeleteContext> m_Context;
    decltype(&glPixelStorei) m_PixelStore = GlFunction<decltype(glPixelStorei)>("glPixelStorei");
    decltype(&glDrawBuffer) m_DrawBuffer = GlFunction<decltype(glDrawBuffer)>("glDrawBuffer");
    decltype(&glDrawPixels) m_DrawPixels = GlFunction<decltype(glDrawPixels)>("glDrawPixels");
};

}  // namespace

std::unique_ptr<StereoOutput> OpenStereoWindow(const WindowOptions& options, WindowListener& listener,
                                               std::vector<SdlWindow*>& all) {
    std::unique_ptr<StereoOutput> output;
    RunReporting("opening the window for shutter glasses",
                 [&] { output = std::make_unique<StereoWindow>(options, listener, all); });
    SDL_GL_ResetAttributes();
    return output;
}

}  // namespace platform::sdl
