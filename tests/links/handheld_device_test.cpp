#include <gmock/gmock.h>

#include "fake_bluetooth.h"
#include "foundation/resource_stream.h"
#include "links/handheld/device_number.h"
#include "links/handheld/qz715_device.h"
#include "qz715/visual_function_tester.h"
#include "rig/rig.h"

namespace {

using namespace peer;
using support::PumpUntil;
using testing::ElementsAre;
using testing::ElementsAreArray;

enum class Link { Socket, Csr };

std::string NumberOn(Link link) {
    return link == Link::Socket ? "0011223344AB" : "3344 AB22 0011 0000";
}

class KeyRecorder final : public Telepad::CTerminal {
public:
    void OnKeyPress(int key) override { keys.push_back(key); }
    void DrawBody() override { ++redraws; }

    std::vector<int> keys;
    int redraws = 0;
};

class Handheld : public testing::TestWithParam<Link> {
public:
    Handheld() {
        bluetooth.With(
            [](World& world) { (GetParam() == Link::Socket ? world.hasRadio : world.hasAdapter) = true; });
        osl::SetResourceModule(platform::BuiltInResources());
        terminal.SetDevice(&device);
        device.SetDeviceNumber(NumberOn(GetParam()));
    }

    void Set(bool World::*flag, bool value) {
        bluetooth.With([&](World& world) { world.*flag = value; });
    }
    void Send(const Bytes& message) {
        bluetooth.With([&](World& world) { world.Send(message); });
    }
    Received Got() { return bluetooth.With(&World::received); }

    /// Greets as soon as the link is up, and expects the settings and a screen. Returns the settings.
    std::vector<Bytes> Greet(const Bytes& hello = Hello()) {
        EXPECT_TRUE(bluetooth.Await(&World::connected));
        bluetooth.With([](World& world) { world.received = {}; });
        Send(hello);
        EXPECT_TRUE(PumpUntil([&] { return !Got().screens.empty(); }));
        const Received got = bluetooth.With([](World& world) { return std::exchange(world.received, {}); });
        EXPECT_THAT(got.ids, ElementsAre(4, 5, 6, 2));
        return got.commands;
    }

    /// Returns when the device has handled the message.
    void Handle(const Bytes& message) {
        const int redraws = terminal.redraws;
        Send(message);
        Send(Message(8));
        EXPECT_TRUE(PumpUntil([&] { return terminal.redraws > redraws; }));
    }

    /// All that the device has sent since the last call. A beep marks its end.
    Received Drain() {
        device.Beep(1, 1);
        EXPECT_TRUE(bluetooth.Await([](World& world) {
            return !world.received.commands.empty() &&
                   world.received.commands.back() == Hex("03 00 01 00 01 00 00 00");
        }));
        Received got = bluetooth.With([](World& world) { return std::exchange(world.received, {}); });
        if (!got.commands.empty()) {
            got.ids.pop_back();
            got.commands.pop_back();
        }
        return got;
    }

    void FlushDot(int x) {
        device.ScreenDC().Fill(platform::kWhite);
        device.ScreenDC().SetPixel({x, 3}, platform::kBlack);
        device.Flush();
    }

    /// Leaves the sender waiting for the socket or for a credit.
    void Congest() {
        Set(&World::congested, true);
        for (int i = 0; i < 200; ++i)
            device.Beep(2000, 50);
        ASSERT_TRUE(bluetooth.Await(&World::heldWrites));
    }

    /// Leaves the link's thread waiting for the host's.
    void Flood() {
        for (int i = 0; i < 1000; ++i)
            Send(Key(i % 2 ? 16 : 8));
        ASSERT_TRUE(bluetooth.Await([](World& world) {
            return world.socketInput.size() + 17 * world.usbInput[platform::UsbChannel::Acl].size() <=
                   17 * (1000 - 66);
        }));
    }

