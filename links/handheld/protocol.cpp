#include "links/handheld/protocol.h"

#include <algorithm>

#include "links/handheld/compressor.h"
#include "terminal/key_codes.h"

namespace Telepad::handheld {
namespace {

constexpr std::uint16_t kFrameMark = 0xAA55;
constexpr int kEmptyBatteryMv = 3500;
constexpr int kFullBatteryMv = 4000;

/// Where an event's fields lie; 0 for one that it lacks.
struct LAYOUT {
    EVENT_ID Id;
    /// Up to the end of the last field.
    std::size_t Length;
    std::size_t Battery = 0;
    std::size_t Versions = 0;
    std::size_t Key = 0;
    std::size_t Charger = 0;
    std::size_t ExternalPower = 0;
};

constexpr LAYOUT kLayouts[] = {
    {.Id = HH_EVT_HELLO, .Length = 11, .Battery = 4, .Versions = 7},
    {.Id = HH_EVT_FRAME_ACK, .Length = 6, .Battery = 4},
    {.Id = HH_EVT_KEY, .Length = 10, .Battery = 6, .Key = 4, .Charger = 8},
    {.Id = HH_EVT_BATTERY, .Length = 6, .Battery = 4},
    {.Id = HH_EVT_EXTERNAL_POWER, .Length = 6, .ExternalPower = 4},
    {.Id = HH_EVT_REDRAW, .Length = 2},
    {.Id = HH_EVT_VERSION, .Length = 11, .Versions = 7},
};

struct KEY {
    int Handheld;
    KEY_CODE Terminal;
};

constexpr KEY kKeys[] = {
    {1, KEY_F3},       {2, KEY_F2},      {3, KEY_F1},       {4, KEY_RIGHT},      {5, KEY_LEVEL_6},
    {6, KEY_LEVEL_5},  {7, KEY_LEVEL_4}, {8, KEY_DOWN},     {9, KEY_LEVEL_3},    {10, KEY_LEVEL_2},
    {11, KEY_LEVEL_1}, {12, KEY_ENTER},  {13, KEY_FOG},     {14, KEY_DUOCHROME}, {15, KEY_BINOCULAR},
    {16, KEY_UP},      {17, KEY_ACUITY}, {18, KEY_XCYL},    {19, KEY_FIXATION},  {20, KEY_LEFT},
    {21, KEY_MENU},    {22, KEY_BLANK},  {23, KEY_OPTIONS}, {25, KEY_2ND_F},     {26, KEY_PROGRAM},
    {27, KEY_RANDOM},
};

}  // namespace

std::optional<EVENT> DecodeEvent(ubt::ByteView message) {
    if (message.size() < sizeof(EVENT_ID))
        return {};
    const auto* layout = std::ranges::find(kLayouts, ubt::Read16(message, 0), &LAYOUT::Id);
    if (layout == std::end(kLayouts) || message.size() < layout->Length)
        return {};

    const auto field = [&](std::size_t offset) { return offset ? ubt::Read16(message, offset) : 0; };
    EVENT event;
    event.Id = layout->Id;
    event.Key = field(layout->Key);
    event.ChargerMv = field(layout->Charger);
    event.ExternalPower = field(layout->ExternalPower) != 0;
    if (layout->Battery)
        event.BatteryMv = field(layout->Battery);
    if (const std::size_t at = layout->Versions)
        event.Versions = VERSIONS{message[at], field(at + 1), message[at + 3] == 'Z'};
    return event;
}

ubt::Bytes EncodeCommand(COMMAND_ID id, unsigned first, unsigned second, unsigned third) {
    return ubt::Pack({{id, 2}, {first, 2}, {second, 2}, {third, 2}});
}

ubt::Bytes ScreenImage(const platform::Canvas& screen) {
    const int rowBytes = screen.Width() / 8;
    ubt::Bytes image(rowBytes * screen.Height());
    auto out = image.begin();
    for (int row = screen.Height() - 1; row >= 0; --row)
        out = std::ranges::copy(screen.Bits().subspan(row * screen.Stride(), rowBytes), out).out;
    return image;
}

ubt::Bytes EncodeFrame(ubt::ByteView image) {
    ubt::Bytes body(image.size() + ubt::CCompressor::kWorkingRoom);
    body.resize(ubt::CCompressor::Compress(image, body));
    return ubt::Pack({{HH_CMD_SCREEN, 2}, {kFrameMark, 2}, {body.size(), 2}}, body);
}

int TranslateKey(int handheldKey) {
    const auto* key = std::ranges::find(kKeys, handheldKey, &KEY::Handheld);
    return key == std::end(kKeys) ? 0 : int{key->Terminal};
}

double BatteryLevelOf(int millivolts) {
    return std::clamp((millivolts - kEmptyBatteryMv) / double{kFullBatteryMv - kEmptyBatteryMv}, 0.0, 1.0);
}

}  // namespace Telepad::handheld
