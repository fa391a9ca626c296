#include "engine/errors.h"
#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using platform::kBlack;
using platform::Rect;

class Display : public Rig {
protected:
    /// Marks the top left corner, and counts its draws.
    struct Probe : CTest {
        using CTest::CTest;
        [[nodiscard]] TEST_TYPE Type() const override { return TT_CALIBRATION; }
        [[nodiscard]] bool IsStereo() const override { return fails; }
        void UpdateTerminal() override {}
        void Draw() override {
            ++draws;
            m_Display->ClearToBackColor();
            if (fails)
                throw font_error();
            m_Display->DC().Fill({0, 0, 2, 3}, kBlack);
        }
        int draws = 0;
        bool fails = false;
    };

    Probe& ShowProbe() {
        Start();
        probe.emplace(*tester);
        tester->Display().SetTest(&*probe);
        return *probe;
    }

    std::optional<Probe> probe;
};

TEST_F(Display, AnglesBecomePixelsByTheCalibration) {
    Start();
    const CDisplay& display = tester->Display();
    for (const auto& [acuity, pixels] : {std::pair{2.0, 14}, {1.0, 29}, {0.25, 118}, {0.1, 295}})
        EXPECT_EQ(display.OptotypeSize(acuity), pixels);
    EXPECT_EQ(display.AngleToPixels(0.017453292519943295), 355);
}

TEST_F(Display, MirrorFlipsThePicture) {
    ShowProbe();
    tester->Display().SetMirror(true);
    tester->Display().Update(true);
    EXPECT_EQ(InkBounds(Picture()), (Rect{1918, 0, 1920, 3}));
}

TEST_F(Display, TestDrawsOnlyWhenItHasAskedTo) {
    const Probe& test = ShowProbe();
    CDisplay& display = tester->Display();
    display.SetBlank(true);
    display.SetBlank(false);
    Window().listener.OnPaint();
    EXPECT_EQ(InkBounds(Picture()), (Rect{0, 0, 2, 3}));
    display.Update(false);
    display.Update(false);
    EXPECT_EQ(test.draws, 1);
    platform::MessageLoop::Instance().DispatchPending();
    EXPECT_EQ(test.draws, 2);
}

TEST_F(Display, FailedPaintShowsItsErrorAndNothingElse) {
    ShowProbe().fails = true;
    tester->Display().Update(true);
    const Rect message = InkBounds(Picture(), kBlack);
    EXPECT_NEAR(message.left + message.Width() / 2, 960, 2);
    EXPECT_EQ(message.Intersect({800, 540, 1120, 570}), message);
}

TEST_F(Display, StartsHiddenWithoutAHandheldAndAnyKeyShowsIt) {
    Start();
    EXPECT_FALSE(Window().visible);
    Press(KEY_2ND_F);
    EXPECT_TRUE(Window().visible);
    Window().listener.OnKeyDown(platform::Key::Return);
    EXPECT_TRUE(Window().visible);
    Window().listener.OnKeyDown(platform::Key::Escape);
    EXPECT_FALSE(Window().visible);

    tester->SetDeviceNumber("0011223344AB");
    Start();
    EXPECT_TRUE(Window().visible);
    tester->Display().SetHideOnStartup(true);
    Start();
    EXPECT_FALSE(Window().visible);
}

TEST_F(Display, CalibrationHoldsForOneMonitorAtOneResolution) {
    desktop->monitors.push_back({1920, 0, 3200, 1024});
    Start();
    CDisplay& display = tester->Display();
    display.SetMonitor(1);
    EXPECT_EQ(Window().bounds, desktop->monitors[1]);
    EXPECT_TRUE(display.RequiresCalibration());
    display.SaveCalibratedDimensions();
    EXPECT_FALSE(display.RequiresCalibration());

    desktop->monitors[1] = {1920, 0, 2944, 768};
    Window().listener.OnSize();
    EXPECT_TRUE(display.RequiresCalibration());
    const Rect chart = InkBounds(Picture());
    EXPECT_NEAR(chart.left + chart.Width() / 2, 512, 1) << "drawn afresh for the new size";

    desktop->monitors.pop_back();
    Window().listener.OnSize();
    display.SaveCalibratedDimensions();
    EXPECT_EQ(Window().bounds, desktop->monitors[0]);
    EXPECT_TRUE(display.RequiresCalibration());
}

TEST_F(Display, FailedMoveKeepsTheWindowThatATimedLetterEndsOn) {
    desktop->monitors.push_back({1920, 0, 3200, 1024});
    SetElement(files.Default(), "ExposureTime", "50", "TT_CONTRAST");
    Start(TT_CONTRAST);
    Choose(L"Start Test");
    ASSERT_FALSE(InkBounds(Picture()).Empty());

    desktop->refusesWindows = true;
    CDisplay& display = tester->Display();
    EXPECT_THROW(display.SetMonitor(1), osl::assertion_error);
    EXPECT_EQ(display.Monitor(), 0);
    EXPECT_EQ(Window().bounds, desktop->monitors[0]);
    EXPECT_TRUE(PumpUntil([&] { return InkBounds(Picture()).Empty(); })) << "the letter's time ran out";

    desktop->refusesWindows = false;
    display.SetMonitor(1);
    EXPECT_EQ(Window().bounds, desktop->monitors[1]) << "the same number is tried again";
}

}  // namespace
}  // namespace vft