    FakeBluetooth bluetooth;
    KeyRecorder terminal;
    Telepad::CQZ715Device device{""};
};

INSTANTIATE_TEST_SUITE_P(, Handheld, testing::Values(Link::Socket, Link::Csr),
                         [](const auto& test) { return test.param == Link::Socket ? "Socket" : "Csr"; });

TEST_P(Handheld, SettingsWaitForTheGreetingAndThenGoAtOnce) {
    device.Open();
    device.SetBacklight(7, 0x1234, 0x15678);
    device.PowerOff();
    device.Flush();
    EXPECT_THAT(Greet(), ElementsAre(Hex("04 00 84 03 00 00 00 00"), Hex("05 00 07 00 34 12 78 56"),
                                     Hex("06 00 01 00 00 00 00 00")));
    Handle(Hello());
    device.SetKeyClick(false);
    device.Beep(1900, 50);
    device.SetPowerOffDelay(1093);
    const Received got = Drain();
    EXPECT_THAT(got.commands, ElementsAre(Hex("06 00 00 00 00 00 00 00"), Hex("03 00 6C 07 32 00 00 00"),
                                          Hex("04 00 2C 00 00 00 00 00")));
    EXPECT_TRUE(got.screens.empty()) << "the second hello released a frame";
}

TEST_P(Handheld, AVersionGreetsWithoutSettingsOrScreen) {
    device.Open();
    ASSERT_TRUE(bluetooth.Await(&World::connected));
    Handle(Message(10, 0, 0, 1, 'Z'));
    device.SetKeyClick(true);
    EXPECT_THAT(Drain().ids, ElementsAre(6));
    Handle(Message(10));
    EXPECT_TRUE(device.HasZMarker());
    device.Open();
    EXPECT_FALSE(device.HasZMarker());
}

TEST_P(Handheld, TheNewestFrameWaitsForTheAcknowledgementEvenBehindAKey) {
    device.Open();
    Greet();
    for (const int x : {1, 2, 238})
        FlushDot(x);
    EXPECT_TRUE(Drain().screens.empty());

    // From here on the host's thread is busy: nothing is dispatched.
    Send(Key(16));
    Send(Key(16));
    Send(Ack());
    ASSERT_TRUE(bluetooth.Await([](World& world) { return !world.received.screens.empty(); }));
    const platform::Canvas newest = device.ScreenDC();
    FlushDot(4);
    const Received got = Drain();
    ASSERT_EQ(got.screens.size(), 1U);
    EXPECT_TRUE(support::SamePicture(got.screens[0], newest));
}

TEST_P(Handheld, KeysAreTranslated) {
    device.Open();
    Greet();
    for (int key = 0; key <= 28; ++key)
        Send(Key(key));
    Send(Hex("03 00 00 00 10"));
    Handle(Key(101));
    EXPECT_THAT(terminal.keys, ElementsAreArray({0,  27, 26, 25, 3,  24, 23, 22, 5,  21, 20, 19, 6, 18, 17,
                                                 16, 4,  15, 14, 13, 2,  12, 11, 10, 0,  1,  9,  8, 0,  0}));
}

TEST_P(Handheld, ThePowerKeySwitchesOffOnceWhenArmed) {
    device.Open();
    Greet();
    device.ArmPowerOff(true);
    Send(Key(100));
    Send(Key(100));
    ASSERT_TRUE(PumpUntil([&] { return terminal.redraws == 2; }));
    EXPECT_THAT(Drain().ids, ElementsAre(8));
    EXPECT_TRUE(terminal.keys.empty());
}

TEST_P(Handheld, BatteryAndChargerFollowTheMessages) {
    device.Open();
    Greet(Hello(3750, 1));
    const struct {
        Bytes message;
        double level;
        bool external;
    } cases[] = {{Hello(3500, 2), 0.5, false},      {Key(16, 3400, 5000), 0, false},
                 {Message(6, 256), 0, true},        {Ack(4600), 1, true},
                 {Message(10, 0, 0, 2), 1, true},   {Key(16, 3625, 4100), 0.25, false},
                 {Key(16, 3625, 4101), 0.25, true}, {Message(4, 3875), 0.75, true},
                 {Message(6, 0), 0.75, false}};
    for (const auto& [message, level, external] : cases) {
        Handle(message);
        EXPECT_EQ(device.BatteryLevel(), level) << testing::PrintToString(message);
        EXPECT_EQ(device.OnExternalPower(), external) << testing::PrintToString(message);
    }
}

TEST_P(Handheld, ComesBackAfterALossThatLeftTheSenderWaiting) {
    device.Open();
    Greet();
    Congest();
    bluetooth.With([](World& world) {
        world.HangUp();
        world.congested = false;
    });
    Greet();
}

TEST_P(Handheld, IsGreetedAfreshAfterCloseListingAndASecondOpen) {
    bluetooth.With([](World& world) { world.searchResults = {{{kHandheldAddress, "Keypad"}}}; });
    EXPECT_TRUE(device.ListDevices().empty());
    device.Open();
    Greet();
    device.Close();
    device.Open();
    Greet();
    device.Open();
    Greet();

    Congest();
    Flood();
    const auto found = device.ListDevices();
    ASSERT_EQ(found.size(), 1U);
    // The sending thread may be the last to let go of the socket.
    EXPECT_TRUE(bluetooth.Await([](World& world) { return !world.connected; }));
    Set(&World::congested, false);
    device.SetDeviceNumber(found.front().Number);
    device.Open();
    Greet();
    EXPECT_TRUE(terminal.keys.empty());
}

TEST_P(Handheld, AFloodOfKeysStaysWithThePeerAndKeepsItsOrder) {
    device.Open();
    Greet();
    Flood();
    ASSERT_TRUE(PumpUntil([&] { return terminal.keys.size() == 1000; }));
    EXPECT_EQ(std::ranges::adjacent_find(terminal.keys), terminal.keys.end());
}

TEST_P(Handheld, CloseEndsEveryWait) {
    for (const bool searching : {true, false}) {
        bluetooth.With([&](World& world) {
            world.attempts = 0;
            world.inReach = false;
            world.searchesForEver = searching;
        });
        device.Open();
        ASSERT_TRUE(bluetooth.Await(&World::attempts));
        device.Close();
    }
    Set(&World::inReach, true);
    device.Open();
    Greet();
    Congest();
    Flood();
    device.Close();
    platform::MessageLoop::Instance().DispatchPending();
    EXPECT_TRUE(terminal.keys.empty());
    EXPECT_FALSE(bluetooth.With(&World::connected));
}

TEST_P(Handheld, KeepsCallingUntilTheHandheldIsInReach) {
    bluetooth.With([](World& world) {
        world.inReach = false;
        world.radioFaults = 1;
    });
    device.Open();
    ASSERT_TRUE(bluetooth.Await([](World& world) { return world.attempts >= 2; }));
    Set(&World::inReach, true);
    Greet();
}

TEST_P(Handheld, ABadNumberCallsNobodyButAllowsASearch) {
    bluetooth.With([](World& world) { world.searchResults = {{{kHandheldAddress, "Keypad"}}}; });
    device.SetDeviceNumber("no number");
    testing::internal::CaptureStderr();
    device.Open();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("no number"));
    EXPECT_EQ(device.ListDevices().size(), 1U);
    EXPECT_EQ(bluetooth.With(&World::attempts), GetParam() == Link::Csr ? 1 : 0);
}

