// The input is a list of records: a byte for what happens, a byte for a length, and that many bytes of data.
// As a whole it is also given to the compressor.

#include <algorithm>

#include "handheld_peer.h"
#include "links/handheld/compressor.h"
#include "links/handheld/hci_machine.h"
#include "links/handheld/packet.h"
#include "links/handheld/protocol.h"
#include "target.h"

namespace fuzz {
namespace {

using namespace ubt;
namespace handheld = Telepad::handheld;

/// make_seeds.py has the same two lists.
enum Action { kRfcommBytes, kEventBytes, kAclBytes, kWholeEvent, kWholeAcl, kSend, kOrder, kActions };
enum Order { kConnect, kDiscover, kStop, kFail, kEndPause, kOrders };

constexpr platform::BluetoothAddress kHandheld = 0x0011223344AB;

/// Stands where the two connections do, without their threads.
class Host final : public CConnectionSink {
public:
    void Apply(int action, ByteView data) {
        switch (action) {
        case kRfcommBytes:
            m_Frames.Feed(data);
            while (const auto packet = m_Frames.PopPacket())
                OnReceive(packet->Payload());
            return;
        case kEventBytes:
            return m_Events.Feed(data, [&](ByteView packet) { m_Machine.OnEvent(packet); });
        case kAclBytes:
            return m_Acl.Feed(data, [&](ByteView packet) { OnAcl(packet); });
        case kWholeEvent:
            return m_Machine.OnEvent(data);
        case kWholeAcl:
            return OnAcl(data);
        case kSend:
            return Send(data);
        default:
            return Obey(data.empty() ? kConnect : data[0] % kOrders);
        }
    }

    void CheckMachine() {
        while (m_Machine.HasCommand()) {
            const Bytes command = m_Machine.TakeCommand();
            Require(command.size() == 3U + command.at(2), "a command states its length");
        }
        Require(m_Machine.Credits() >= 0 && m_Machine.Credits() <= m_Machine.MaxCredits(),
                "the credits stay within the adapter's buffers");
        Require(m_Connected == (m_Machine.State() == HCI_STATE_CONNECTED),
                "the sink hears of every connection and every loss");
    }

private:
    void OnConnected() override { m_Connected = true; }
    void OnDisconnected() override { m_Connected = false; }
    void OnReceive(ByteView message) override {
        // A copy, so that a read past the message is one past its memory too.
        const auto event = handheld::DecodeEvent(Bytes(message.begin(), message.end()));
        if (!event)
            return;
        const double level = handheld::BatteryLevelOf(event->BatteryMv.value_or(0));
        Require(level >= 0 && level <= 1, "the battery level is a fraction");
        Require(handheld::TranslateKey(event->Key) < 256, "no key arrives shifted");
    }

    void OnAcl(ByteView packet) {
        if (const auto message = m_Machine.MessageIn(packet))
            OnReceive(*message);
    }

    void Send(ByteView message) {
        while (!message.empty() && m_Machine.Connection() && m_Machine.Credits() > 0) {
            const ByteView before = message;
            const Bytes packet = m_Machine.TakePiece(message);
            const ByteView piece = before.first(before.size() - message.size());
            Require(!piece.empty(), "sending makes progress");
            Require(packet == peer::AclPacket(m_Machine.ConnectionHandle(), {piece.begin(), piece.end()}),
                    "a piece is framed as the handheld expects");
        }
    }

    void Obey(int order) {
        // The first three drop a connection without telling the sink.
        m_Connected = m_Connected && order > kStop;
        if (order == kConnect)
            m_Machine.Connect(kHandheld);
        else if (order == kDiscover)
            m_Machine.Discover();
        else if (order == kStop)
            m_Machine.Stop();
        else if (order == kFail)
            m_Machine.Fail();
        else if (m_Machine.IsPausing())
            m_Machine.Start();
    }

    CPacketReader m_Frames;
    CPacketAssembler m_Events = CPacketAssembler::ForEvents();
    CPacketAssembler m_Acl = CPacketAssembler::ForAcl();
    CHciMachine m_Machine{*this};
    bool m_Connected = false;
};

void CheckCompressor(ByteView source) {
    Bytes compressed(source.size() + CCompressor::kWorkingRoom);
    compressed.resize(CCompressor::Compress(source, compressed));
    Require(compressed.size() <= source.size() + 4, "compressing adds four bytes at most");
    Require(std::ranges::equal(peer::Decompress(compressed), source), "what is compressed comes back");
}

}  // namespace

void Run(Input input) {
    CheckCompressor(input.first(std::min<std::size_t>(input.size(), UINT16_MAX)));

    Host host;
    while (input.size() >= 2) {
        const Input data = input.subspan(2, std::min<std::size_t>(input[1], input.size() - 2));
        host.Apply(input[0] % kActions, Bytes(data.begin(), data.end()));
        host.CheckMachine();
        input = input.subspan(2 + data.size());
    }
}

}  // namespace fuzz
