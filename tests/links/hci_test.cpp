#include <gmock/gmock.h>

#include "handheld_peer.h"
#include "links/handheld/errors.h"
#include "links/handheld/hci_machine.h"

namespace {

using namespace ubt;
using peer::Hex;
using peer::operator+;
using testing::ElementsAre;

constexpr const char* kReset = "03 0C 00";
constexpr const char* kFailedAddressRead = "0E 04 01 09 10 01";
constexpr const char* kFailedBufferSizeRead = "0E 04 01 05 10 0C";

/// Each event of a connection's course, and the command that must follow it.
constexpr struct {
    const char* event;
    const char* command;
} kCourse[] = {
    {"0E 04 01 03 0C 00", "09 10 00"},
    {"0E 0A 01 09 10 00 01 02 03 04 05 06", "05 10 00"},
    {"0E 0B 01 05 10 00 36 01 40 08 00 08 00", "05 0C 08 01 02 AB 44 33 22 11 00"},
    {"0E 04 01 05 0C 00", "01 04 05 33 8B 9E 06 01"},
    {"02 0F 01 AB 44 33 22 11 00 01 02 03 00 1F 00 34 12", ""},
    {"01 01 00", "05 04 0D AB 44 33 22 11 00 18 CC 01 03 34 92 00"},
    {"03 0B 00 2A F1 AB 44 33 22 11 00 01 00", "0D 08 04 2A 01 04 00"},
    {"0E 06 01 0D 08 00 2A 01", "37 0C 04 2A 01 40 1F"},
};
constexpr std::size_t kToBufferSize = 2;
constexpr std::size_t kToInquiry = 4;
constexpr std::size_t kToPage = 6;

class HciMachine : public testing::Test, public CConnectionSink {
public:
    void OnReceive(ByteView) override {}
    void OnConnected() override { ++connections; }
    void OnDisconnected() override { ++losses; }

    Bytes Sent() {
        Bytes commands;
        while (machine.HasCommand())
            commands = commands + machine.TakeCommand();
        return commands;
    }

    Bytes Feed(std::string_view event) {
        machine.OnEvent(Hex(event));
        return Sent();
    }

    void Connect(std::size_t steps = std::size(kCourse)) {
        machine.Stop();
        machine.Connect(0x0011223344AB);
        EXPECT_EQ(Sent(), Hex(kReset));
        for (const auto& [event, command] : std::span(kCourse).first(steps))
            EXPECT_EQ(Feed(event), Hex(command)) << "after " << event;
    }

