// What a tester leaves of SDL to a host that uses SDL too, seen through SDL's own calls.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/desktop.h"
#include "platform/message_loop.h"

namespace platform {
namespace {

/// Far longer than a loop takes to see an event that is already queued.
constexpr unsigned kLongestLoopS = 10;

void SetHint(const char* name, const char* value) {
    if (value)
        SDL_SetHint(name, value);
    else
        SDL_ResetHint(name);
}

/// Null is no value.
std::optional<std::string> Value(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

/// The window of this title that was made after `earlier`. SDL numbers its windows as it makes them.
Uint32 WindowAfter(SDL_Window* earlier, std::string_view title) {
    for (Uint32 id = SDL_GetWindowID(earlier) + 1; SDL_Window* window = SDL_GetWindowFromID(id); ++id) {
        if (title == SDL_GetWindowTitle(window))
            return id;
    }
    return 0;
}

/// Tells the tester, as the window system would, that the pointer has entered one of its windows.
void PointerEnters(Uint32 window) {
    ASSERT_NE(window, 0U);
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = SDL_WINDOWEVENT_ENTER;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    MessageLoop::Instance().DispatchPending();
}

/// Returns once the thread sleeps in the loop's wait, from which only what wakes it brings it back.
void WaitUntilAsleep(pid_t thread) {
    const std::string calls = "/proc/self/task/" + std::to_string(thread) + "/syscall";
    for (long call = -1; call != SYS_poll && call != SYS_ppoll;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::ifstream(calls) >> call;
    }
}

/// Whether it comes true before the loop would long have seen what it waits for.
bool Soon(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLongestLoopS);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// A watcher of the host's, which SDL calls after the tester's and before it queues the event: the host's
/// user events are queued only once the loop has looked for them and gone to sleep again.
int QueueLate(void* loopsThread, SDL_Event* event) {
    if (event->type == SDL_USEREVENT)
        WaitUntilAsleep(*static_cast<pid_t*>(loopsThread));
    return 0;
}

TEST(HostsSdl, EventsThatAnotherThreadPushesAreTakenWhileTheLoopSleepsAndTheirQuitEndsIt) {
    const auto desktop = OpenDesktop();
    MessageLoop& loop = MessageLoop::Instance();
    pid_t loopsThread = gettid();
    std::promise<void> ended;
    bool rescued = false;
    std::jthread host([&, hasEnded = ended.get_future()] {
        for (const bool late : {false, true}) {
            if (late)
                SDL_AddEventWatch(QueueLate, &loopsThread);
            WaitUntilAsleep(loopsThread);
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            SDL_PushEvent(&event);
            EXPECT_TRUE(Soon([] { return !SDL_HasEvent(SDL_USEREVENT); }))
                << "the host's event is still queued" << (late ? ", where it came late" : "");
        }
        SDL_DelEventWatch(QueueLate, &loopsThread);

        WaitUntilAsleep(loopsThread);
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        if (hasEnded.wait_for(std::chrono::seconds(kLongestLoopS)) != std::future_status::ready) {
            rescued = true;
            loop.Quit();
        }
    });
    loop.Run();
    ended.set_value();
    host.join();
    EXPECT_FALSE(rescued) << "the loop ran on after SDL's quit event";
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(HostsSdl, HintsAreTheHostsAgainWhenTheLastOfTwoTestersEnds) {
    // The host changes a hint "meanwhile", while its testers live.
    const struct {
        const char* hint;
        const char* before;
        const char* during;
        const char* meanwhile;
        const char* after;
    } cases[] = {
        {SDL_HINT_NO_SIGNAL_HANDLERS, nullptr, "1", nullptr, nullptr},
        {SDL_HINT_NO_SIGNAL_HANDLERS, "0", "1", nullptr, "0"},
        {SDL_HINT_FRAMEBUFFER_ACCELERATION, "1", "0", nullptr, "1"},
        {SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr, "0", "opengl", "opengl"},
        {SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1", "1", nullptr, "1"},
        {SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, nullptr, "0", nullptr, nullptr},
    };
    for (const auto& [hint, before, during, meanwhile, after] : cases) {
        SCOPED_TRACE(testing::Message() << hint << " from " << (before ? before : "none"));
        SetHint(hint, before);
        auto first = OpenDesktop();
        auto second = OpenDesktop();
        EXPECT_EQ(Value(SDL_GetHint(hint)), Value(during));
        if (meanwhile)
            SDL_SetHint(hint, meanwhile);
        first.reset();
        EXPECT_EQ(Value(SDL_GetHint(hint)), Value(meanwhile ? meanwhile : during))
            << "while the second tester lives";
        second.reset();
        EXPECT_EQ(Value(SDL_GetHint(hint)), Value(after));
        SDL_ResetHint(hint);
    }
}

TEST(HostsSdl, ScreenSaverAndTextInputAreAsTheHostHadThemForAHostWhoseVideoRunsAlong) {
    const struct {
        const char* name;
        SDL_bool (*isOn)();
        void (*on)();
        void (*off)();
    } switches[] = {
        {"screen saver", SDL_IsScreenSaverEnabled, SDL_EnableScreenSaver, SDL_DisableScreenSaver},
        {"text input", SDL_IsTextInputActive, SDL_StartTextInput, SDL_StopTextInput},
    };
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    for (const bool wasOn : {true, false}) {
        for (const auto& item : switches)
            (wasOn ? item.on : item.off)();
        {
            const auto desktop = OpenDesktop();
            for (const auto& item : switches)
                EXPECT_FALSE(item.isOn()) << item.name << " during the tester";
        }
        for (const auto& item : switches)
            EXPECT_EQ(item.isOn(), wasOn) << item.name << " after the tester";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(HostsSdl, PointerIsAsTheHostHadItOverItsOwnWindowOnceTheTesterEnds) {
    // The pointer is left over the tester's window that shows it otherwise than the host had it.
    const struct {
        int hostHad;
        const char* last;
    } cases[] = {{SDL_ENABLE, "screen"}, {SDL_DISABLE, "emulator"}};
    for (const auto& [hostHad, last] : cases) {
        SCOPED_TRACE(hostHad == SDL_ENABLE ? "shown by the host" : "hidden by the host");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        SDL_Window* own = SDL_CreateWindow("host", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        SDL_ShowCursor(hostHad);
        {
            const auto desktop = OpenDesktop();
            WindowListener listener;
            const Rect area = Rect::At({0, 0}, {64, 64});
            const auto screen = desktop->OpenWindow({"", "screen", WindowKind::Screen, area}, listener);
            const auto emulator = desktop->OpenWindow({"", "emulator", WindowKind::Panel, area}, listener);
            PointerEnters(WindowAfter(own, "screen"));
            EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "over the patient's screen";
            PointerEnters(WindowAfter(own, "emulator"));
            PointerEnters(WindowAfter(own, last));
        }
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), hostHad) << "after the tester";
        SDL_DestroyWindow(own);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

TEST(HostsSdl, CtrlCEndsTheLoopOfAHostWhoseVideoStartedBeforeItsTester) {
    EXPECT_EXIT(
        {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                std::_Exit(2);
            const auto desktop = OpenDesktop();
            MessageLoop::Instance().Post([] { std::raise(SIGINT); });
            // A loop that went on after SDL's quit event is ended here, and the test fails.
            alarm(kLongestLoopS);
            MessageLoop::Instance().Run();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(HostsSdl, CtrlCReachesAHostWhoseVideoStartsAfterItsTesterAsSdlsQuitEvent) {
    EXPECT_EXIT(
        {
            OpenDesktop().reset();
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
                std::_Exit(2);
            std::raise(SIGINT);
            SDL_PumpEvents();
            std::_Exit(SDL_HasEvent(SDL_QUIT) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
