// The staircase and the contrast test.

#include <atomic>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/colors.h"
#include "engine/notation.h"
#include "platform/scheduling.h"
#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using platform::Canvas;
using testing::ElementsAre;

constexpr Tone kTrialTone{2000, 300};
constexpr Tone kEndTone{2000, 100};

class Threshold : public Rig {
protected:
    Threshold() { desktop->monitors = {{0, 0, 640, 640}}; }

    bool LetterShows() { return !InkBounds(Picture()).Empty(); }

    /// Of the darkest pixel.
    double Contrast() {
        int darkest = 765;
        for (int y = 280; y < 360; ++y) {
            for (int x = 280; x < 360; ++x) {
                const platform::Color color = Picture().Pixel({x, y});
                darkest =
                    std::min(darkest, platform::Red(color) + platform::Green(color) + platform::Blue(color));
            }
        }
        return GreyLevelToContrast(darkest);
    }

    bool ContrastRowShows(double contrast) const {
        Canvas row(140, 16, 8);
        row.Copy({}, terminal->shown, {100, 44, 240, 60});
        return ShowsText(row, FormatNumber(contrast * 100, L"%.1f"));
    }

    /// Answers as a patient who sees what `sees` says, until the closing tones.
    void RunPatient(const std::function<bool()>& sees) {
        std::vector<std::chrono::steady_clock::time_point> beeps;
        terminal->onBeep = [&] { beeps.push_back(std::chrono::steady_clock::now()); };
        Choose(L"Start Test");
        std::vector<Tone> tones = TakeTones();
        for (int trial = 0; trial < 200 && tones == std::vector{kTrialTone}; ++trial) {
            Press(sees() ? KEY_RIGHT : KEY_LEFT);
            tones = TakeTones();
        }
        EXPECT_THAT(tones, ElementsAre(kEndTone, kEndTone, kEndTone));
        EXPECT_TRUE(TerminalShows(L"TEST COMPLETE"));
        // This terminal, as a phone, plays its beeps without waiting for them: the pauses are all silence.
        ASSERT_GE(beeps.size(), 3U);
        for (auto beep = beeps.end() - 2; beep != beeps.end(); ++beep)
            EXPECT_GE(*beep - beep[-1], std::chrono::milliseconds(2 * kEndTone.durationMs));
        terminal->onBeep = [] {};
    }

    /// Returns when the exposure has run out and its expiry waits in the message loop.
    static void AwaitExpiry() { platform::MessageLoop::Instance().WaitForWork(); }
    static void Dispatch() { platform::MessageLoop::Instance().DispatchPending(); }
};

TEST_F(Threshold, StaircaseEndsNextToThePatientsAcuity) {
    for (const int smallestSeen : {20, 59, 300}) {
        Start(TT_STAIRCASE);
        bool lapse = smallestSeen == 59;
        RunPatient(
            [&] { return InkBounds(Picture()).Height() >= smallestSeen && !std::exchange(lapse, false); });
        // The last letter stays, at the size of the result.
        EXPECT_NEAR(std::log10(InkBounds(Picture()).Height()), std::log10(smallestSeen), 0.04);
    }
}

TEST_F(Threshold, StaircaseEndsForAPatientBeyondEitherEndOfItsRange) {
    for (const bool sees : {true, false}) {
        Start(TT_STAIRCASE);
        RunPatient([&] { return sees; });
        EXPECT_NEAR(std::log10(InkBounds(Picture()).Height() / 29.58), sees ? -0.3 : 1.3, 0.05);
    }
}

TEST_F(Threshold, ContrastTestEndsNextToThePatientsThreshold) {
    for (const double threshold : {0.4, 0.75}) {
        Start(TT_CONTRAST);
        RunPatient([&] { return Contrast() >= threshold; });
        EXPECT_FALSE(LetterShows());
        // Of the values that the grey scale can show near the threshold, the "Contrast:" row has one.
        bool shown = false;
        for (int grey = ContrastToGreyLevel(threshold + 0.03); grey <= ContrastToGreyLevel(threshold - 0.03);
             ++grey)
            shown = shown || ContrastRowShows(GreyLevelToContrast(grey));
        EXPECT_TRUE(shown) << threshold;
    }
}

TEST_F(Threshold, ContrastTestEndsForAPatientWhoSeesTheFaintestGreys) {
    for (const double threshold : {0.0, 0.05, 0.13, 0.19, 0.22}) {
        Start(TT_CONTRAST);
        RunPatient([&] { return Contrast() >= threshold; });
        if (threshold < FaintestContrast()) {
            EXPECT_TRUE(ContrastRowShows(FaintestContrast())) << "not a letter the colour of the background";
        }
    }
}

TEST_F(Threshold, TimedLetterIsGoneBeforeTheNextBeep) {
    Start(TT_CONTRAST);
    Choose(L"Start Test");
    std::vector<bool> shownDuringBeep;
    terminal->onBeep = [&] { shownDuringBeep.push_back(LetterShows()); };
    Press(KEY_LEFT);
    EXPECT_THAT(shownDuringBeep, ElementsAre(false));
    EXPECT_TRUE(LetterShows());
}

TEST_F(Threshold, NewOptotypeWaitsForTheNextLetter) {
    Start(TT_STAIRCASE);
    Choose(L"Start Test");
    const Canvas letter = Picture();
    SetOption(L"Optotype", L"Landolt C");
    EXPECT_TRUE(SamePicture(Picture(), letter));
}

