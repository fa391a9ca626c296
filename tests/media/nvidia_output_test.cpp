#include <array>
#include <cstring>

#include "media_rig.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace vft {
namespace {

using namespace support;
using platform::Canvas;
using platform::Rect;

class NvidiaOutput : public MediaRig {
protected:
    void StartStereo() {
        Start(TT_ACUITY);
        tester->Display().SetStereoType(ST_NVIDIA);
        ASSERT_EQ(glasses.requests, 0) << "a flat test needs no glasses";
        tester->SetActiveTest(TT_STEREO_CALIBRATION);
    }

    GlassesState& glasses = desktop->glasses;
};

TEST_F(NvidiaOutput, TheRightEyeIsInTheLeftHalfAboveTheHeader) {
    StartStereo();
    CDisplay& display = tester->Display();
    for (const bool mirror : {false, true}) {
        for (const bool swap : {false, true}) {
            display.SetMirror(mirror);
            display.SetSwapStereoEyes(swap);
            display.Update(true);
            display.LeftEyeDC().SetPixel({3, 5}, kRed);
            display.RightEyeDC().SetPixel({3, 5}, kBlue);
            glasses.listener->OnPaint();

            const int x = mirror ? 1916 : 3;
            EXPECT_EQ(glasses.surface.Pixel({x, 5}), swap ? kRed : kBlue);
            EXPECT_EQ(glasses.surface.Pixel({1920 + x, 5}), swap ? kBlue : kRed);
            ASSERT_EQ(glasses.surface.Bounds(), (Rect{0, 0, 3840, 1080}));
            std::array<std::uint32_t, 5> header{};
            std::memcpy(header.data(), glasses.surface.Row(1079), sizeof header);
            EXPECT_THAT(header, testing::ElementsAre(0x4433564E, 3840, 1080, 32, 1));
        }
    }
    EXPECT_EQ(glasses.requests, 1);
    EXPECT_TRUE(Lit().Empty());
}

TEST_F(NvidiaOutput, IsOnExactlyWhileAStereoTestIsInView) {
    StartStereo();
    CDisplay& display = tester->Display();
    const auto anyKey = [&] { Press(KEY_RANDOM); };
    const std::pair<std::function<void()>, std::function<void()>> offAndOn[] = {
        {[&] { Press(KEY_BLANK); }, [&] { Press(KEY_BLANK); }},
        {[&] { glasses.listener->OnKeyDown(platform::Key::Escape); }, anyKey},
        {[&] { glasses.listener->OnActivate(false); }, anyKey},
        {[&] { display.SetStereoType(ST_INTERLACED); }, [&] { display.SetStereoType(ST_NVIDIA); }},
        {[&] { Press(KEY_ACUITY); }, [&] { tester->SetActiveTest(TT_STEREO_CALIBRATION); }},
    };
    for (const auto& [off, on] : offAndOn) {
        off();
        EXPECT_FALSE(glasses.listener);
        glasses.surface = {};
        on();
        ASSERT_TRUE(glasses.listener);
        EXPECT_FALSE(glasses.surface.Empty());
    }
    Press(KEY_ACUITY);
    Window().listener.OnActivate(false);
    EXPECT_FALSE(display.Hidden());
}

TEST_F(NvidiaOutput, FollowsTheChosenMonitorButNotAChangeOfSizeWhileOn) {
    desktop->monitors = {{0, 0, 1920, 1080}, {1920, 0, 2720, 600}};
    SetElement(files.Common(), "Monitor", "0");
    StartStereo();
    tester->Display().SetMonitor(1);
    ASSERT_TRUE(PumpUntil([&] { return glasses.surface.Width() == 1600; }));
    EXPECT_EQ(glasses.bounds, desktop->monitors[1]);

    desktop->monitors[1].bottom = 480;
    Window().listener.OnSize();
    EXPECT_EQ(tester->Display().Height(), 600);
    Press(KEY_ACUITY);
    EXPECT_TRUE(PumpUntil([&] { return tester->Display().Height() == 480; }));
}

TEST_F(NvidiaOutput, ARefusalReplacesTheChartBeforeAndIsRetriedAfterAChange) {
    glasses.refused = true;
    StartStereo();
    EXPECT_TRUE(ShowsMessage(L"Could not start the stereo output for shutter glasses"));
    glasses.refused = false;
    Press(KEY_ENTER);
    EXPECT_EQ(glasses.requests, 1);
    Press(KEY_BLANK, 2);
    EXPECT_TRUE(glasses.listener);
}

TEST(StereoWindow, IsRefusedByAScreenWithoutQuadBuffers) {
#ifdef __SANITIZE_ADDRESS__
    // The OpenGL library is unloaded without freeing its tables, which leaves no name to suppress.
    const __lsan::ScopedDisabler knownLeak;
#endif
    platform::WindowListener listener;
    const auto desktop = platform::OpenDesktop();
    const platform::WindowOptions options{"Test", "Test", platform::WindowKind::Screen, {0, 0, 64, 48}};
    EXPECT_EQ(desktop->OpenStereoOutput(options, listener), nullptr);
    const auto window = desktop->OpenWindow(options, listener);
    ASSERT_TRUE(window);
    window->SetVisible(true);
    EXPECT_NO_THROW(window->Present(Canvas(64, 48, 24), false));
}

}  // namespace
}  // namespace vft
