#include "platform/desktop.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/gst/player.h"
#include "platform/message_loop.h"
#include "platform/report.h"
#include "platform/sdl/stereo_window.h"
#include "platform/sdl/tone.h"
#include "platform/sdl/wayland.h"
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

/// A hint that holds while a tester lives. The host's value comes back after it, or none if there was none,
/// unless the host has given the hint a value of its own meanwhile, which stays.
class HeldHint {
public:
    HeldHint(const char* name, const char* value) : m_Name(name), m_Value(value) {
        if (const char* found = SDL_GetHint(name))
            m_Found = found;
        // Where the environment or the host's override decides, that is left as it is.
        m_Held = SDL_SetHint(name, value);
    }
    ~HeldHint() {
        const char* current = SDL_GetHint(m_Name);
        if (!m_Held || !current || std::string_view(current) != m_Value)
            return;
        if (m_Found)
            SDL_SetHint(m_Name, m_Found->c_str());
        else
            SDL_ResetHint(m_Name);
    }
    HeldHint(const HeldHint&) = delete;
    HeldHint& operator=(const HeldHint&) = delete;

private:
    const char* m_Name;
    const char* m_Value;
    std::optional<std::string> m_Found;
    bool m_Held = false;
};

/// One of the video's switches, off while a tester lives. It goes on again after it if it was on before,
/// unless the host has turned it on meanwhile.
class SwitchedOff {
public:
    using IsOn = SDL_bool (*)();
    using Turn = void (*)();

    SwitchedOff(IsOn isOn, Turn on, Turn off) : m_IsOn(isOn), m_On(on), m_WasOn(isOn()) { off(); }
    ~SwitchedOff() {
        if (m_WasOn && !m_IsOn())
            m_On();
    }
    SwitchedOff(const SwitchedOff&) = delete;
    SwitchedOff& operator=(const SwitchedOff&) = delete;

private:
    IsOn m_IsOn;
    Turn m_On;
    bool m_WasOn;
};

/// SDL's one pointer for the whole process, which a tester's windows show and hide as it enters them. It
/// comes back as it was once the video had started: as the host had it if the host's video was running, else
/// shown, as SDL leaves it anyway when the video ends.
class KeptPointer {
public:
    KeptPointer() : m_Shown(SDL_ShowCursor(SDL_QUERY)) {}
    ~KeptPointer() {
        if (m_Shown >= 0)
            SDL_ShowCursor(m_Shown);
    }
    KeptPointer(const KeptPointer&) = delete;
    KeptPointer& operator=(const KeptPointer&) = delete;

private:
    int m_Shown;
};

/// Whether SDL queues events of a type, while a tester lives. The host's choice comes back after it, unless
/// the host has made another one meanwhile.
class HeldEventState {
public:
    HeldEventState(Uint32 type, int state)
        : m_Type(type), m_State(state), m_Found(SDL_EventState(type, SDL_QUERY)) {
        SDL_EventState(type, state);
    }
    ~HeldEventState() {
        if (SDL_EventState(m_Type, SDL_QUERY) == m_State)
            SDL_EventState(m_Type, m_Found);
    }
    HeldEventState(const HeldEventState&) = delete;
    HeldEventState& operator=(const HeldEventState&) = delete;

private:
    Uint32 m_Type;
    int m_State;
    int m_Found;
};

class StartedVideo {
public:
    StartedVideo() { StartVideo(); }
    ~StartedVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    StartedVideo(const StartedVideo&) = delete;
    StartedVideo& operator=(const StartedVideo&) = delete;
};

