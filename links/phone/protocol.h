#pragma once

// The bytes that pass between the tester and a phone, as docs/phone-protocol.md describes them.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace Telepad {
class CMenu;
}

namespace Telepad::phone {

using Bytes = std::vector<std::uint8_t>;

enum SP_MESSAGE : std::uint32_t {
    SP_MSG_KEEP_ALIVE = 0,
    SP_MSG_HELLO = 1,
    SP_MSG_KEY = 2,
    SP_MSG_BEEP = 3,
    SP_MSG_SCREEN = 4,
    SP_MSG_FRAME_ACK = 5,
    SP_MSG_MENU = 6,
    SP_MSG_HIDE_MENU = 7,
    SP_MSG_MENU_ITEM = 8,
    SP_MSG_LIST_VALUE = 9,
    SP_MSG_REJECT = 10,
};

enum SP_ITEM : std::uint32_t {
    SP_ITEM_TEXT = 1,
    SP_ITEM_LIST = 2,
};

inline constexpr int kProtocolVersion = 1;

// From the phone. The fields are taken as signed and are not checked: any of them can hold any value.

struct HELLO {
    int Version;
    int Width;
    int Height;
    int BitsPerPixel;
};
struct KEY {
    int Code;
};
struct FRAME_ACK {};
struct MENU_ITEM {
    int Item;
};
struct LIST_VALUE {
    int Item;
    int Value;
};
using MESSAGE = std::variant<HELLO, KEY, FRAME_ACK, MENU_ITEM, LIST_VALUE>;

/// A hello that asks for what a tester can give: the version that it speaks, a depth that it can draw at
/// and no side above 4096. Any other is rejected.
bool IsAcceptable(const HELLO& hello);

/// Takes the first message off `bytes`. While that is incomplete, takes nothing and returns nothing.
/// Throws osl::io_error "invalid message id".
std::optional<MESSAGE> DecodeMessage(std::span<const std::uint8_t>& bytes);

// To the phone.

Bytes EncodeKeepAlive();
Bytes EncodeBeep(int frequencyHz, int durationMs);
/// A screen is encoded in place, so that one buffer serves frame after frame: BeginScreen empties `out` but
/// for the header, the picture's bytes are appended to it, and EndScreen counts them in. A PNG of 4 GiB or
/// more throws std::length_error.
void BeginScreen(Bytes& out);
void EndScreen(Bytes& out);
/// Texts are cut to 1024 UTF-16 units.
Bytes EncodeMenu(const CMenu& menu);
Bytes EncodeHideMenu();
Bytes EncodeReject();
/// A beep or a keep-alive: what the phone shows is the same whether it comes before a screen or after.
bool ChangesNothingShown(std::span<const std::uint8_t> message);
/// A menu or a menu hide: it replaces what the phone shows of menus.
bool ChangesMenuShown(std::span<const std::uint8_t> message);

// Discovery.

inline constexpr std::size_t kDatagramBytes = 80;

bool IsDiscoveryQuery(std::span<const std::uint8_t> datagram);
/// The name is cut to the room that there is.
Bytes EncodeDiscoveryReply(std::wstring_view computerName);

}  // namespace Telepad::phone
