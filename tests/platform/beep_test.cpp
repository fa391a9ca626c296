#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/desktop.h"
#include "platform/sdl/quiet_alsa.h"
#include "platform/sdl/tone.h"
#include "support/scratch.h"

namespace platform {
namespace {

constexpr int kSamplesPerSecond = 48000;

/// SDL's disk driver stands in for the sound card.
class Beep : public testing::Test {
protected:
    Beep() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", m_Recording.c_str(), 1);
        // It falls behind the clock, as a sound card does that has to wake up first.
        setenv("SDL_DISKAUDIODELAY", "15", 1);
    }
    ~Beep() override { setenv("SDL_AUDIODRIVER", "none", 1); }

    /// Without the silence around it.
    [[nodiscard]] std::vector<float> Recorded() const {
        const std::string bytes = support::ReadFile(m_Recording);
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
        const auto sounds = [](float sample) { return sample != 0; };
        samples.erase(samples.begin(), std::ranges::find_if(samples, sounds));
        samples.erase(std::find_if(samples.rbegin(), samples.rend(), sounds).base(), samples.end());
        return samples;
    }

    support::ScratchFolder m_Folder;
    std::filesystem::path m_Recording = m_Folder / "sound.raw";
};

TEST_F(Beep, HasItsPitchAndLengthAndDoesNotClick) {
    const auto desktop = OpenDesktop();
    for (const auto& [hertz, ms] : {std::pair{2000, 300}, {500, 200}}) {
        desktop->Beep(hertz, ms);

        const std::vector<float> tone = Recorded();
        ASSERT_NEAR(static_cast<double>(tone.size()), kSamplesPerSecond * ms / 1000.0, 4);
        int cycles = 0;
        for (std::size_t i = 1; i < tone.size(); ++i)
            cycles += tone[i - 1] > 0 && tone[i] <= 0;
        EXPECT_NEAR(cycles, hertz * ms / 1000.0, 1);
        EXPECT_GT(std::ranges::max(tone), 0.1);
        EXPECT_LT(std::abs(tone.front()) + std::abs(tone.back()), 0.01);
    }
}

TEST_F(Beep, MissingSoundCardIsNoErrorAndIsSoughtAgainAfterAPause) {
    using namespace std::chrono_literals;
    sdl::TonePlayer::Clock::time_point now;
    sdl::TonePlayer player([&] { return now; });
    setenv("SDL_AUDIODRIVER", "none", 1);
    player.Play(2000, 50);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    now += sdl::TonePlayer::kSearchPause - 1ms;
    player.Play(2000, 50);
    EXPECT_FALSE(exists(m_Recording)) << "sought again too soon";
    now += 1ms;
    player.Play(2000, 50);
    EXPECT_NEAR(static_cast<double>(Recorded().size()), kSamplesPerSecond * 50 / 1000.0, 4);
}

TEST_F(Beep, MissingSoundCardIsSaidOnceInOurOwnWords) {
    using namespace std::chrono_literals;
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    if (sdl::PlayTone(2000, 1))
        GTEST_SKIP() << "this machine has a sound card";
    sdl::TonePlayer::Clock::time_point now;
    sdl::TonePlayer player([&] { return now; });
    testing::internal::CaptureStderr();
    for (int search = 0; search < 3; ++search, now += sdl::TonePlayer::kSearchPause)
        player.Play(2000, 50);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "QZ715: beeping failed: there is no sound card, so the beeps are silent until one is found\n");
}

using AlsaHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                             ...);

void HostsHandler(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                  const char* /*format*/, ...) {}

/// ALSA's error handler, reached as the tester reaches it. Sets back ALSA's own at the end.
class AlsaErrors : public testing::Test {
protected:
    void SetUp() override {
        if (!m_Library)
            GTEST_SKIP() << "this machine has no ALSA";
    }
    ~AlsaErrors() override {
        if (!m_Library)
            return;
        Install(nullptr);
        dlclose(m_Library);
    }

    [[nodiscard]] AlsaHandler Current() const {
        return *static_cast<AlsaHandler*>(dlsym(m_Library, "snd_lib_error"));
    }
    void Install(AlsaHandler handler) const {
        using SetHandler = int (*)(AlsaHandler);
        reinterpret_cast<SetHandler>(dlsym(m_Library, "snd_lib_error_set_handler"))(handler);
    }

    void* m_Library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
};

TEST_F(AlsaErrors, AHandlerThatTheHostInstallsWhileATonesSearchIsQuietStays) {
    const AlsaHandler before = Current();
    {
        const sdl::QuietAlsa quiet;
        EXPECT_NE(Current(), before);
        Install(HostsHandler);
    }
    EXPECT_EQ(Current(), &HostsHandler);
}

TEST_F(AlsaErrors, SearchesThatOverlapStayQuietUntilTheLastEndsAndLeaveTheHandlerThatTheyFound) {
    const AlsaHandler before = Current();
    std::optional<sdl::QuietAlsa> first(std::in_place);
    std::optional<sdl::QuietAlsa> second(std::in_place);
    const AlsaHandler silent = Current();
    EXPECT_NE(silent, before);
    first.reset();
    EXPECT_EQ(Current(), silent) << "the second search went on";
    second.reset();
    EXPECT_EQ(Current(), before);
}

}  // namespace
}  // namespace platform
