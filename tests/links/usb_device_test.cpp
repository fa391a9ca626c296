#include <gmock/gmock.h>

#include "fake_bluetooth.h"
#include "links/handheld/usb_transport.h"

namespace {

using namespace peer;
using platform::UsbChannel;
using testing::ElementsAre;

class UsbDevice : public testing::Test {
public:
    UsbDevice() {
        bluetooth.With([](World& world) { world.hasAdapter = true; });
        const auto keep = [this](ByteView packet) {
            bluetooth.With([&](World&) { packets.emplace_back(packet.begin(), packet.end()); });
        };
        device.SetEventCallback(keep);
        device.SetAclCallback(keep);
        device.SetScoCallback(keep);
        device.SetLossCallback([this] { bluetooth.With([&](World&) { ++losses; }); });
    }

    std::vector<Bytes> Deliver(UsbChannel channel, const Bytes& stream, std::size_t count) {
        bluetooth.With([&](World& world) { world.Emit(channel, stream); });
        EXPECT_TRUE(bluetooth.Await([&](World&) { return packets.size() >= count; }));
        return bluetooth.With([&](World&) { return std::exchange(packets, {}); });
    }

    FakeBluetooth bluetooth;
    std::vector<Bytes> packets;
    int losses = 0;
    ubt::CUsbDevice device;
};

TEST_F(UsbDevice, PacketsComeWholeHoweverUsbCutsThem) {
    ASSERT_TRUE(device.OpenHandle(0));
    const Bytes full = Hex("FF 0E") + Bytes(14, 1);
    const Bytes longest = Hex("FF FF") + Bytes(255, 2);
    EXPECT_THAT(Deliver(UsbChannel::Hci, full, 1), ElementsAre(full));
    EXPECT_THAT(Deliver(UsbChannel::Hci, longest + Hex("FF 00") + full, 3),
                ElementsAre(longest, Hex("FF 00"), full));
    const Bytes small = AclPacket(1, Ack());
    const Bytes large = AclPacket(1, Bytes(300, 3));
    EXPECT_THAT(Deliver(UsbChannel::Acl, small + small + large, 3), ElementsAre(small, small, large));
}

TEST_F(UsbDevice, RecoversFromAFailedReadButNotFromBeingPulled) {
    bluetooth.With([](World& world) { world.usbInput[UsbChannel::Hci] = {Hex("01"), {}, {}}; });
    ASSERT_TRUE(device.Open(""));
    EXPECT_THAT(Deliver(UsbChannel::Hci, Hex("01 00"), 1), ElementsAre(Hex("01 01 00")));
    EXPECT_EQ(bluetooth.With(&World::recoveries), 2);

    bluetooth.With([](World& world) { world.hasAdapter = false; });
    ASSERT_TRUE(bluetooth.Await([&](World&) { return losses > 0; }));
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.SendCommand(Hex("03 0C 00")), 0U);
    device.StopThreads();
    EXPECT_EQ(losses, 1);
}

TEST_F(UsbDevice, TheNamePicksTheAdapter) {
    const platform::UsbId anyCsr{0x0A12, std::nullopt};
    const std::pair<const char*, platform::UsbId> cases[] = {
        {"0B05:17cb", {0x0B05, 0x17CB}}, {"", anyCsr}, {"CSR0", anyCsr}, {"1:", anyCsr}, {"10000:1", anyCsr}};
    for (const auto& [name, id] : cases) {
        ASSERT_TRUE(device.Open(name));
        EXPECT_EQ(bluetooth.With(&World::adapterAskedFor), id) << name;
    }
}

TEST_F(UsbDevice, VoiceTravelsInPacketsOfTheRatesSize) {
    const Bytes header = Hex("2A 00 18");
    ASSERT_TRUE(device.Open(""));
    EXPECT_EQ(device.SendSco(header + Bytes(100, 1)), 0U);
    device.SetScoSampleRate(8000);
    device.SetScoSampleRate(48001);
    EXPECT_EQ(bluetooth.With(&World::voiceSetting), 1);

    EXPECT_EQ(device.SendSco(Hex("2A 00 00") + Bytes(20, 1)), 0U);
    EXPECT_EQ(device.SendSco(Hex("2A 00 00") + Bytes(30, 2)), 54U);
    EXPECT_EQ(bluetooth.With(&World::voiceSent), header + Bytes(20, 1) + Bytes(4, 2) + header + Bytes(24, 2));
    EXPECT_EQ(device.SendSco(header + Bytes(9000, 3)), 4096U / 27 * 27);

    bluetooth.With([](World& world) { world.Emit(UsbChannel::Sco, Hex("2A 00 02 01 01")); });
    const Bytes packet = header + Bytes(24, 5);
    EXPECT_THAT(Deliver(UsbChannel::Sco, packet + packet + packet, 3), ElementsAre(packet, packet, packet));
}

TEST(Voice, RatesRoundUpAndTheToneIsATriangle) {
    for (const auto& [rate, size] :
         {std::pair{0U, 0U}, {1, 27}, {8001, 51}, {24000, 75}, {32000, 99}, {48000, 147}})
        EXPECT_EQ(ubt::ScoPacketSize(ubt::ScoRateIndex(rate).value()), size) << rate;
    ubt::CTestTone tone;
    std::vector<int> samples(25);
    std::ranges::generate(samples, [&] { return tone.NextSample(); });
    EXPECT_THAT((std::array{samples[0], samples[11], samples[12], samples[23], samples[24]}),
                ElementsAre(20, 240, 220, 0, 20));
}

}  // namespace