class OverSocket : public Handheld {};
INSTANTIATE_TEST_SUITE_P(, OverSocket, testing::Values(Link::Socket));

TEST_P(OverSocket, ListingAsksAgainForNamesAndKeepsThemWhole) {
    const auto list = [&](const decltype(World::searchResults)& passes) {
        bluetooth.With([&](World& world) { world.searchResults = passes; });
        return device.ListDevices();
    };
    using Found = ubt::CDeviceNumber;
    device.Open();
    EXPECT_THAT(list({{{1, ""}}, {}, {{2, "B"}, {1, "Пульт 👓"}}, {{3, "late"}}}),
                ElementsAre(Found{"000000000001", "Пульт 👓"}, Found{"000000000002", "B"}));
    EXPECT_EQ(bluetooth.With(&World::inquiries), 1);
    EXPECT_THAT(list({{{1, ""}}, {{1, ""}}, {{1, ""}}, {{1, "late"}}}),
                ElementsAre(Found{"000000000001", ""}));
    EXPECT_THAT(list({{}, {}, {}, {{1, "late"}}}), ElementsAre());
    Set(&World::hasRadio, false);
    EXPECT_THAT(list({}), ElementsAre()) << "a search that fails finds nothing";
}

TEST_P(OverSocket, ListingAddsTheRememberedHandheldsAndGetsByWithoutTheService) {
    using Found = ubt::CDeviceNumber;
    device.Open();
    bluetooth.With([](World& world) {
        world.remembered = {{kHandheldAddress, "Room 2"}, {5, ""}};
        world.searchResults = {{{6, "New"}, {kHandheldAddress, "Keypad"}}, {{5, "Old"}}};
    });
    const auto found = device.ListDevices();
    EXPECT_THAT(found, ElementsAre(Found{"0011223344AB", "Room 2"}, Found{"000000000005", "Old"},
                                   Found{"000000000006", "New"}));
    device.SetDeviceNumber(found.front().Number);
    device.Open();
    Greet();

    bluetooth.With([](World& world) {
        world.serviceFault = "no bus";
        world.serviceQueries = 0;
        world.searchResults = {{{6, ""}}};
    });
    testing::internal::CaptureStderr();
    EXPECT_THAT(device.ListDevices(), ElementsAre(Found{"000000000006", ""}));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, testing::HasSubstr("no bus"));
    EXPECT_EQ(said.find("no bus"), said.rfind("no bus")) << said;
    EXPECT_EQ(bluetooth.With(&World::serviceQueries), 1);

    bluetooth.With([](World& world) { world.serviceFault.clear(); });
    EXPECT_THAT(device.ListDevices(), ElementsAre(Found{"0011223344AB", "Room 2"}, Found{"000000000005", ""}))
        << "the next search asks again";
}

