#pragma once

// The handheld's messages, the same on both links; see docs/handheld-protocol.md.

#include <optional>

#include "links/handheld/bytes.h"
#include "platform/canvas.h"

namespace Telepad::handheld {

inline constexpr int kScreenWidth = 240;
inline constexpr int kScreenHeight = 160;
inline constexpr int kPowerKey = 100;

enum COMMAND_ID : std::uint16_t {
    HH_CMD_SCREEN = 2,
    HH_CMD_BEEP = 3,
    HH_CMD_POWER_OFF_DELAY = 4,
    HH_CMD_BACKLIGHT = 5,
    HH_CMD_KEY_CLICK = 6,
    HH_CMD_POWER_OFF = 8,
};

enum EVENT_ID : std::uint16_t {
    HH_EVT_HELLO = 1,
    HH_EVT_FRAME_ACK = 2,
    HH_EVT_KEY = 3,
    HH_EVT_BATTERY = 4,
    HH_EVT_EXTERNAL_POWER = 6,
    HH_EVT_REDRAW = 8,
    HH_EVT_VERSION = 10,
};

struct VERSIONS {
    int Firmware = 0;
    int Hardware = 0;
    bool ZMarker = false;
};

/// A message from the handheld. What its id does not carry is empty or zero.
struct EVENT {
    EVENT_ID Id{};
    std::optional<int> BatteryMv;
    std::optional<VERSIONS> Versions;
    /// The handheld's own code.
    int Key = 0;
    int ChargerMv = 0;
    bool ExternalPower = false;
};

/// Empty for an unknown id, and for a message that ends before the last field of its id.
[[nodiscard]] std::optional<EVENT> DecodeEvent(ubt::ByteView message);

/// Each field takes the low 16 bits of its value.
[[nodiscard]] ubt::Bytes EncodeCommand(COMMAND_ID id, unsigned first = 0, unsigned second = 0,
                                       unsigned third = 0);
/// The rows of a 1-bit screen, top first and without padding.
[[nodiscard]] ubt::Bytes ScreenImage(const platform::Canvas& screen);
/// Compresses the image into an HH_CMD_SCREEN.
[[nodiscard]] ubt::Bytes EncodeFrame(ubt::ByteView image);

/// The terminal's code for a key of the handheld; 0 for one that has none.
[[nodiscard]] int TranslateKey(int handheldKey);
/// From 0 to 1.
[[nodiscard]] double BatteryLevelOf(int millivolts);

}  // namespace Telepad::handheld
