#pragma once

// The phone's side of docs/phone-protocol.md, on loopback. It uses none of the tester's protocol, socket or
// PNG code, so that a fault there cannot cancel itself out.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/descriptor.h"
#include "support/fake_desktop.h"

namespace support {

/// A TCP port that is free, as is the UDP port above it. No other test is given it while this process lives.
int FreePhonePort();
/// Big-endian, four bytes each.
std::string WireNumbers(std::initializer_list<std::uint32_t> numbers);
/// Big-endian UTF-16, filled up with zeros or cut to `size` bytes.
std::string WireDatagram(std::u16string_view text, std::size_t size = 80);

/// A phone that looks for a tester.
class PhoneSearch {
public:
    explicit PhoneSearch(int udpPort);

    void Send(std::string_view datagram) const;
    /// Throws when none comes.
    [[nodiscard]] std::string AwaitReply() const;
    [[nodiscard]] bool HasReply() const;

private:
    platform::Descriptor m_Socket;
};

/// A connected phone. It has no thread: it reads only in Poll, Await and Sync, and has stopped reading for as
/// long as none of them is called. Sending never blocks; what does not fit goes out in a later Poll.
class PhoneClient {
public:
    enum Id : std::uint32_t {
        kKeepAlive = 0,
        kBeep = 3,
        kScreen = 4,
        kMenu = 6,
        kHideMenu = 7,
        kReject = 10
    };

    struct Item {
        std::u16string text;
        bool isList = false;
        std::uint32_t selected = 0;
        std::vector<std::u16string> values;
    };
    struct Menu {
        std::u16string title;
        bool flag = false;
        std::uint32_t selected = 0;
        std::vector<Item> items;
    };

    /// Throws when nobody listens.
    explicit PhoneClient(int port);

    void Hello(int width, int height, int depth, int version = 1);
    void Key(int code);
    void Acknowledge();
    /// Both show the pick in the menu on show, as a phone does, where the menu has the entry.
    void MenuItem(int index);
    void ListValue(int index, int value);
    /// In the menu on show. Both throw when it has no such entry.
    void Choose(std::u16string_view label);
    void Choose(std::u16string_view label, std::u16string_view value);
    void Send(std::string_view bytes);

    /// Says that it will send no more, and can still read.
    void StopTalking() const;
    /// Ends the connection with a reset.
    void Abort();
    /// As if out of range: from now on every packet from the tester is lost.
    void Vanish() const;

    /// Takes in what has arrived. Throws when that breaks the protocol.
    void Poll();
    /// Runs the message loop and polls until `done` holds. False when it does not after half a minute.
    [[nodiscard]] bool Await(const std::function<bool()>& done);
    /// Until the tester has handled all that was sent and its answers are here; throws otherwise. Returns the
    /// ids of what has arrived since the last call, without the keep-alives. The rejection of a hello
    /// must be awaited first.
    std::vector<Id> Sync();
    /// Polls until `count` more keep-alives have come. Two mean that what came before them was sent more than
    /// a second ago.
    [[nodiscard]] bool AwaitKeepAlives(int count);
    /// Whether its socket holds the start of such a message, unread, behind keep-alives and beeps at most.
    [[nodiscard]] bool IsOnItsWay(Id id) const;

    /// The last screen, as 24 bits.
    [[nodiscard]] platform::Canvas Screen() const;
    /// For waiting on in poll().
    [[nodiscard]] int Socket() const { return m_Socket.Get(); }

    /// Whether Poll acknowledges each screen.
    bool acknowledges = true;

    std::vector<Id> received;
    std::string png;
    std::optional<Menu> menu;
    std::vector<Tone> tones;
    int screens = 0;
    int keepAlives = 0;
    bool closed = false;

private:
    class Reader;

    void Write();
    void Take(Reader& reader);
    [[nodiscard]] int IndexOf(std::u16string_view label) const;

    platform::Descriptor m_Socket;
    std::string m_Incoming;
    std::string m_Outgoing;
};

}  // namespace support
