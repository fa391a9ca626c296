// Testers that come and go in one process.

#include <SDL.h>
#include <glib.h>

#include "consulting_room.h"
#include "support/message_pump.h"
#include "support/phone_client.h"
#include "terminal/key_codes.h"

namespace Talvern::QZ715 {
namespace {

using support::PhoneClient;
using support::PumpUntil;

std::ptrdiff_t CountEntries(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

std::ptrdiff_t Threads() {
    return CountEntries("/proc/self/task");
}

std::ptrdiff_t Descriptors() {
    return CountEntries("/proc/self/fd");
}

/// SDL has no list of its windows, but it numbers them in order.
int Windows() {
    SDL_Window* newest = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    int count = 0;
    for (Uint32 id = 1; id < SDL_GetWindowID(newest); ++id)
        count += SDL_GetWindowFromID(id) != nullptr;
    SDL_DestroyWindow(newest);
    return count;
}

class Lifetime : public ConsultingRoom {
protected:
    Lifetime() {
        support::SetElement(files.Default(), "AutoDisplay", "true", "<TestType>TT_FIXATION");
        // Otherwise GLib keeps GStreamer's idle threads for later.
        g_thread_pool_set_max_unused_threads(0);
    }

    static void Open(VisualFunctionTester& tester, DeviceType terminal, int port) {
        tester.DeviceType(terminal);
        tester.PortNumber(std::to_string(port));
        tester.OpenDevice();
    }

    /// The tester goes with its terminal connected, a video running and the timer of auto-play armed.
    void UseAndDispose(DeviceType terminal) {
        std::optional<PhoneClient> phone;
        VisualFunctionTester tester;
        Open(tester, terminal, port);
        if (terminal == DeviceType::SmartPhone) {
            phone.emplace(port).Hello(240, 160, 24);
            phone->Sync();
        } else if (terminal == DeviceType::QZ715) {
            ASSERT_TRUE(bluetooth.Await(&peer::World::connected));
            bluetooth.With([](peer::World& world) { world.Send(peer::Hello()); });
        }
        tester.FixationCharts({{{L"Clip", Clip()}, true}});
        ASSERT_TRUE(Presents([&] { tester.ActiveTest(TestType::Fixation); }, IsClipFrame));
    }

    const int port = support::FreePhonePort();
};

TEST_F(Lifetime, DisposingLeavesNoThreadDescriptorOrWindow) {
    const auto useEveryTerminal = [this] {
        for (const DeviceType terminal : {kEmulator, DeviceType::SmartPhone, DeviceType::QZ715})
            UseAndDispose(terminal);
    };
    useEveryTerminal();  // GStreamer keeps some of each from its first use.
    const auto threads = Threads();
    const auto descriptors = Descriptors();

    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && !HasFailure(); ++round)
        useEveryTerminal();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_EVERYTHING));

    // As a host that uses SDL itself. SDL then stays up, and does not sweep away forgotten windows.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    useEveryTerminal();
    EXPECT_EQ(Windows(), 0);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    EXPECT_TRUE(PumpUntil([&] { return Threads() <= threads; })) << Threads() << " after " << threads;
    EXPECT_TRUE(PumpUntil([&] { return Descriptors() <= descriptors; }))
        << Descriptors() << " after " << descriptors;
}

TEST_F(Lifetime, TwoTestersObeyTheirOwnPhonesAndOneOutlivesTheOther) {
    const int secondPort = support::FreePhonePort();
    VisualFunctionTester first;
    VisualFunctionTester second;
    Open(first, DeviceType::SmartPhone, port);
    EXPECT_THROW(Open(second, DeviceType::SmartPhone, port), UnmanagedError);
    Open(second, DeviceType::SmartPhone, secondPort);
    EXPECT_EQ(Windows(), 2);

    PhoneClient firstPhone(port);
    PhoneClient secondPhone(secondPort);
    firstPhone.Key(Telepad::KEY_FOG);
    secondPhone.Key(Telepad::KEY_XCYL);
    firstPhone.Sync();
    secondPhone.Sync();
    EXPECT_EQ(first.ActiveTest(), TestType::Fog);
    EXPECT_EQ(second.ActiveTest(), TestType::XCyl);

    first.Dispose();
    EXPECT_EQ(Windows(), 1);
    second.FixationCharts({{{L"Clip", Clip()}, true}});
    EXPECT_TRUE(Presents([&] { secondPhone.Key(Telepad::KEY_FIXATION); }, IsClipFrame));
}

}  // namespace
}  // namespace Talvern::QZ715
