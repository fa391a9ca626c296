#include <gmock/gmock.h>
#include <malloc.h>
#include <qz715/visual_function_tester.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "rig/installation.h"

namespace Talvern::QZ715 {
namespace {

using support::GetElement;
using testing::HasSubstr;
using testing::ThrowsMessage;

class Facade : public testing::Test {
protected:
    Facade() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    support::Installation files;
};

TEST_F(Facade, EveryPropertyReachesTheFileAndTheNextTester) {
    {
        VisualFunctionTester tester;
        tester.ViewingDistance(5);
        tester.HorizontalResolution(4100);
        tester.VerticalResolution(4200);
        tester.SaveCalibrationDimensions();
        tester.MirrorDisplay(true);
        tester.StereoType(StereoType::Interlaced);
        tester.LeftAnaglyphicColor(ColorChannel::Green);
        tester.RightAnaglyphicColor(ColorChannel::Cyan);
        tester.StereoForeColor({1, 2, 3});
        tester.StereoBackColor({4, 5, 6});
        tester.DuochromeLeftColor({7, 8, 9});
        tester.DuochromeRightColor({10, 11, 12});
        tester.MeasurementSystem(MeasurementSystem::Imperial);
        tester.DeviceNumber("0011223344AB");
        tester.PortNumber("5000");
        tester.BluetoothFriendlyName("Zimmer <1> – Süd");
        tester.ApplySettings();
        EXPECT_EQ(GetElement(files.Common(), "StereoForeColor"), "0x30201");
        EXPECT_EQ(GetElement(files.Common(), "LeftAnaglypicColor"), "CC_GREEN");
        tester.SwapStereoEyes(true);
        tester.HideDisplayOnStartup(true);
    }
    VisualFunctionTester tester;
    EXPECT_EQ(tester.ViewingDistance(), 5);
    EXPECT_EQ(tester.HorizontalResolution(), 4100);
    EXPECT_EQ(tester.VerticalResolution(), 4200);
    EXPECT_FALSE(tester.RequiresCalibration());
    EXPECT_GT(tester.CalibratedWidth(), tester.CalibratedHeight());
    EXPECT_TRUE(tester.MirrorDisplay() && tester.SwapStereoEyes() && tester.DisplayHidden());
    EXPECT_EQ(tester.StereoType(), StereoType::Interlaced);
    EXPECT_EQ(tester.RightAnaglyphicColor(), ColorChannel::Cyan);
    EXPECT_EQ(tester.StereoBackColor(), (Color{4, 5, 6}));
    EXPECT_EQ(tester.DuochromeLeftColor(), (Color{7, 8, 9}));
    EXPECT_EQ(tester.DuochromeRightColor(), (Color{10, 11, 12}));
    EXPECT_EQ(tester.MeasurementSystem(), MeasurementSystem::Imperial);
    EXPECT_EQ(tester.DeviceNumber(), "0011223344AB");
    EXPECT_EQ(tester.PortNumber(), "5000");
    EXPECT_EQ(tester.BluetoothFriendlyName(), "Zimmer <1> – Süd");

    tester.Monitor(7);
    EXPECT_TRUE(!tester.MonitorValid() && tester.RequiresCalibration());
}

TEST_F(Facade, ErrorsNameTheirNativeTypeAndText) {
    {
        VisualFunctionTester tester;
        EXPECT_THAT([&] { tester.ViewingDistance(NAN); },
                    ThrowsMessage<UnmanagedError>(HasSubstr("ViewingDistance")));
        EXPECT_EQ(tester.ViewingDistance(), 6);
        EXPECT_THROW(tester.ActiveTest(TestType{99}), UnmanagedError);
    }
    std::filesystem::remove(files.System());
    EXPECT_THAT([] { VisualFunctionTester(); },
                ThrowsMessage<UnmanagedError>(
                    "Unmanaged Exception: vft::file_open_error Description: SystemSettings.xml"));
}

TEST_F(Facade, OnlyDisposeWorksAfterDispose) {
    VisualFunctionTester tester;
    tester.Dispose();
    tester.Dispose();
    EXPECT_THROW((void)tester.CalibrationPanelWidth(), DisposedError);
    EXPECT_THROW(tester.OpenDevice(), DisposedError);
}

TEST_F(Facade, AnotherThreadCanEndTheLoop) {
    const VisualFunctionTester tester;
    EXPECT_TRUE(MessageLoop::DispatchPending());
    const std::jthread other(MessageLoop::Quit);
    MessageLoop::Run();
    EXPECT_TRUE(MessageLoop::DispatchPending()) << "a quit ends one run only";
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)  // Their allocators take no settings.

/// Whether a block of that size, touched, is one that the C library mapped apart.
bool IsMappedApart(std::size_t bytes) {
    const std::size_t before = mallinfo2().hblks;
    void* block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    asm volatile("" : : "r"(block) : "memory");  // Or the compiler leaves the block out.
    const bool mapped = mallinfo2().hblks > before;
    std::free(block);
    return mapped;
}

TEST_F(Facade, LeavesTheCLibrarysAllocatorToTheHost) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    {
        const VisualFunctionTester tester;
        // By default the C library raises its bound to the size of a mapped block that was freed.
        IsMappedApart(2 * kMiB);
        EXPECT_FALSE(IsMappedApart(kMiB)) << "the bound no longer follows what is freed";
    }
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(16 * kMiB));
    const VisualFunctionTester tester;
    EXPECT_FALSE(IsMappedApart(4 * kMiB)) << "the host's bound was replaced";
}

#endif

TEST(DeviceNumber, FallsBackToItsAddressForAName) {
    DeviceNumber number;
    number.MACAddress("0011223344AB");
    EXPECT_EQ(number.DisplayName(), "0011223344AB");
    number.FriendlyName("Room 1");
    EXPECT_EQ(number.DisplayName(), "Room 1");
}

}  // namespace
}  // namespace Talvern::QZ715