class OverAdapter : public Handheld {};
INSTANTIATE_TEST_SUITE_P(, OverAdapter, testing::Values(Link::Csr));

TEST_P(OverAdapter, AGreetingThatOvertakesTheConnectionEventCounts) {
    Set(&World::holdsConnectionEvent, true);
    device.Open();
    ASSERT_TRUE(bluetooth.Await(&World::connected));
    Send(Hello());
    ASSERT_TRUE(
        bluetooth.Await([](World& world) { return world.usbInput[platform::UsbChannel::Acl].empty(); }));
    bluetooth.With(&World::ReportConnection);
    EXPECT_TRUE(PumpUntil([&] { return !Got().screens.empty(); }));
}

TEST_P(OverAdapter, APulledAdapterIsOpenedAgainWhenItIsBack) {
    device.Open();
    Greet();
    Congest();
    Set(&World::hasAdapter, false);
    ASSERT_TRUE(bluetooth.Await([](World& world) { return world.openings >= 2; }));
    Set(&World::congested, false);
    Set(&World::hasAdapter, true);
    Greet();
}

TEST_P(OverAdapter, PullingItEndsAListing) {
    Set(&World::searchesForEver, true);
    device.SetDeviceNumber("");
    device.Open();
    const std::jthread hand([&] {
        const auto eventsAreRead = [](World& world) {
            return world.attempts && world.usbInput[platform::UsbChannel::Hci].empty();
        };
        EXPECT_TRUE(bluetooth.Await(eventsAreRead));
        // The inquiry's result has been handled only when the reader comes back for another event.
        bluetooth.With([](World& world) { world.Emit(platform::UsbChannel::Hci, Hex("FF 01 00")); });
        EXPECT_TRUE(bluetooth.Await(eventsAreRead));
        Set(&World::hasAdapter, false);
    });
    EXPECT_THAT(device.ListDevices(),
                ElementsAre(ubt::CDeviceNumber{ubt::CsrDeviceNumber(kHandheldAddress), ""}));
    EXPECT_THAT(device.ListDevices(), ElementsAre());
}

using TesterWithHandheld = support::Rig;

TEST_F(TesterWithHandheld, AKeyChangesTheTestAndTheScreenFollows) {
    FakeBluetooth bluetooth;
    bluetooth.With([](World& world) { world.hasRadio = true; });
    realDevice = true;
    support::SetElement(files.Common(), "DeviceType", "TD_QZ715");
    support::SetElement(files.Common(), "DeviceNumber", NumberOn(Link::Socket));
    Start(vft::TT_ACUITY);
    tester->OpenDevice();
    ASSERT_TRUE(bluetooth.Await(&World::connected));
    bluetooth.With([](World& world) {
        for (const Bytes& message : {Hello(), Ack(), Key(13)})
            world.Send(message);
    });
    EXPECT_TRUE(PumpUntil([&] { return tester->ActiveTest() == vft::TT_FOG; }));
    bluetooth.With([](World& world) { world.Send(Ack()); });
    EXPECT_TRUE(bluetooth.Await([&](World& world) {
        return !world.received.screens.empty() &&
               support::SamePicture(world.received.screens.back(), tester->ScreenDC());
    }));
    Stop();
}

TEST(FacadeWithHandheld, WithoutBluetoothOpeningSaysSo) {
    using namespace Talvern::QZ715;
    FakeBluetooth bluetooth;
    const support::Installation files;
    VisualFunctionTester tester;
    tester.DeviceType(DeviceType::QZ715);
    EXPECT_EQ(bluetooth.With(&World::openings), 0);
    EXPECT_THROW(tester.OpenDevice(), NoDongleError);
    EXPECT_THROW(tester.TestOpenDevice("0011223344AB"), NoDongleError);
    EXPECT_TRUE(tester.GetDeviceNumbers().empty());
}

}  // namespace
