// The device on real sockets, under a terminal that only keeps count.

#include <gmock/gmock.h>
#include <poll.h>
#include <sys/utsname.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <thread>

#include "links/phone/smart_phone_device.h"
#include "platform/message_loop.h"
#include "platform/network.h"
#include "platform/scheduling.h"
#include "support/message_pump.h"
#include "support/phone_client.h"
#include "support/pictures.h"
#include "terminal/menu.h"
#include "terminal/terminal.h"

namespace Telepad {
namespace {

using namespace support;
using enum PhoneClient::Id;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kKeyThatThrows = 99;

class CountingTerminal final : public CTerminal {
public:
    void OnMenuItemChanged(CMenuItem& item) override {
        changed.push_back(&item);
        onChanged();
    }

    std::vector<int> keys;
    std::vector<const CMenuItem*> changed;
    int redraws = 0;
    /// The screen as last drawn: the device hands the screen itself on.
    platform::Canvas drawn;
    /// Fills the screen with what cannot be compressed.
    bool noise = false;
    /// What the tester makes of an item that changed.
    std::function<void()> onChanged = [] {};

private:
    void OnKey(int key) override {
        if (key == kKeyThatThrows)
            throw std::runtime_error("a key that fails on purpose");
        keys.push_back(key);
    }

    void DrawBody() override {
        ++redraws;
        ScreenDC().SetPixel({0, 0}, platform::Rgb(static_cast<std::uint8_t>(keys.size()), 0, 0));
        if (noise)
            std::ranges::generate(ScreenDC().Bits(), std::minstd_rand(redraws));
        if (!m_Device->IsScreenLent())
            drawn = ScreenDC();
    }
};

std::ptrdiff_t OpenDescriptors() {
    // The loop opens one at its first use, and keeps it.
    platform::MessageLoop::Instance();
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
}

class PhoneDevice : public testing::Test {
protected:
    PhoneDevice() {
        list.AddValue(L"Off", 0);
        list.AddValue(L"On", 1);
        menu.AddText(L"Save", 0);
        menu.AddItem(list);
        terminal.SetDevice(&device);
        device.SetPort(std::to_string(port));
        device.Open();
    }

    std::string OpenError() {
        try {
            device.Open();
            return "";
        } catch (const osl::io_error& error) {
            return error.what();
        }
    }

    /// More than the sockets' buffers hold, but not the queue.
    void BlockTheSender(PhoneClient& phone) {
        terminal.noise = true;
        phone.Hello(2048, 1024, 24);
        ASSERT_TRUE(PumpUntil([&] { return terminal.redraws > 0; }));
        terminal.noise = false;
    }

    /// It gets its screen and nothing that was meant for another.
    void ExpectNextPhoneIsServed() {
        PhoneClient next(port);
        next.Hello(24, 16, 8);
        EXPECT_THAT(next.Sync(), ElementsAre(kScreen));
        EXPECT_EQ(next.Screen().Width(), 24);
    }

