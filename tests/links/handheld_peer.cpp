#include "handheld_peer.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace peer {
namespace {

constexpr int kScreenId = 2;

void Require(bool condition, const char* fault) {
    if (!condition)
        throw std::runtime_error(fault);
}

Bytes Words(std::initializer_list<std::size_t> words) {
    Bytes bytes;
    for (const std::size_t word : words) {
        bytes.push_back(word & 0xFF);
        bytes.push_back(word >> 8 & 0xFF);
    }
    return bytes;
}

std::size_t Word(ByteView bytes, std::size_t at) {
    Require(at + 2 <= bytes.size(), "a field is cut off");
    return bytes[at] | bytes[at + 1] << 8;
}

platform::Canvas ToPicture(const Bytes& image) {
    Require(image.size() == 4800, "the image has the wrong size");
    platform::Canvas picture(240, 160, 1);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 240; ++x)
            picture.SetPixel({x, y},
                             image[y * 30 + x / 8] & 0x80 >> x % 8 ? platform::kWhite : platform::kBlack);
    }
    return picture;
}

}  // namespace

Bytes Hex(std::string_view text) {
    Bytes bytes;
    std::istringstream stream{std::string(text)};
    for (unsigned byte = 0; stream >> std::hex >> byte;)
        bytes.push_back(byte & 0xFF);
    return bytes;
}

Bytes operator+(Bytes first, const Bytes& second) {
    std::ranges::copy(second, std::back_inserter(first));
    return first;
}

Bytes Message(int id, int at4, int at6, int at8, int at10) {
    Bytes message;
    for (const std::size_t word : {id, 0, at4, at6, at8, at10})
        message = message + Words({word});
    return message;
}

Bytes Hello(int batteryMv, int hardware, char marker) {
    return Message(1, batteryMv, 0x0700, hardware, marker);
}

Bytes Ack(int batteryMv) {
    return Message(2, batteryMv);
}

Bytes Key(int key, int batteryMv, int chargerMv) {
    return Message(3, key, batteryMv, chargerMv);
}

Bytes RfcommFrame(const Bytes& message) {
    return Words({0x5E00, message.size()}) + message + Hex("E5");
}

Bytes AclPacket(int handle, const Bytes& message) {
    return Words({handle | std::size_t{0x2000}, message.size() + 4, message.size(), 2}) + message;
}

Bytes Decompress(ByteView compressed) {
    Require(compressed.size() >= 4 && compressed[0] <= 1, "no LZRW1 header");
    if (compressed[0] == 1)
        return {compressed.begin() + 4, compressed.end()};
    Bytes plain;
    for (std::size_t at = 4; at < compressed.size();) {
        const std::size_t control = Word(compressed, at);
        at += 2;
        for (int item = 0; item < 16 && at < compressed.size(); ++item) {
            if (!(control >> item & 1)) {
                plain.push_back(compressed[at++]);
                continue;
            }
            const std::size_t copy = Word(compressed, at);
            at += 2;
            const std::size_t offset = (copy & 0xF0) << 4 | copy >> 8;
            Require(offset >= 1 && offset <= plain.size(), "a copy reaches outside");
            for (std::size_t count = (copy & 0x0F) + 1; count > 0; --count)
                plain.push_back(plain[plain.size() - offset]);
        }
    }
    return plain;
}

void Received::AddRfcommBytes(ByteView bytes) {
    for (const std::uint8_t byte : bytes) {
        m_Partial.push_back(byte);
        if (m_Partial.size() < 5 || m_Partial.size() < 5 + Word(m_Partial, 2))
            continue;
        Require(Word(m_Partial, 0) == 0x5E00 && byte == 0xE5, "the framing is broken");
        AddMessage(ByteView(m_Partial).subspan(4, m_Partial.size() - 5));
        m_Partial.clear();
    }
}

void Received::AddAclPacket(ByteView packet) {
    Require(Word(packet, 0) >> 12 == 2 && Word(packet, 2) == packet.size() - 4 &&
                Word(packet, 4) == packet.size() - 8 && Word(packet, 6) == 2,
            "the ACL header is wrong");
    std::ranges::copy(packet.subspan(8), std::back_inserter(m_Partial));
    if (m_Partial.size() < 8 ||
        (Word(m_Partial, 0) == kScreenId && m_Partial.size() < 6 + Word(m_Partial, 4)))
        return;
    AddMessage(m_Partial);
    m_Partial.clear();
}

void Received::NewConnection() {
    m_Partial.clear();
}

void Received::AddMessage(ByteView message) {
    ids.push_back(static_cast<int>(Word(message, 0)));
    if (ids.back() == kScreenId) {
        Require(Word(message, 2) == 0xAA55 && Word(message, 4) == message.size() - 6,
                "the frame's header is wrong");
        screens.push_back(ToPicture(Decompress(message.subspan(6))));
    } else {
        Require(message.size() == 8, "a command has the wrong size");
        commands.emplace_back(message.begin(), message.end());
    }
}

}  // namespace peer
