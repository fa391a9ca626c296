#include <gmock/gmock.h>

#include <random>

#include "foundation/check_code.h"
#include "handheld_peer.h"
#include "links/handheld/compressor.h"
#include "links/handheld/device_number.h"
#include "links/handheld/outbox.h"
#include "links/handheld/packet.h"
#include "links/handheld/socket_connection.h"

namespace {

using namespace peer;
using namespace Telepad::handheld;
using testing::ElementsAre;

Bytes Compressed(const Bytes& source) {
    Bytes output(source.size() + ubt::CCompressor::kWorkingRoom, 0xCC);
    output.resize(ubt::CCompressor::Compress(source, output));
    return output;
}

Bytes RandomBytes(std::mt19937& random, std::size_t size, unsigned alphabet) {
    Bytes bytes(size);
    std::ranges::generate(bytes, [&] { return static_cast<std::uint8_t>(random() % alphabet); });
    return bytes;
}

TEST(Compressor, GivesTheBytesThatTheHandheldExpects) {
    EXPECT_EQ(Compressed({}), Hex("01 00 00 00"));
    EXPECT_EQ(Compressed({'a', 'b', 'c'}), Hex("01 00 00 00 61 62 63"));
    EXPECT_EQ(Compressed(Bytes(16, 'a')), Hex("01 00 00 00") + Bytes(16, 'a'));
    EXPECT_EQ(Compressed(Bytes(17, 'a')), Hex("00 00 00 00 02 00 61 0F 01"));
    EXPECT_EQ(Compressed(Bytes(4800, 0x00)).size(), 658U);
    std::mt19937 random;
    EXPECT_EQ(Compressed(RandomBytes(random, 4800, 256)).size(), 4804U);

    Bytes white = EncodeFrame(Bytes(4800, 0xFF));
    EXPECT_EQ(white.size(), 664U);
    white.resize(7);
    EXPECT_EQ(white, Hex("02 00 55 AA 92 02 00"));
}

TEST(Compressor, EverySourceComesBack) {
    std::mt19937 random;
    for (const unsigned alphabet : {1, 2, 5, 16, 256}) {
        for (std::size_t size = 0; size <= 65535; size += size < 600 ? 1 : 12987) {
            const Bytes source = RandomBytes(random, size, alphabet);
            ASSERT_EQ(Decompress(Compressed(source)), source) << size << " of " << alphabet;
        }
    }
    for (const std::size_t distance : {4095, 4096}) {
        const Bytes mark = RandomBytes(random, 32, 256);
        const Bytes source = mark + Bytes(distance - mark.size(), 0) + mark;
        EXPECT_EQ(Decompress(Compressed(source)), source) << distance;
    }
    Bytes tooSmall(131);
    EXPECT_THROW(ubt::CCompressor::Compress(Bytes(100), tooSmall), std::length_error);
}

std::vector<Bytes> PopAll(ubt::CPacketReader& reader) {
    std::vector<Bytes> messages;
    while (const auto packet = reader.PopPacket())
        messages.emplace_back(packet->Payload().begin(), packet->Payload().end());
    return messages;
}

TEST(Framing, FramesAreFoundWhereverTheStreamIsCut) {
    const Bytes longOne(300, 0x5E);
    const Bytes stream =
        Hex("17 00 5E 01 00 41 5E 5E 00 00 E5") + RfcommFrame(longOne) + Hex("00 5E 01 00 42");
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        ubt::CPacketReader reader;
        reader.Feed(ByteView(stream).first(cut));
        reader.Feed(ByteView(stream).subspan(cut));
        ASSERT_THAT(PopAll(reader), ElementsAre(Hex("41"), Bytes(), longOne)) << cut;
    }
}

TEST(Framing, ResetDropsWhatTheLastConnectionLeft) {
    ubt::CPacketReader reader;
    reader.Feed(RfcommFrame(Ack()) + Hex("00 5E FF FF 01"));
    reader.Reset();
    reader.Feed(RfcommFrame(Key(16)));
    EXPECT_THAT(PopAll(reader), ElementsAre(Key(16)));
}

TEST(HandheldEvents, ShortOrUnknownOnesAreIgnored) {
    const std::map<int, std::size_t> lastFieldEnd = {{1, 11}, {2, 6}, {3, 10}, {4, 6},
                                                     {6, 6},  {8, 2}, {10, 11}};
    for (int id = 0; id < 12; ++id) {
        for (std::size_t size = 0; size <= 13; ++size) {
            const Bytes whole = Message(id) + Hex("00");
            EXPECT_EQ(DecodeEvent(Bytes(whole.begin(), whole.begin() + size)).has_value(),
                      lastFieldEnd.contains(id) && size >= lastFieldEnd.at(id))
                << "id " << id << ", " << size << " bytes";
        }
    }
}

TEST(Outbox, StaysBoundedWithoutLosingASetting) {
    COutbox outbox;
    outbox.AddCommand(EncodeCommand(HH_CMD_KEY_CLICK, 1));
    for (unsigned tone = 1; tone <= 1000; ++tone)
        outbox.AddCommand(EncodeCommand(HH_CMD_BEEP, tone));
    outbox.AddCommand(EncodeCommand(HH_CMD_BACKLIGHT, 5));

    std::vector<Bytes> sent;
    while (!outbox.IsEmpty())
        sent.push_back(outbox.Take().Data);
    ASSERT_EQ(sent.size(), COutbox::kCapacity + 1);
    EXPECT_EQ(sent.front(), EncodeCommand(HH_CMD_KEY_CLICK, 1));
    EXPECT_EQ(sent[sent.size() - 2], EncodeCommand(HH_CMD_BEEP, 1000));
    EXPECT_EQ(sent.back(), EncodeCommand(HH_CMD_BACKLIGHT, 5));
}

TEST(DeviceNumber, EachLinkReadsItsOwnFormOnly) {
    constexpr platform::BluetoothAddress kAddress = 0x0011223344AB;
    EXPECT_EQ(ubt::SocketDeviceNumber(kAddress), "0011223344AB");
    EXPECT_EQ(ubt::CsrDeviceNumber(kAddress),
              "3344 AB22 0011 " + osl::AppendHex16(osl::Crc16("3344AB220011")));
    EXPECT_EQ(ubt::ParseSocketDeviceNumber("0011223344ab"), kAddress);
    EXPECT_EQ(ubt::ParseCsrDeviceNumber("3344 ab22 0011 zzzz"), kAddress);
    for (const char* bad : {"", "1234", "00:11:22:33:44:AB", "0011223344AG", "3344 AB22 0011 0000"})
        EXPECT_FALSE(ubt::ParseSocketDeviceNumber(bad)) << bad;
    for (const char* bad : {"", "1234", "0011223344AB", "3344 AB2X 0011 0000"})
        EXPECT_FALSE(ubt::ParseCsrDeviceNumber(bad)) << bad;
}

TEST(DeviceNumber, MergingFillsInNamesAndKeepsTheOrder) {
    using List = std::list<ubt::CDeviceNumber>;
    List devices = {{"0011223344AB", ""}, {"000000000002", "First"}};
    ubt::CSocketConnection::MergeDeviceNames(
        devices, {{"000000000003", ""}, {"000000000002", "Second"}, {"0011223344ab and more", "Keypad"}});
    EXPECT_EQ(devices, (List{{"0011223344AB", "Keypad"}, {"000000000002", "First"}, {"000000000003", ""}}));
}

}  // namespace
