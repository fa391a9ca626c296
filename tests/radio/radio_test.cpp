// The shared library, through its public header, against real Bluetooth. The script `run` starts it.

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <gmock/gmock.h>
#include <sys/socket.h>

#include <array>
#include <cstdlib>
#include <string>

#include "platform/descriptor.h"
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

/// Sees the commands that the PC's radio is given: the kernel shows them to a raw socket on the radio.
class RadioCommands {
public:
    RadioCommands() : m_Socket(socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, BTPROTO_HCI)) {
        const sockaddr_hci radio{AF_BLUETOOTH, 0, HCI_CHANNEL_RAW};
        hci_filter filter{};
        hci_filter_set_ptype(HCI_COMMAND_PKT, &filter);
        EXPECT_EQ(bind(m_Socket.Get(), reinterpret_cast<const sockaddr*>(&radio), sizeof radio), 0);
        EXPECT_EQ(setsockopt(m_Socket.Get(), SOL_HCI, HCI_FILTER, &filter, sizeof filter), 0);
    }

    /// Whether the radio has been told to call the device of this socket number since the last look.
    bool Called(std::string_view number) {
        std::array<std::uint8_t, HCI_MAX_FRAME_SIZE> packet{};
        bool called = false;
        for (ssize_t size; (size = recv(m_Socket.Get(), packet.data(), packet.size(), 0)) > 0;) {
            // Type, opcode, length, and the address from its least significant byte.
            constexpr std::size_t kAddress = 1 + 2 + 1;
            if (size < static_cast<ssize_t>(kAddress + 6) || packet[1] != (OCF_CREATE_CONN & 0xFF) ||
                packet[2] != (OGF_LINK_CTL << 2 | OCF_CREATE_CONN >> 8))
                continue;
            std::string callee;
            for (std::size_t i = kAddress + 6; i-- > kAddress;)
                for (const int nibble : {packet[i] >> 4, packet[i] & 0xF})
                    callee += "0123456789ABCDEF"[nibble];
            called |= callee == number;
        }
        return called;
    }

private:
    platform::Descriptor m_Socket;
};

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
    // Over the socket, a handheld paired once and out of reach now: the system keeps its number and name.
    const char* remembered = std::getenv("REMEMBERED_HANDHELD");
    const std::string_view record = remembered ? remembered : "";
    const std::string number(record.substr(0, record.find('\t')));
    const std::string name(record.substr(record.find('\t') + 1));

    const std::vector<DeviceNumber> found = tester.GetDeviceNumbers();
    const auto nearby = std::ranges::find_if(
        found, [&](const DeviceNumber& device) { return device.MACAddress() != number; });
    ASSERT_NE(nearby, found.end());
    EXPECT_THAT(nearby->MACAddress(),
                testing::MatchesRegex(rfcomm ? "00AA01010001" : "([0-9A-F]{4} ){2}00AA [0-9A-F]{4}"));
    EXPECT_EQ(nearby->FriendlyName(), rfcomm ? "Keypad" : "");

    if (remembered) {
        ASSERT_EQ(found.size(), 2U);
        const DeviceNumber& other = found[nearby == found.begin() ? 1 : 0];
        EXPECT_EQ(other.MACAddress(), number);
        EXPECT_EQ(other.FriendlyName(), name);

        RadioCommands commands;
        tester.DeviceNumber(other.MACAddress());
        tester.OpenDevice();
        EXPECT_TRUE(RunUntil([&] { return commands.Called(number); }))
            << "the remembered handheld is not called";

        // Without the service, the search still finds the handheld in reach, and says why it lists no more.
        setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        testing::internal::CaptureStderr();
        const std::vector<DeviceNumber> withoutService = tester.GetDeviceNumbers();
        const std::string said = testing::internal::GetCapturedStderr();
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        ASSERT_EQ(withoutService.size(), 1U);
        EXPECT_EQ(withoutService[0].MACAddress(), nearby->MACAddress());
        EXPECT_THAT(said, testing::HasSubstr("remembers"));
        EXPECT_EQ(said.find("remembers"), said.rfind("remembers")) << said;
    } else {
        EXPECT_EQ(found.size(), 1U);
    }

    tester.DeviceNumber(nearby->MACAddress());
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
