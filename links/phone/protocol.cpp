#include "links/phone/protocol.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>

#include "foundation/errors.h"
#include "platform/canvas.h"
#include "platform/unicode.h"
#include "terminal/menu.h"

namespace Telepad::phone {
namespace {

constexpr std::size_t kNumberBytes = 4;
constexpr std::size_t kUnitBytes = 2;
constexpr std::size_t kMaxTextUnits = 1024;
constexpr int kMaxSidePixels = 4096;

constexpr std::u16string_view kDiscoveryQuery = u"QZ71E_SVR_QUERY";
/// Phones check it, so it can never change.
constexpr std::wstring_view kDiscoveryReplyTag = L"715027";

/// There must be four bytes.
std::uint32_t ReadU32(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (const std::uint8_t byte : bytes.first<kNumberBytes>())
        value = value << 8 | byte;
    return value;
}

bool HasId(std::span<const std::uint8_t> message, std::initializer_list<SP_MESSAGE> ids) {
    return message.size() >= kNumberBytes && std::ranges::find(ids, ReadU32(message)) != ids.end();
}

/// `Field` counts the numbers after the id, from 1.
template <typename Message, std::size_t... Field>
std::optional<MESSAGE> Take(std::span<const std::uint8_t>& bytes) {
    constexpr std::size_t kSize = (1 + sizeof...(Field)) * kNumberBytes;
    if (bytes.size() < kSize)
        return std::nullopt;
    const Message message{static_cast<int>(ReadU32(bytes.subspan(Field * kNumberBytes)))...};
    bytes = bytes.subspan(kSize);
    return message;
}

void WriteU32(Bytes& out, std::uint32_t value) {
    for (const int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

template <typename... Numbers>
Bytes EncodeNumbers(Numbers... numbers) {
    Bytes out;
    (WriteU32(out, static_cast<std::uint32_t>(numbers)), ...);
    return out;
}

/// Up to the first null, and never half of a surrogate pair.
std::u16string ToUnits(std::wstring_view text, std::size_t maxUnits) {
    std::u16string units = platform::ToUtf16(text.substr(0, text.find(L'\0')));
    if (units.size() > maxUnits) {
        const bool splitsPair = (units[maxUnits] & 0xFC00) == 0xDC00;
        units.resize(splitsPair ? maxUnits - 1 : maxUnits);
    }
    return units;
}

void WriteUnits(Bytes& out, std::u16string_view units) {
    for (const char16_t unit : units) {
        out.push_back(static_cast<std::uint8_t>(unit >> 8));
        out.push_back(static_cast<std::uint8_t>(unit));
    }
}

void WriteString(Bytes& out, std::wstring_view text) {
    const std::u16string units = ToUnits(text, kMaxTextUnits);
    WriteU32(out, static_cast<std::uint32_t>(units.size()));
    WriteUnits(out, units);
}

void WriteTextItem(Bytes& out, std::wstring_view text) {
    WriteU32(out, SP_ITEM_TEXT);
    WriteString(out, text);
}

void WriteListItem(Bytes& out, const CListMenuItem& item) {
    WriteU32(out, SP_ITEM_LIST);
    WriteString(out, item.Text());
    WriteU32(out, item.Count());
    WriteU32(out, item.SelectedIndex());
    for (int i = 0; i < item.Count(); ++i)
        WriteString(out, *item.ValueText(i));
}

void WriteItem(Bytes& out, const CMenuItem* item) {
    if (const auto* list = dynamic_cast<const CListMenuItem*>(item))
        WriteListItem(out, *list);
    else if (const auto* text = dynamic_cast<const CTextMenuItem*>(item))
        WriteTextItem(out, text->Text());
    else
        WriteTextItem(out, {});  // Left out, it would shift the indices of those after it.
}

}  // namespace

bool IsAcceptable(const HELLO& hello) {
    return hello.Version == kProtocolVersion && hello.Width <= kMaxSidePixels &&
           hello.Height <= kMaxSidePixels && platform::Canvas::IsValidDepth(hello.BitsPerPixel);
}

std::optional<MESSAGE> DecodeMessage(std::span<const std::uint8_t>& bytes) {
    if (bytes.size() < kNumberBytes)
        return std::nullopt;
    switch (ReadU32(bytes)) {
    case SP_MSG_HELLO:
        return Take<HELLO, 1, 2, 3, 4>(bytes);
    case SP_MSG_KEY:
        return Take<KEY, 1>(bytes);
    case SP_MSG_FRAME_ACK:
        return Take<FRAME_ACK>(bytes);
    case SP_MSG_MENU_ITEM:
        return Take<MENU_ITEM, 1>(bytes);
    case SP_MSG_LIST_VALUE:
        return Take<LIST_VALUE, 1, 2>(bytes);
    default:
        throw osl::io_error("invalid message id");
    }
}

Bytes EncodeKeepAlive() {
    return EncodeNumbers(SP_MSG_KEEP_ALIVE);
}

Bytes EncodeBeep(int frequencyHz, int durationMs) {
    return EncodeNumbers(SP_MSG_BEEP, frequencyHz, durationMs);
}

void BeginScreen(Bytes& out) {
    out.clear();
    WriteU32(out, SP_MSG_SCREEN);
    WriteU32(out, 0);
}

void EndScreen(Bytes& out) {
    constexpr std::size_t kHeaderBytes = 2 * kNumberBytes;
    const std::size_t count = out.size() - kHeaderBytes;
    if (count > UINT32_MAX)
        throw std::length_error("a screen too large for its message");
    std::ranges::copy(EncodeNumbers(SP_MSG_SCREEN, count), out.begin());
}

Bytes EncodeMenu(const CMenu& menu) {
    Bytes out = EncodeNumbers(SP_MSG_MENU);
    WriteString(out, menu.Title());
    WriteU32(out, menu.Flag() ? 1 : 0);
    WriteU32(out, menu.SelectedIndex());
    WriteU32(out, menu.Count());
    for (int i = 0; i < menu.Count(); ++i)
        WriteItem(out, menu.ItemAt(i));
    return out;
}

Bytes EncodeHideMenu() {
    return EncodeNumbers(SP_MSG_HIDE_MENU);
}

Bytes EncodeReject() {
    return EncodeNumbers(SP_MSG_REJECT, kProtocolVersion);
}

bool ChangesNothingShown(std::span<const std::uint8_t> message) {
    return HasId(message, {SP_MSG_BEEP, SP_MSG_KEEP_ALIVE});
}

bool ChangesMenuShown(std::span<const std::uint8_t> message) {
    return HasId(message, {SP_MSG_MENU, SP_MSG_HIDE_MENU});
}

bool IsDiscoveryQuery(std::span<const std::uint8_t> datagram) {
    // With the zero unit that ends the text; what follows that is not looked at.
    Bytes query;
    WriteUnits(query, kDiscoveryQuery);
    query.resize(query.size() + kUnitBytes);
    return datagram.size() == kDatagramBytes && std::ranges::equal(datagram.first(query.size()), query);
}

Bytes EncodeDiscoveryReply(std::wstring_view computerName) {
    const std::wstring text = std::wstring(kDiscoveryReplyTag).append(L":").append(computerName);
    Bytes out;
    WriteUnits(out, ToUnits(text, kDatagramBytes / kUnitBytes));
    out.resize(kDatagramBytes);
    return out;
}

}  // namespace Telepad::phone
