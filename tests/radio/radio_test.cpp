// The shared library, through its public header, against real Bluetooth. The script `run` starts it.

#include <gmock/gmock.h>

#include "qz715/visual_function_tester.h"
#include "remote_handheld.h"
#include "support/pictures.h"
#include "support/terminal_text.h"

namespace {

using namespace peer;
using namespace Talvern::QZ715;
using testing::ElementsAre;

constexpr int kAcuityKey = 17;

/// Runs the shared library's loop. Gives up after a minute.
bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (MessageLoop::DispatchPending(); !done(); MessageLoop::DispatchPending()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Shows(RemoteHandheld& handheld, std::wstring_view text) {
    const Received got = handheld.Got();
    return !got.screens.empty() && support::ShowsText(got.screens.back(), text);
}

void ExpectSettingsAndScreen(RemoteHandheld& handheld, int call, std::wstring_view text) {
    ASSERT_TRUE(RunUntil([&] { return handheld.Calls() == call; })) << "call " << call << " did not come";
    ASSERT_TRUE(RunUntil([&] { return Shows(handheld, text); })) << "no screen in call " << call;
    EXPECT_THAT(handheld.Got().commands,
                ElementsAre(Hex("04 00 84 03 00 00 00 00"), Hex("05 00 0A 00 00 40 00 40"),
                            Hex("06 00 01 00 00 00 00 00")));
}

TEST(Radio, TheHandheldIsFoundDrivesTheTesterAndComesBack) {
    const char* link = std::getenv("HANDHELD_LINK");
    const char* socket = std::getenv("HANDHELD_SOCKET");
    ASSERT_TRUE(link && socket) << "start this program with tests/radio/run";
    const bool rfcomm = link == std::string_view("rfcomm");
    RemoteHandheld handheld(rfcomm ? RemoteHandheld::Radio::Rfcomm : RemoteHandheld::Radio::Controller,
                            std::stoi(socket));

    VisualFunctionTester tester;
    tester.DeviceType(DeviceType::QZ715);
    tester.ActiveTest(TestType::Calibration);
    tester.OpenDevice();
    const std::vector<DeviceNumber> found = tester.GetDeviceNumbers();
    ASSERT_EQ(found.size(), 1U);
    EXPECT_THAT(found[0].MACAddress(),
                testing::MatchesRegex(rfcomm ? "00AA01010001" : "([0-9A-F]{4} ){2}00AA [0-9A-F]{4}"));
    EXPECT_EQ(found[0].FriendlyName(), rfcomm ? "Keypad" : "");

    tester.DeviceNumber(found[0].MACAddress());
    tester.OpenDevice();
    ASSERT_NO_FATAL_FAILURE(ExpectSettingsAndScreen(handheld, 1, L"Calibrating Screen Size..."));

    handheld.Send(Key(kAcuityKey));
    ASSERT_TRUE(RunUntil([&] { return tester.ActiveTest() == TestType::Acuity; }));
    ASSERT_TRUE(RunUntil([&] { return Shows(handheld, L"Acuity (LogMAR)"); }));
    const platform::Canvas before = handheld.Got().screens.back();

    handheld.HangUp();
    ASSERT_NO_FATAL_FAILURE(ExpectSettingsAndScreen(handheld, 2, L"Acuity (LogMAR)"));
    EXPECT_TRUE(support::SamePicture(handheld.Got().screens.back(), before));
    tester.CloseDevice();
}

}  // namespace
