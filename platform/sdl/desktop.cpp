#include "platform/desktop.h"

#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/gst/player.h"
#include "platform/message_loop.h"
#include "platform/sdl/stereo_window.h"
#include "platform/sdl/tone.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x11.h"

namespace platform {
namespace {

void StartVideo() {
    if (const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER); requested && *requested) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("no screen: ") + SDL_GetError());
        return;
    }
    // Left to itself, SDL makes Wayland's library complain, and then draws into memory without a word.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11",
                            SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started)
        throw std::runtime_error("no screen: cannot reach a display server (is DISPLAY set?)");
}

class VideoSubsystem {
public:
    VideoSubsystem() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
        // We present finished bitmaps; going through OpenGL only makes that slower.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        StartVideo();
        SDL_StopTextInput();  // An input method would swallow keys.
    }
    ~VideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
};

class SdlDesktop final : public Desktop, EventSource {
public:
    SdlDesktop() {
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        m_Headless = driver == "offscreen" || driver == "dummy";
        if (driver == "x11")
            m_MonitorWatch.emplace();
        MessageLoop::Instance().SetEventSource(this);
    }

    ~SdlDesktop() override { MessageLoop::Instance().SetEventSource(nullptr); }

    [[nodiscard]] std::vector<Rect> Monitors() const override {
        if (m_MonitorWatch)
            return m_MonitorWatch->Monitors();
        std::vector<Rect> monitors;
        SDL_Rect area;
        for (int i = 0; SDL_GetDisplayBounds(i, &area) == 0; ++i)
            monitors.push_back(Rect::At({area.x, area.y}, {area.w, area.h}));
        return monitors;
    }

    std::unique_ptr<Window> OpenWindow(const WindowOptions& options, WindowListener& listener) override {
        const Uint32 style = options.kind == WindowKind::Screen
                                 ? SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR
                                 : SDL_WINDOW_ALWAYS_ON_TOP;
        const Rect& area = options.bounds;
        SDL_Window* handle = SDL_CreateWindow(options.title.c_str(), area.left, area.top, area.Width(),
                                              area.Height(), style | SDL_WINDOW_HIDDEN);
        if (!handle)
            return nullptr;
        m_Socket = x11::Socket(handle);
        return std::make_unique<sdl::SdlWindow>(handle, options, listener, m_Windows);
    }

    std::unique_ptr<StereoOutput> OpenStereoOutput(const WindowOptions& options,
                                                   WindowListener& listener) override {
        return sdl::OpenStereoWindow(options, listener, m_Windows);
    }

    std::unique_ptr<VideoPlayer> CreateVideoPlayer(VideoListener& listener) override {
        return gst::CreatePlayer(listener);
    }

    void Beep(int frequencyHz, int durationMs) override { m_Tones.Play(frequencyHz, durationMs); }

private:
    bool DispatchEvent() override {
        if (m_MonitorWatch && m_MonitorWatch->TakeChange()) {
            // A copy, since a listener may open a window.
            for (sdl::SdlWindow* window : std::vector(m_Windows))
                window->OnMonitorsChanged();
            return true;
        }

        SDL_Event event;
        SDL_PumpEvents();
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
            return false;
        if (event.type == SDL_WINDOWEVENT)
            Deliver(event.window);
        else if (event.type == SDL_KEYDOWN)
            Deliver(event.key);
        return true;
    }

    template <typename Event>
    void Deliver(const Event& event) {
        const auto window = std::ranges::find(m_Windows, event.windowID, &sdl::SdlWindow::Id);
        if (window != m_Windows.end())
            (*window)->Handle(event);
    }

    bool AddDescriptors(std::vector<int>& descriptors) const override {
        if (!m_MonitorWatch)
            return m_Headless;
        descriptors.insert(descriptors.end(), {m_Socket, m_MonitorWatch->Socket()});
        return true;
    }

    VideoSubsystem m_Video;
    std::optional<x11::MonitorWatch> m_MonitorWatch;
    std::vector<sdl::SdlWindow*> m_Windows;
    int m_Socket = -1;
    bool m_Headless = false;
    sdl::TonePlayer m_Tones;
};

}  // namespace

std::shared_ptr<Desktop> OpenDesktop() {
    static std::weak_ptr<Desktop> shared;
    auto desktop = shared.lock();
    if (!desktop)
        shared = desktop = std::make_shared<SdlDesktop>();
    return desktop;
}

}  // namespace platform