    const int port = FreePhonePort();
    CListMenuItem list{L"I-Bars"};
    CMenu menu{L"Options"};
    CountingTerminal terminal;
    CSmartPhoneDevice device;
};

TEST_F(PhoneDevice, BadHelloIsRejectedAndChangesNothing) {
    const int cases[][4] = {{240, 160, 24, 2}, {4097, 160, 24, 1}, {240, 4097, 8, 1},
                            {240, 160, 4, 1},  {240, 160, 0, 1},   {INT32_MAX, INT32_MAX, 32, 1}};
    PhoneClient phone(port);
    for (const auto& [width, height, depth, version] : cases) {
        phone.Hello(width, height, depth, version);
        ASSERT_TRUE(phone.Await([&] { return !phone.received.empty(); }));
        EXPECT_THAT(phone.Sync(), ElementsAre(kReject)) << width << " x " << height << " x " << depth;
    }
    EXPECT_EQ(device.ScreenDC().Bounds(), (platform::Rect{0, 0, 240, 160}));
    EXPECT_EQ(device.ScreenBitCount(), 1);

    phone.Hello(4096, 1, 8);
    EXPECT_THAT(phone.Sync(), ElementsAre(kScreen));
}

TEST_F(PhoneDevice, ChangesDuringAFrameBecomeOneRedrawAtItsAcknowledgement) {
    PhoneClient phone(port);
    phone.acknowledges = false;
    phone.Hello(24, 16, 24);
    for (const int key : {7, -1, INT32_MAX})
        phone.Key(key);
    EXPECT_THAT(phone.Sync(), ElementsAre(kScreen));
    EXPECT_THAT(terminal.keys, ElementsAre(7, -1, INT32_MAX));
    EXPECT_EQ(phone.Screen().Pixel({0, 0}), platform::kBlack) << "as it was when flushed";

    terminal.redraws = 0;
    phone.Acknowledge();
    EXPECT_THAT(phone.Sync(), ElementsAre(kScreen));
    EXPECT_EQ(phone.Screen().Pixel({0, 0}), platform::Rgb(3, 0, 0));
    phone.Acknowledge();
    EXPECT_THAT(phone.Sync(), IsEmpty());
    EXPECT_EQ(terminal.redraws, 1);
}

TEST_F(PhoneDevice, LargeScreenArrivesWholeAndIsNotOvertaken) {
    PhoneClient phone(port);
    phone.Hello(601, 400, 24);
    phone.Sync();
    terminal.noise = true;
    device.Beep(440, 70000);
    terminal.Redraw();
    terminal.SetMenu(&menu);
    terminal.SetMenu(nullptr, false);
    EXPECT_THAT(phone.Sync(), ElementsAre(kBeep, kScreen, kMenu, kHideMenu));
    EXPECT_THAT(phone.tones, ElementsAre(Tone{440, 70000}));
    EXPECT_GT(phone.png.size(), 700'000U);
    EXPECT_TRUE(SamePicture(phone.Screen(), terminal.drawn));
}

TEST_F(PhoneDevice, PhoneThatTurnsWhileAFrameIsOutGetsItsNewSizeAtOnce) {
    PhoneClient phone(port);
    phone.acknowledges = false;
    phone.Hello(24, 16, 24);
    EXPECT_THAT(phone.Sync(), ElementsAre(kScreen));
    const struct { int width, height, depth; } turns[] = {{16, 24, 24}, {16, 24, 8}, {24, 16, 24}};
    constexpr int kFirstKey = 2;  // after "2nd F", which draws nothing
    for (const auto& [width, height, depth] : turns) {
        phone.Hello(width, height, depth);
        EXPECT_THAT(phone.Sync(), IsEmpty()) << "the last frame is still out";
        // The screen acknowledged now is of the old size, and must not be drawn on again.
        for (int frame = 0; frame < 3; ++frame) {
            phone.Acknowledge();
            ASSERT_THAT(phone.Sync(), ElementsAre(kScreen));
            EXPECT_EQ(phone.Screen().Bounds().Extent(), (platform::Size{width, height}));
            EXPECT_TRUE(SamePicture(phone.Screen(), terminal.drawn));
            phone.Key(kFirstKey + frame);
        }
    }
}

TEST_F(PhoneDevice, PhoneThatLeavesWithTheScreenOutLeavesItsSizeForTheNext) {
    const std::function<void()> departures[] = {[] {}, [&] { device.Open(); }};
    for (const auto& depart : departures) {
        {
            PhoneClient phone(port);
            phone.acknowledges = false;
            phone.Hello(24, 16, 24);
            ASSERT_THAT(phone.Sync(), ElementsAre(kScreen));
            phone.Key(7);
            phone.Sync();
        }
        depart();
        // The very screen comes back, as drawn before the key, rather than a new one.
        ASSERT_TRUE(PumpUntil([&] { return !device.IsScreenLent(); }));
        EXPECT_TRUE(SamePicture(device.ScreenDC(), terminal.drawn));
        PhoneClient next(port);
        next.Key(5);
        ASSERT_THAT(next.Sync(), ElementsAre(kScreen)) << "before any hello";
        EXPECT_EQ(next.Screen().Bounds().Extent(), (platform::Size{24, 16}));
        EXPECT_TRUE(SamePicture(next.Screen(), terminal.drawn));
    }
}

/// A screen of more than a mebibyte, which waits while a timed exposure is on.
constexpr platform::Size kLargeScreen{1280, 720};

TEST_F(PhoneDevice, BeepsAndKeepAlivesGoAheadOfALargeScreenThatWaitsAndMenusKeepTheirPlace) {
    PhoneClient phone(port);
    phone.Hello(kLargeScreen.width, kLargeScreen.height, 24);
    ASSERT_THAT(phone.Sync(), ElementsAre(kScreen));
    auto exposure = std::make_optional<platform::ForegroundHold>(std::chrono::minutes(1));
    phone.Key(7);
    ASSERT_TRUE(PumpUntil([&] { return device.IsScreenLent(); }));
    terminal.SetMenu(&menu);
    device.Beep(2000, 300);
    ASSERT_TRUE(phone.Await([&] { return !phone.tones.empty(); }));
    const int keepAlives = phone.keepAlives;
    EXPECT_TRUE(phone.Await([&] { return phone.keepAlives > keepAlives; }));
    EXPECT_THAT(std::exchange(phone.received, {}), ElementsAre(kBeep))
        << "the screen waits, and the menu behind it";

    // Once, and as the phone of a small screen gets them: the menu is on top of the screen.
    exposure.reset();
    EXPECT_THAT(phone.Sync(), ElementsAre(kScreen, kMenu));
    EXPECT_TRUE(SamePicture(phone.Screen(), terminal.drawn));
    ASSERT_TRUE(phone.menu);
    EXPECT_EQ(phone.menu->title, u"Options");
}

TEST_F(PhoneDevice, AScreenWaitsForExposuresThatFollowOneAnotherForTheLongestWaitInAll) {
    PhoneClient phone(port);
    phone.Hello(kLargeScreen.width, kLargeScreen.height, 24);
    ASSERT_THAT(phone.Sync(), ElementsAre(kScreen));
    // Each exposure is answered before it ends, and the next begins at once, for longer than any may wait.
    std::atomic<bool> exposing = true;
    const std::jthread patient([&](const std::stop_token& stop) {
        const auto end = std::chrono::steady_clock::now() + 3 * platform::kLongestWait;
        auto exposure = std::make_unique<platform::ForegroundHold>(std::chrono::seconds(2));
        for (auto now = std::chrono::steady_clock::now(); !stop.stop_requested() && now < end;
             now = std::chrono::steady_clock::now()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            exposure = std::make_unique<platform::ForegroundHold>(std::chrono::seconds(2));
        }
        exposing = false;
    });
    phone.Key(7);
    ASSERT_TRUE(phone.Await([&] { return phone.screens > 1 || !exposing; }));
    EXPECT_TRUE(exposing.load()) << "the screen waited for all of them";
    EXPECT_TRUE(SamePicture(phone.Screen(), terminal.drawn));
}

TEST_F(PhoneDevice, AMenuThatWentAheadOfNoScreenIsNotSentAgainAfterItWasHidden) {
    PhoneClient phone(port);
    phone.Hello(kLargeScreen.width, kLargeScreen.height, 24);
    ASSERT_THAT(phone.Sync(), ElementsAre(kScreen));
    terminal.SetMenu(&menu);
    ASSERT_THAT(phone.Sync(), ElementsAre(kMenu));
    {
        // The large screen that the turn replaces is freed once the exposure ends; the menu does not wait.
        const platform::ForegroundHold exposure(std::chrono::minutes(1));
        phone.Hello(240, 160, 24);
        phone.Sync();
        CMenu other{L"Files"};
        other.AddText(L"Load", 0);
        terminal.SetMenu(&other);
        EXPECT_THAT(phone.Sync(), ElementsAre(kMenu));
    }
    terminal.SetMenu(nullptr);
    phone.Sync();
    phone.Key(5);
    phone.Sync();
    EXPECT_FALSE(phone.menu.has_value()) << "the menu came back after it was hidden";
    EXPECT_TRUE(SamePicture(phone.Screen(), terminal.drawn));
}

TEST_F(PhoneDevice, PhoneThatLeavesWhileItsScreenWaitsLeavesTheScreenAndKeepsNobodyWaiting) {
    {
        PhoneClient phone(port);
        phone.Hello(kLargeScreen.width, kLargeScreen.height, 24);
        ASSERT_THAT(phone.Sync(), ElementsAre(kScreen));
        const platform::ForegroundHold exposure(std::chrono::minutes(1));
        phone.Key(7);
        ASSERT_TRUE(PumpUntil([&] { return device.IsScreenLent(); }));
        // What is queued behind a screen that waits goes with it, or not at all.
        terminal.SetMenu(&menu);
        phone.Abort();
        ASSERT_TRUE(PumpUntil([&] { return !device.IsScreenLent(); }));
        EXPECT_EQ(device.ScreenDC().Pixel({0, 0}), platform::Rgb(1, 0, 0)) << "the one drawn for the key";
        terminal.SetMenu(nullptr, false);

        // A connection that ends may give its answers two seconds to go out, but not to a screen that waits.
        const auto left = std::chrono::steady_clock::now();
        ExpectNextPhoneIsServed();
        EXPECT_LT(std::chrono::steady_clock::now() - left, std::chrono::milliseconds(1500));
    }
}

TEST_F(PhoneDevice, OnlyEntriesThatTheMenuHasReachTheTerminal) {
    terminal.SetMenu(&menu);
    device.Beep(440, 50);
    PhoneClient phone(port);
    for (const int index : {2, -1, INT32_MIN}) {
        phone.MenuItem(index);
        phone.ListValue(index, 0);
    }
    phone.ListValue(0, 1);
    EXPECT_THAT(phone.Sync(), ElementsAre(kMenu)) << "the open menu greets a new phone";
    EXPECT_THAT(terminal.changed, IsEmpty());

    phone.ListValue(1, 1);
    phone.MenuItem(0);
    phone.ListValue(1, -1);
    phone.Sync();
    EXPECT_THAT(terminal.changed, ElementsAre(&list, menu.ItemAt(0), &list));
    EXPECT_EQ(menu.SelectedIndex(), 1);
    EXPECT_EQ(list.SelectedIndex(), 1);

    terminal.SetMenu(nullptr, false);
    phone.MenuItem(0);
    phone.ListValue(1, 0);
    phone.Sync();
    EXPECT_EQ(terminal.changed.size(), 3U);
}

TEST_F(PhoneDevice, APickThatTheTesterTakesOtherwiseComesBackAsTheTesterHoldsIt) {
    terminal.SetMenu(&menu);
    PhoneClient phone(port);
    phone.Sync();
    // On a menu that the phone has shown for long. The tester keeps the list at its first value, whatever is
    // picked, and nothing redraws.
    ASSERT_TRUE(phone.AwaitKeepAlives(2));
    terminal.onChanged = [&] { list.Select(0); };
    phone.ListValue(1, 1);
    EXPECT_THAT(phone.Sync(), ElementsAre(kMenu));
    ASSERT_TRUE(phone.menu);
    EXPECT_EQ(phone.menu->items.at(1).selected, 0U);

    ASSERT_TRUE(phone.AwaitKeepAlives(2));
    terminal.onChanged = [] {};
    phone.ListValue(1, 1);
    EXPECT_THAT(phone.Sync(), IsEmpty()) << "a pick that is taken as picked is not echoed";
    EXPECT_EQ(list.SelectedIndex(), 1);
}

TEST_F(PhoneDevice, MessagesSplitAnywhereStayInStep) {
    // Twelve bytes a round, so that the ends of the reads fall inside the messages.
    std::string wire;
    std::vector<int> keys;
    for (std::uint32_t key = 1000; key < 2000; ++key) {
        wire += WireNumbers({5, 2, key});
        keys.push_back(static_cast<int>(key));
    }
    PhoneClient phone(port);
    phone.Send(wire.substr(0, 17));
    ASSERT_TRUE(PumpUntil([&] { return !terminal.keys.empty(); }));
    phone.Send(wire.substr(17));
    phone.Sync();
    EXPECT_EQ(terminal.keys, keys);
}

TEST_F(PhoneDevice, InvalidIdOrFailingHandlerEndsTheConnectionThere) {
    for (const std::string& fatal : {WireNumbers({3}), WireNumbers({2, kKeyThatThrows})}) {
        PhoneClient phone(port);
        phone.Send(fatal + WireNumbers({2, 7}));
        EXPECT_TRUE(phone.Await([&] { return phone.closed; }));
        ExpectNextPhoneIsServed();
    }
    EXPECT_THAT(terminal.keys, IsEmpty());
}

TEST_F(PhoneDevice, PhoneThatHasSaidAllStillGetsItsAnswers) {
    PhoneClient phone(port);
    phone.Hello(640, 480, 24);
    phone.Hello(640, 480, 24, 2);
    phone.StopTalking();
    ASSERT_TRUE(phone.Await([&] { return phone.closed; }));
    EXPECT_THAT(phone.received, ElementsAre(kScreen, kReject));
}

TEST_F(PhoneDevice, KeepAlivesNeedNeitherAHelloNorTheHostsThread) {
    PhoneClient phone(port);
    for (pollfd wait{phone.Socket(), POLLIN, 0}; phone.keepAlives < 2 && !phone.closed; phone.Poll())
        ASSERT_EQ(poll(&wait, 1, 30'000), 1);
    EXPECT_THAT(phone.Sync(), IsEmpty());
}

TEST_F(PhoneDevice, PhoneThatStopsReadingHoldsNothingUpAndIsDroppedAtTheQueuesLimit) {
    PhoneClient phone(port);
    BlockTheSender(phone);
    // Beeps go ahead of a screen only while it is encoded: once its start is in the phone's socket, it is
    // being sent.
    ASSERT_TRUE(PumpUntil([&] { return phone.IsOnItsWay(kScreen); }));
    phone.Key(7);
    ASSERT_TRUE(PumpUntil([&] { return !terminal.keys.empty(); }));
    for (int i = 0; i < 100'000; ++i)
        device.Beep(440, 50);
    ASSERT_TRUE(phone.Await([&] { return phone.closed; }));
    EXPECT_THAT(phone.tones, IsEmpty());
    ExpectNextPhoneIsServed();
}

TEST_F(PhoneDevice, AcknowledgementsOfUnsentScreensDoNotPileCopiesUp) {
    PhoneClient phone(port);
    BlockTheSender(phone);
    for (int i = 0; i < 20; ++i)
        phone.Send(WireNumbers({5, 2, 7}));
    ASSERT_TRUE(PumpUntil([&] { return !terminal.keys.empty(); }));
    phone.Abort();
    ExpectNextPhoneIsServed();
    EXPECT_LE(terminal.keys.size(), 2U);
}

TEST_F(PhoneDevice, ResetInTheMiddleOfAScreenLeavesNothingForTheNextPhone) {
    PhoneClient phone(port);
    BlockTheSender(phone);
    pollfd wait{phone.Socket(), POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 30'000), 1);
    device.Beep(440, 50);
    phone.Abort();
    device.Beep(440, 50);
    ExpectNextPhoneIsServed();
}

TEST_F(PhoneDevice, VanishedPhoneFreesTheConnection) {
    PhoneClient phone(port);
    phone.Sync();
    phone.Vanish();
    ExpectNextPhoneIsServed();
}

TEST_F(PhoneDevice, ClosesInEveryStateAndOpensAgainAtOnce) {
    const std::function<void(PhoneClient&)> states[] = {
        [](PhoneClient&) {},
        [&](PhoneClient& phone) { BlockTheSender(phone); },
        [](PhoneClient& phone) {
            phone.Sync();
            phone.Send(WireNumbers({1, 1, 240}));
        },
        [](PhoneClient& phone) {
            phone.Sync();
            phone.Key(7);
        },
    };
    const auto descriptors = OpenDescriptors();
    for (const auto& enter : states) {
        PhoneClient phone(port);
        terminal.redraws = 0;
        enter(phone);
        device.Open();
        EXPECT_TRUE(phone.Await([&] { return phone.closed; }));
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
    ExpectNextPhoneIsServed();
    EXPECT_THAT(terminal.keys, IsEmpty()) << "a key that was waiting for the host's thread";

    device.Close();
    EXPECT_THROW(PhoneClient{port}, std::runtime_error);
    EXPECT_TRUE(platform::UdpSocket().Bind(static_cast<std::uint16_t>(port + 1)));
}

TEST_F(PhoneDevice, OpenSaysWhatFailedAndLeavesNothingOpen) {
    device.Close();
    const auto descriptors = OpenDescriptors();
    {
        const platform::TcpListener other;
        ASSERT_TRUE(other.Listen(static_cast<std::uint16_t>(port)));
        EXPECT_EQ(OpenError(), "CSmartPhoneDevice::Open - bind failed");
    }
    {
        const platform::UdpSocket other;
        ASSERT_TRUE(other.Bind(static_cast<std::uint16_t>(port + 1)));
        EXPECT_EQ(OpenError(), "CSmartPhoneDevice::Open - broadcast socket bind failed");
    }
    for (const char* text : {"", "0", "-1", "65535", "92563", "27027x", " 27027", "http"}) {
        device.SetPort(text);
        EXPECT_EQ(OpenError(), "CSmartPhoneDevice::Open - getaddrinfo failed") << text;
    }
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(PhoneDevice, OnlyTheExactQueryIsAnswered) {
    constexpr std::u16string_view kQuery = u"QZ71E_SVR_QUERY";
    PhoneClient phone(port);
    phone.Sync();
    const PhoneSearch stranger(port + 1);
    for (const std::string& datagram : {WireDatagram(u"qz71e_svr_query"), WireDatagram(u"QZ71E_SVR_QUERY2"),
                                        WireDatagram(u"QZ71E_SVR_QUER"), WireDatagram(kQuery, 79),
                                        WireDatagram(kQuery, 81), WireDatagram(kQuery, 2000), std::string()})
        stranger.Send(datagram);

    utsname system{};
    uname(&system);
    const std::string text = std::string("715027:") + system.nodename;
    const std::u16string start(text.begin(), text.end());
    const PhoneSearch search(port + 1);
    for (int i = 0; i < 2; ++i) {
        search.Send(WireDatagram(kQuery));
        const std::string reply = search.AwaitReply();
        EXPECT_EQ(reply.size(), 80U);
        EXPECT_THAT(reply, testing::StartsWith(WireDatagram(start, 2 * start.size()).substr(0, 80)));
    }
    EXPECT_FALSE(stranger.HasReply());
}

}  // namespace
}  // namespace Telepad