    CHciMachine machine{*this};
    int connections = 0;
    int losses = 0;
};

TEST_F(HciMachine, ConnectsAndStartsAgainAfterALoss) {
    Connect();
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(machine.LocalAddress(), 0x060504030201U);
    const auto first = machine.Connection();

    EXPECT_EQ(Feed("05 04 00 2A 01 08"), Hex(kReset));
    EXPECT_EQ(losses, 1);
    EXPECT_FALSE(machine.Connection());
    Connect();
    EXPECT_NE(machine.Connection(), first);
}

TEST_F(HciMachine, AFailurePausesAndThenResets) {
    const struct {
        std::size_t steps;
        const char* event;
    } cases[] = {{1, kFailedAddressRead},
                 {kToBufferSize, kFailedBufferSizeRead},
                 {kToInquiry, "01 01 00"},
                 {kToInquiry, "0F 04 0C 01 01 04"},
                 {kToPage, "03 0B 04 00 00 AB 44 33 22 11 00 01 00"},
                 {std::size(kCourse), "0F 04 0C 01 37 0C"}};
    for (const auto& [steps, event] : cases) {
        Connect(steps);
        Feed("02 0F 01 99 44 33 22 11 00 01 02 03 00 1F 00 34 12");  // Somebody else.
        EXPECT_EQ(Feed(event), Bytes()) << event;
        EXPECT_TRUE(machine.IsPausing()) << event;
        machine.Start();
        EXPECT_EQ(Sent(), Hex(kReset));
    }
    EXPECT_EQ(losses, 1);
}

TEST_F(HciMachine, DiscoveryListsEachAddressOnceAndCallsNobody) {
    Connect(kToBufferSize);
    machine.Discover();
    EXPECT_EQ(Sent(), Hex(kReset));
    EXPECT_EQ(Feed(kCourse[2].event), Bytes()) << "the answer to a command from before the reset";
    Feed(kCourse[0].event);
    Feed(kCourse[1].event);
    EXPECT_EQ(Feed(kCourse[2].event), Hex("01 04 05 33 8B 9E 06 00"));

    Feed("0F 04 0C 01 01 04");
    ASSERT_TRUE(machine.IsPausing()) << "a refused inquiry is tried again";
    machine.Start();
    Feed(kCourse[0].event);
    Feed(kFailedBufferSizeRead);
    EXPECT_FALSE(machine.IsPausing()) << "the answer to a read from before the pause";
    Feed(kFailedAddressRead);
    ASSERT_TRUE(machine.IsPausing()) << "and so is a failed read";
    machine.Start();
    for (const auto& step : std::span(kCourse).first(3))
        Feed(step.event);

    machine.OnEvent(Hex("02 2B 03  03 00 00 00 00 00  AB 44 33 22 11 00  01 00 00 00 00 00") + Bytes(24, 7));
    Feed(kCourse[4].event);
    EXPECT_FALSE(machine.IsInquiryComplete());
    EXPECT_EQ(Feed("01 01 00"), Bytes());
    EXPECT_TRUE(machine.IsInquiryComplete());
    EXPECT_THAT(machine.InquiryResults(), ElementsAre(3, 0x0011223344AB, 1));
}

TEST_F(HciMachine, PiecesSpendCreditsThatComeBackUpToTheMaximum) {
    Connect();
    EXPECT_EQ(machine.Credits(), 7);
    const Bytes frame(664, 0x77);
    ByteView rest = frame;
    for (const std::size_t size : {302, 302, 60})
        EXPECT_EQ(machine.TakePiece(rest), peer::AclPacket(0x12A, Bytes(size, 0x77)));
    EXPECT_TRUE(rest.empty());
    Feed("13 09 02 2A 01 01 00 2B 01 01 00");
    EXPECT_EQ(machine.Credits(), 6);
    Feed("13 05 01 2A 01 FF FF");
    EXPECT_EQ(machine.Credits(), 7);
}

TEST_F(HciMachine, TheSmallestBuffersStillCarryAMessage) {
    for (const char* event :
         {"0E 0B 01 05 10 00 08 00 40 01 00 08 00", "0E 0B 01 05 10 00 00 00 00 00 00 00 00"}) {
        Connect(kToBufferSize);
        Feed(event);
        EXPECT_EQ(machine.Credits(), 1);
        const Bytes message(8);
        ByteView rest = message;
        machine.TakePiece(rest);
        EXPECT_EQ(rest.size(), 7U);
    }
}

TEST(HciCodec, AnEventShorterThanItsFieldsIsIgnored) {
    for (const char* text :
         {kCourse[1].event, kCourse[2].event, kCourse[4].event, kCourse[5].event, kCourse[6].event,
          "0E 03 01 03 0C", "05 04 00 2A 01 08", "0F 04 0C 01 01 04", "13 05 01 2A 01 01 00"}) {
        const Bytes whole = Hex(text);
        EXPECT_TRUE(DecodeHciEvent(whole)) << text;
        for (std::size_t size = 0; size < whole.size(); ++size) {
            Bytes cut(whole.begin(), whole.begin() + size);
            EXPECT_FALSE(DecodeHciEvent(cut)) << text << " cut to " << size;
            if (size >= 2)
                cut[1] = static_cast<std::uint8_t>(size - 2);
            EXPECT_FALSE(DecodeHciEvent(cut)) << text << " announcing " << size;
        }
    }
    const auto failed = DecodeHciEvent(Hex("0E 0B 01 05 10 0C 36 01 40 08 00 08 00"));
    ASSERT_TRUE(failed && std::holds_alternative<READ_FAILED>(*failed)) << "a failed read";
    EXPECT_EQ(std::get<READ_FAILED>(*failed).Opcode, HCI_Read_Buffer_Size);
}

TEST(HciCodec, OnlyATruthfulFirstPacketOfOurHandleHoldsAMessage) {
    const Bytes good = Hex("2A 21 06 00 02 00 02 00 08 00");
    EXPECT_THAT(DecodeAclPacket(0x12A, good).value(), ElementsAre(8, 0));
    for (const char* bad :
         {"2B 21 06 00 02 00 02 00 08 00", "2A 11 06 00 02 00 02 00 08 00", "2A 21 06 00 03 00 02 00 08 00",
          "2A 21 07 00 03 00 02 00 08 00", "2A 21 02 00 00 00", ""})
        EXPECT_FALSE(DecodeAclPacket(0x12A, Hex(bad))) << bad;
}

TEST(HciCodec, EncodesTheCommandsThatTheLinkDoesNotSend) {
    const std::pair<HCI_OPCODE, const char*> cases[] = {
        {HCI_Inquiry_Cancel, "02 04 00"},
        {HCI_Disconnect, "06 04 03 2A 01 13"},
        {HCI_Sniff_Mode, "03 08 0A 2A 01 80 0C 60 09 04 00 01 00"},
        {HCI_Exit_Sniff_Mode, "04 08 02 2A 01"},
        {HCI_Write_Scan_Enable, "1A 0C 01 03"},
        {HCI_Write_Page_Scan_Activity, "1C 0C 04 00 08 12 00"},
        {HCI_Write_Inquiry_Scan_Activity, "1E 0C 04 00 08 12 00"},
        {HCI_Read_Link_Supervision_Timeout, "36 0C 02 2A 01"}};
    for (const auto& [opcode, bytes] : cases)
        EXPECT_EQ(EncodeHciCommand(opcode, {.Target = {}, .Handle = 0x12A, .ScanEnable = 3}), Hex(bytes));
    EXPECT_THAT([] { return EncodeHciCommand(HCI_OPCODE{0x0403}, {}); },
                testing::ThrowsMessage<unrecognised_HCI_command_message>(testing::StrEq("1027")));
}

}  // namespace