/// SDL's video as a tester needs it, in the host's process. The desktop that holds it is shared by the
/// testers that live at once, so that SDL is left as it was found when the last of them ends.
struct VideoSubsystem {
    // The host's signals are the host's. Read as the video starts.
    HeldHint noSignalHandlers{SDL_HINT_NO_SIGNAL_HANDLERS, "1"};
    // We present finished bitmaps; going through OpenGL only makes that slower. It counts only where SDL
    // makes the window surfaces: in memory, for the offscreen driver. On X11 and Wayland the windows' pixels
    // are the tester's own.
    HeldHint unaccelerated{SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"};
    // Closing the patient's screen where it is the only window, as without the emulator, would otherwise
    // bring SDL's quit event, which ends the loop.
    HeldHint staying{SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0"};
    // On Wayland the patient's screen covers its monitor through SDL's full screen, which would otherwise go
    // down to the taskbar, where a host asks for it, as the emulator takes the keyboard.
    HeldHint staysUp{SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0"};
    StartedVideo started;
    // Asked once the video has started, since SDL has no pointer before; given back before the video ends.
    KeptPointer pointer;
    // Not through its hint, which counts only where the video starts, and the host's may be running.
    SwitchedOff screenSaver{SDL_IsScreenSaverEnabled, SDL_EnableScreenSaver, SDL_DisableScreenSaver};
    // An input method would swallow keys.
    SwitchedOff textInput{SDL_IsTextInputActive, SDL_StartTextInput, SDL_StopTextInput};
    // The window manager's messages about the windows' pictures, which SDL hands over only as these.
    HeldEventState windowSystemsEvents{SDL_SYSWMEVENT, SDL_ENABLE};
};

/// The events that other threads push into SDL's one queue: the host's, and SDL's own. Nothing that the loop
/// waits on tells of them, and SDL tells its watchers of each just before it queues it, so the loop is woken
/// and looks soon again for those that it was told of and has not seen yet.
class PushedEvents {
public:
    PushedEvents() : m_LoopsThread(SDL_ThreadID()) { SDL_AddEventWatch(&PushedEvents::Told, this); }
    ~PushedEvents() { SDL_DelEventWatch(&PushedEvents::Told, this); }
    PushedEvents(const PushedEvents&) = delete;
    PushedEvents& operator=(const PushedEvents&) = delete;

    /// On the loop's thread, for every event that it takes.
    void Taken(const SDL_Event& event) {
        const std::lock_guard lock(m_Lock);
        ForgetLost();
        if (const auto told =
                std::ranges::find_if(m_OnTheWay, [&](const TOLD& item) { return Same(item.event, event); });
            told != m_OnTheWay.end())
            m_OnTheWay.erase(told);
    }

    /// Whether any that it was told of may still be on its way into the queue.
    [[nodiscard]] bool AnyOnTheWay() const {
        const std::lock_guard lock(m_Lock);
        // They were told of in turn.
        return !m_OnTheWay.empty() && m_OnTheWay.back().at >= Clock::now() - kLongestOnTheWay;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kLongestOnTheWay = std::chrono::seconds(1);
    /// As many as SDL's queue holds.
    static constexpr std::size_t kMostOnTheWay = 65535;

    struct TOLD {
        SDL_Event event;
        Clock::time_point at;
    };

    /// Those that SDL dropped, or that somebody else took. With the lock held.
    void ForgetLost() {
        const auto lost = Clock::now() - kLongestOnTheWay;
        while (!m_OnTheWay.empty() && m_OnTheWay.front().at < lost)
            m_OnTheWay.pop_front();
    }

    /// SDL queues a copy of the whole event, every byte of it, and hands out a copy of that.
    static bool Same(const SDL_Event& one, const SDL_Event& other) {
        using Bytes = std::array<unsigned char, sizeof(SDL_Event)>;
        return std::bit_cast<Bytes>(one) == std::bit_cast<Bytes>(other);
    }

    static int Told(void* self, SDL_Event* event) {
        auto& pushed = *static_cast<PushedEvents*>(self);
        // Those of the loop's own thread are queued before it looks again.
        if (SDL_ThreadID() == pushed.m_LoopsThread)
            return 0;
        {
            const std::lock_guard lock(pushed.m_Lock);
            pushed.ForgetLost();
            if (pushed.m_OnTheWay.size() == kMostOnTheWay)
                pushed.m_OnTheWay.pop_front();
            pushed.m_OnTheWay.push_back({*event, Clock::now()});
        }
        MessageLoop::Instance().Wake();
        return 0;
    }

    SDL_threadID m_LoopsThread;
    mutable std::mutex m_Lock;
    std::deque<TOLD> m_OnTheWay;
};

/// Becomes readable at a time that it is set to.
class Alarm {
public:
    using Clock = std::chrono::steady_clock;

    Alarm() : m_Descriptor(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
        if (m_Descriptor < 0)
            throw std::runtime_error("cannot make a timer for the message loop");
    }
    ~Alarm() { close(m_Descriptor); }
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;

    /// Returns the descriptor. Setting it again ends what it said before.
    int Set(Clock::time_point at) const {
        const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch());
        const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
        itimerspec when{};
        when.it_value = {static_cast<time_t>(seconds.count()), static_cast<long>((since - seconds).count())};
        // A time of 0 would stop it: the clock has run longer than that.
        if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0)
            when.it_value.tv_nsec = 1;
        timerfd_settime(m_Descriptor, TFD_TIMER_ABSTIME, &when, nullptr);
        return m_Descriptor;
    }

private:
    int m_Descriptor;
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
        // No panel is above all others: a window manager denies the keyboard to a screen that it maps below
        // such a panel while the panel has it, and marks the screen as asking for attention. KeepAboveScreens
        // keeps a panel above its screen.
        // A window manager lets a window of a fixed size cover a monitor only where it is as large as the
        // whole desktop, and so not beside a second monitor: mutter, muffin and marco do. A Wayland
        // compositor makes no such difference.
        const Uint32 style = options.kind == WindowKind::Screen
                                 ? SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR |
                                       (m_MonitorWatch ? Uint32{SDL_WINDOW_RESIZABLE} : Uint32{0})
                                 : Uint32{0};
        const Rect& area = options.bounds;
        SDL_Window* handle = SDL_CreateWindow(options.title.c_str(), area.left, area.top, area.Width(),
                                              area.Height(), style | SDL_WINDOW_HIDDEN);
        if (!handle) {
            // The caller can only say that there is no window.
            const std::string why = SDL_GetError();
            ReportError("opening a window", std::string("SDL's ") + SDL_GetCurrentVideoDriver() +
                                                " video driver made none" + (why.empty() ? "" : ": " + why));
            return nullptr;
        }
        m_Socket = std::max(x11::Socket(handle), wayland::Socket(handle));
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
        // Before SDL looks for events: where the connection failed with some of them still queued, libdecor,
        // which draws the frames of SDL's Wayland windows, would go on dispatching them for ever.
        ThrowIfLost();
        if (m_MonitorWatch && m_MonitorWatch->TakeChange()) {
            // A copy, since a listener may open a window.
            for (sdl::SdlWindow* window : std::vector(m_Windows))
                window->OnMonitorsChanged();
            return true;
        }

        SDL_Event event;
        SDL_PumpEvents();
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) {
            const auto now = Alarm::Clock::now();
            bool drew = false;
            // A copy, since a screen that is put back moves the panels.
            for (sdl::SdlWindow* window : std::vector(m_Windows)) {
                drew = window->CaughtUp() || drew;
                if (const auto check = window->PlacementCheck(); check && *check <= now) {
                    window->CheckPlacement();
                    drew = true;
                }
            }
            // Drawing may have moved new events from the socket into Xlib's queue, where the loop's wait does
            // not see them: they are looked for once more.
            return drew;
        }
        m_Pushed.Taken(event);
        if (event.type == SDL_WINDOWEVENT)
            Deliver(event.window);
        else if (event.type == SDL_SYSWMEVENT && event.syswm.msg) {
            for (sdl::SdlWindow* window : m_Windows)
                window->Handle(*event.syswm.msg);
        } else if (event.type == SDL_KEYDOWN)
            Deliver(event.key);
        else if (event.type == SDL_QUIT) {
            // SDL's handler makes it of Ctrl+C where the host's video started before the tester, and any of
            // the host's threads may push it; but SDL's Wayland driver makes it of a lost connection too.
            ThrowIfLost();
            MessageLoop::Instance().Quit();
        }
        return true;
    }