TEST_F(Threshold, MissedCatchTrialCountsAsAFalseNegative) {
    Start(TT_CONTRAST);
    Choose(L"Start Test");
    int trial = 1;
    for (; trial < 10 && !TerminalShows(L"(FN)"); ++trial)
        Press(Contrast() >= 0.85 ? KEY_RIGHT : KEY_LEFT);
    EXPECT_THAT(trial, testing::AllOf(testing::Ge(4), testing::Le(6)));
    EXPECT_TRUE(TerminalShows(L"100.0 (FN)"));
    EXPECT_TRUE(TerminalShows(L"0/1"));
    Press(KEY_LEFT);
    EXPECT_TRUE(TerminalShows(L"1/1"));
}

TEST_F(Threshold, NothingButTheMenuWorksBeforeTheStart) {
    Start(TT_STAIRCASE);
    Press({KEY_ENTER, KEY_OPTIONS});
    EXPECT_EQ(MenuTitle(), L"Staircase Test Options");
    Press({KEY_MENU, KEY_MENU, KEY_RIGHT, KEY_LEFT});
    EXPECT_FALSE(LetterShows());
    EXPECT_THAT(TakeTones(), ElementsAre());
}

TEST_F(Threshold, ExpiryHidesItsOwnLetterAndNoOther) {
    Start(TT_CONTRAST);
    Choose(L"Exposure Time (ms)", L"50");
    Choose(L"I-Bars", L"On");
    Dispatch();
    Choose(L"Start Test");
    EXPECT_TRUE(LetterShows());
    EXPECT_TRUE(PumpUntil([&] { return !LetterShows(); }));

    // The next trial is not timed, so that only the old expiry could hide it.
    Press(Shifted(KEY_LEVEL_3));
    Choose(L"Timed Exposure", L"On");
    Choose(L"Exposure Time (ms)", L"50");
    Dispatch();
    Choose(L"Start Test");
    AwaitExpiry();
    SetOption(L"Timed Exposure", L"Off");
    Press(KEY_RIGHT);
    Dispatch();
    EXPECT_TRUE(LetterShows());
}

TEST_F(Threshold, ExpiryReachesNoTestThatIsLeftOrDestroyed) {
    SetElement(files.Default(), "ExposureTime", "1", "TT_CONTRAST");
    for (const bool destroy : {false, true}) {
        Start(TT_CONTRAST);
        Dispatch();
        Choose(L"Start Test");
        AwaitExpiry();
        if (destroy)
            Start();
        else
            Press(KEY_ACUITY);
        const int presents = Window().presentCount;
        Dispatch();
        EXPECT_EQ(Window().presentCount, presents);
    }
}

TEST_F(Threshold, WorkThatCanWaitWaitsForTheEndOfTheTimedLetter) {
    SetElement(files.Default(), "ExposureTime", "50", "TT_CONTRAST");
    for (const bool leave : {false, true}) {
        Start(TT_CONTRAST);
        Dispatch();
        Choose(L"Start Test");
        ASSERT_TRUE(LetterShows());
        std::optional<bool> shownWhenDone;
        platform::Mailbox mailbox;
        const std::jthread work([&](const std::stop_token& stop) {
            platform::WaitingWork().Wait(stop);
            mailbox.Post([&] { shownWhenDone = LetterShows(); });
        });
        if (leave)
            Press(KEY_ACUITY);
        ASSERT_TRUE(PumpUntil([&] { return shownWhenDone.has_value(); })) << "leave " << leave;
        if (!leave) {
            EXPECT_FALSE(*shownWhenDone);
        }
    }
}

TEST_F(Threshold, EveryExposureThatTheMenuOffersHoldsWorkBackUntilItsLetterIsHidden) {
    for (const char* exposure : {"50", "2000"}) {
        // Each from the factory's slot.
        Stop();
        std::filesystem::remove(files.SlotFile("Current"));
        SetElement(files.Default(), "ExposureTime", exposure, "TT_CONTRAST");
        Start(TT_CONTRAST);
        Dispatch();
        Choose(L"Start Test");
        ASSERT_TRUE(LetterShows());
        std::optional<bool> heldAsHidden;
        Window().onPresent = [&] {
            if (!heldAsHidden && !LetterShows())
                heldAsHidden = platform::IsForegroundHeld();
        };
        ASSERT_TRUE(PumpUntil([&] { return heldAsHidden.has_value(); })) << exposure;
        EXPECT_TRUE(*heldAsHidden) << exposure << " ms";
        EXPECT_TRUE(PumpUntil([] { return !platform::IsForegroundHeld(); })) << "after " << exposure << " ms";
    }
}

TEST_F(Threshold, ExposureLongerThanTheMenusHoldsWorkBackForTheMenusLongestAtMost) {
    SetElement(files.Default(), "ExposureTime", "600000", "TT_CONTRAST");
    Start(TT_CONTRAST);
    Dispatch();
    Choose(L"Start Test");
    ASSERT_TRUE(platform::IsForegroundHeld());
    std::atomic<bool> done = false;
    const std::jthread work([&](const std::stop_token& stop) {
        platform::WaitingWork().Wait(stop);
        done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    EXPECT_TRUE(LetterShows());
}

TEST_F(Threshold, ExposureTimeThatWouldNeverEndIsIgnored) {
    SetElement(files.Default(), "ExposureTime", "-1", "TT_CONTRAST");
    Start(TT_CONTRAST);
    EXPECT_TRUE(TerminalShows(L"500"));
}

}  // namespace
}  // namespace vft
