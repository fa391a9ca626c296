#include "support/phone_client.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stb_image.h>
#include <sys/socket.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>

#include "platform/owned.h"
#include "support/message_pump.h"

namespace support {
namespace {

using platform::Descriptor;

void Require(bool holds, const char* otherwise) {
    if (!holds)
        throw std::runtime_error(otherwise);
}

/// A socket after `attach`, which is bind or connect; none when that fails.
Descriptor OnLoopback(int type, int port, int (*attach)(int, const sockaddr*, socklen_t)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Descriptor opened(socket(AF_INET, type | SOCK_CLOEXEC, 0));
    const bool attached = attach(opened.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    return attached ? std::move(opened) : Descriptor();
}

bool BecomesReadable(const Descriptor& socket, int timeoutMs) {
    pollfd wait{socket.Get(), POLLIN, 0};
    return poll(&wait, 1, timeoutMs) == 1;
}

/// The rest of the message has not arrived yet.
struct Incomplete {};

}  // namespace

int FreePhonePort() {
    // Even ports below those that the system hands out. The UDP port of the same number, which the tester
    // does not use, is held as the claim.
    static std::vector<Descriptor> claims;
    std::random_device random;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int port = 2 * std::uniform_int_distribution(5000, 13000)(random);
        Descriptor claim = OnLoopback(SOCK_DGRAM, port, bind);
        if (claim && OnLoopback(SOCK_STREAM, port, bind) && OnLoopback(SOCK_DGRAM, port + 1, bind)) {
            claims.push_back(std::move(claim));
            return port;
        }
    }
    throw std::runtime_error("no free port");
}

std::string WireNumbers(std::initializer_list<std::uint32_t> numbers) {
    std::string bytes;
    for (const std::uint32_t number : numbers) {
        const std::uint32_t wire = htonl(number);
        bytes.append(reinterpret_cast<const char*>(&wire), sizeof wire);
    }
    return bytes;
}

std::string WireDatagram(std::u16string_view text, std::size_t size) {
    std::string bytes;
    for (const char16_t unit : text)
        bytes += WireNumbers({unit}).substr(2);
    bytes.resize(size);
    return bytes;
}

PhoneSearch::PhoneSearch(int udpPort) : m_Socket(OnLoopback(SOCK_DGRAM, udpPort, connect)) {}

void PhoneSearch::Send(std::string_view datagram) const {
    Require(send(m_Socket.Get(), datagram.data(), datagram.size(), 0) >= 0, "the query was not sent");
}

std::string PhoneSearch::AwaitReply() const {
    char reply[256];
    const ssize_t size =
        BecomesReadable(m_Socket, 30'000) ? recv(m_Socket.Get(), reply, sizeof reply, 0) : -1;
    Require(size >= 0, "no tester answers");
    return {reply, reply + size};
}

bool PhoneSearch::HasReply() const {
    return BecomesReadable(m_Socket, 0);
}

class PhoneClient::Reader {
public:
    explicit Reader(std::string_view bytes) : rest(bytes) {}

    std::string_view Bytes(std::size_t count) {
        if (rest.size() < count)
            throw Incomplete();
        return std::exchange(rest, rest.substr(count)).substr(0, count);
    }

    std::uint32_t Number(std::size_t size = 4) {
        std::uint32_t number = 0;
        for (const char byte : Bytes(size))
            number = number * 256 + static_cast<unsigned char>(byte);
        return number;
    }

    std::u16string Text() {
        const std::uint32_t count = Number();
        Require(count <= 1024, "a text is too long");
        std::u16string text(count, 0);
        for (char16_t& unit : text)
            unit = static_cast<char16_t>(Number(2));
        return text;
    }

    Item ReadItem() {
        const std::uint32_t kind = Number();
        Require(kind == 1 || kind == 2, "unknown kind of item");
        Item item{Text(), kind == 2, 0, {}};
        if (item.isList) {
            item.values.resize(Number());
            item.selected = Number();
            std::ranges::generate(item.values, [this] { return Text(); });
        }
        return item;
    }

    Menu ReadMenu() {
        Menu read{Text(), Number() == 1, Number(), {}};
        read.items.resize(Number());
        std::ranges::generate(read.items, [this] { return ReadItem(); });
        return read;
    }

    std::string_view rest;
};

PhoneClient::PhoneClient(int port) : m_Socket(OnLoopback(SOCK_STREAM, port, connect)) {
    Require(bool{m_Socket}, "no tester listens");
    const int on = 1;
    setsockopt(Socket(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

void PhoneClient::Hello(int width, int height, int depth, int version) {
    Send(WireNumbers({1, unsigned(version), unsigned(width), unsigned(height), unsigned(depth)}));
}

void PhoneClient::Key(int code) {
    Send(WireNumbers({2, unsigned(code)}));
}

void PhoneClient::Acknowledge() {
    Send(WireNumbers({5}));
}

void PhoneClient::MenuItem(int index) {
    Send(WireNumbers({8, unsigned(index)}));
    if (menu && index >= 0 && std::cmp_less(index, menu->items.size()))
        menu->selected = index;
}

void PhoneClient::ListValue(int index, int value) {
    Send(WireNumbers({9, unsigned(index), unsigned(value)}));
    if (!menu || index < 0 || std::cmp_greater_equal(index, menu->items.size()) || !menu->items[index].isList)
        return;
    menu->selected = index;
    // A value that the list does not have leaves the one that it shows.
    if (Item& list = menu->items[index]; value >= 0 && std::cmp_less(value, list.values.size()))
        list.selected = value;
}

int PhoneClient::IndexOf(std::u16string_view label) const {
    const auto& items = menu.value().items;
    const auto found = std::ranges::find(items, label, &Item::text);
    Require(found != items.end(), "the menu has no such item");
    return static_cast<int>(found - items.begin());
}

void PhoneClient::Choose(std::u16string_view label) {
    MenuItem(IndexOf(label));
}

void PhoneClient::Choose(std::u16string_view label, std::u16string_view value) {
    const int index = IndexOf(label);
    const auto& values = menu.value().items[index].values;
    const auto found = std::ranges::find(values, value);
    Require(found != values.end(), "the list has no such value");
    ListValue(index, static_cast<int>(found - values.begin()));
}

void PhoneClient::Send(std::string_view bytes) {
    m_Outgoing += bytes;
    Write();
}

void PhoneClient::Write() {
    const ssize_t sent = send(Socket(), m_Outgoing.data(), m_Outgoing.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    m_Outgoing.erase(0, std::max<ssize_t>(sent, 0));
}

void PhoneClient::StopTalking() const {
    shutdown(Socket(), SHUT_WR);
}

void PhoneClient::Abort() {
    const linger atOnce{1, 0};
    setsockopt(Socket(), SOL_SOCKET, SO_LINGER, &atOnce, sizeof atOnce);
    m_Socket = {};
}

void PhoneClient::Vanish() const {
    // No packet arrives with this time to live. Unlike a packet filter, asking for it needs no privileges.
    const int unreachable = 255;
    Require(setsockopt(Socket(), IPPROTO_IP, IP_MINTTL, &unreachable, sizeof unreachable) == 0,
            "the least time to live was refused");
}

void PhoneClient::Poll() {
    Write();
    char buffer[65536];
    ssize_t count = 0;
    while ((count = recv(Socket(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
        m_Incoming.append(buffer, count);
    closed = count == 0 || errno != EAGAIN;

    std::string_view rest = m_Incoming;
    try {
        for (Reader reader(rest); !rest.empty(); rest = reader.rest)
            Take(reader);
    } catch (const Incomplete&) {
        // A later call reads it again from its start.
    }
    m_Incoming.erase(0, m_Incoming.size() - rest.size());
}

void PhoneClient::Take(Reader& reader) {
    const Id id{reader.Number()};
    switch (id) {
    case kKeepAlive:
        ++keepAlives;
        return;
    case kBeep:
        tones.push_back({static_cast<int>(reader.Number()), static_cast<int>(reader.Number())});
        break;
    case kScreen:
        png = reader.Bytes(reader.Number());
        ++screens;
        if (acknowledges)
            Acknowledge();
        break;
    case kMenu:
        menu = reader.ReadMenu();
        break;
    case kHideMenu:
        menu.reset();
        break;
    case kReject:
        Require(reader.Number() == 1, "a rejection names another version");
        break;
    default:
        throw std::runtime_error("unknown message from the tester");
    }
    received.push_back(id);
}

bool PhoneClient::Await(const std::function<bool()>& done) {
    return PumpUntil([&] {
        Poll();
        return done();
    });
}

std::vector<PhoneClient::Id> PhoneClient::Sync() {
    // A hello of no version changes nothing, and its rejection comes after every earlier answer. A screen
    // that is acknowledged meanwhile may bring another.
    int screensBefore = 0;
    do {
        screensBefore = screens;
        const auto earlier = std::ranges::count(received, kReject);
        const auto answered = [&] { return std::ranges::count(received, kReject) > earlier; };
        Hello(0, 0, 0, 0);
        Require(Await([&] { return closed || answered(); }) && answered(), "the tester does not answer");
        received.erase(std::find(received.rbegin(), received.rend(), kReject).base() - 1);
    } while (acknowledges && screens != screensBefore);
    return std::exchange(received, {});
}

bool PhoneClient::AwaitKeepAlives(int count) {
    const int awaited = keepAlives + count;
    return Await([&] { return keepAlives >= awaited; });
}

bool PhoneClient::IsOnItsWay(Id id) const {
    std::string bytes(std::size_t{1} << 16, '\0');
    const ssize_t size = recv(Socket(), bytes.data(), bytes.size(), MSG_PEEK | MSG_DONTWAIT);
    Reader reader(std::string_view(bytes).substr(0, std::max<ssize_t>(size, 0)));
    try {
        for (;;) {
            const Id next{reader.Number()};
            if (next != kKeepAlive && next != kBeep)
                return next == id;
            if (next == kBeep)
                reader.Bytes(8);  // its frequency and duration
        }
    } catch (const Incomplete&) {
        return false;
    }
}

platform::Canvas PhoneClient::Screen() const {
    int width = 0;
    int height = 0;
    const platform::Owned<stbi_uc, stbi_image_free> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()),
                              &width, &height, nullptr, 3));
    Require(pixels != nullptr, "the screen is no PNG");
    platform::Canvas screen(width, height, 24);
    const stbi_uc* rgb = pixels.get();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, rgb += 3)
            std::reverse_copy(rgb, rgb + 3, screen.Row(y) + 3 * x);
    }
    return screen;
}

}  // namespace support
