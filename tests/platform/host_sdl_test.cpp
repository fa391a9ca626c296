// What a tester leaves of SDL to a host that uses SDL too, seen through SDL's own calls.

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop.h"

namespace platform {
namespace {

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