    /// The connection is SDL's one, which every window shares, and its failure stays.
    void ThrowIfLost() const {
        if (m_Windows.empty())
            return;
        if (auto lost = wayland::LostConnection(m_Windows.front()->Handle()))
            throw ConnectionLost(*lost);
    }

    template <typename Event>
    void Deliver(const Event& event) {
        const auto window = std::ranges::find(m_Windows, event.windowID, &sdl::SdlWindow::Id);
        if (window != m_Windows.end())
            (*window)->Handle(event);
    }

    bool AddDescriptors(std::vector<int>& descriptors) const override {
        const bool onTheWay = m_Pushed.AnyOnTheWay();
        std::optional<Alarm::Clock::time_point> check;
        for (const sdl::SdlWindow* window : m_Windows) {
            if (const auto at = window->PlacementCheck(); at && (!check || *at < *check))
                check = at;
        }
        if (check)
            descriptors.push_back(m_PlacementAlarm.Set(*check));
        if (m_MonitorWatch) {
            descriptors.insert(descriptors.end(), {m_Socket, m_MonitorWatch->Socket()});
            return !onTheWay;
        }
        if (m_Socket < 0)
            return m_Headless && !onTheWay;
        descriptors.push_back(m_Socket);
        // A Wayland client repeats a held key itself, as SDL looks for events.
        return !onTheWay && !AnyKeyHeld();
    }

    static bool AnyKeyHeld() {
        int count = 0;
        const Uint8* keys = SDL_GetKeyboardState(&count);
        return std::any_of(keys, keys + count, [](Uint8 pressed) { return pressed != 0; });
    }

    VideoSubsystem m_Video;
    PushedEvents m_Pushed;
    std::optional<x11::MonitorWatch> m_MonitorWatch;
    std::vector<sdl::SdlWindow*> m_Windows;
    Alarm m_PlacementAlarm;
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
