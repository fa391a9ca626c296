#include "engine/global_options.h"

#include <span>

#include "engine/notation.h"
#include "engine/numbers.h"

namespace vft {
namespace {

using Choice = std::pair<std::wstring_view, int>;

constexpr Choice kOptionModes[] = {{L"Immediate", 1}, {L"Deferred", 0}};
constexpr Choice kPowerOffMinutes[] = {{L"After  5 mins", 5},
                                       {L"After 10 mins", 10},
                                       {L"After 15 mins", 15},
                                       {L"After 30 mins", 30},
                                       {L"Always On", 0}};
constexpr Choice kBacklightSeconds[] = {
    {L"After 10 secs", 10}, {L"After 1 min", 60}, {L"After 5 mins", 300}, {L"Always On", 0}};
constexpr Choice kBacklightLevels[] = {
    {L"Off", 0}, {L"Dimmest", 4096}, {L"Dim", 16384}, {L"Bright", 36864}, {L"Brightest", 65534}};

void AddChoices(Telepad::CListMenuItem& item, std::span<const Choice> choices) {
    for (const auto& [text, id] : choices)
        item.AddValue(Telepad::Translate(text), id);
}

}  // namespace

void GLOBAL_OPTIONS::Write(osl::CXmlOStream& writer) const {
    WriteValueElement(writer, "LevelFormat", LevelFormat);
    writer.WriteElement("IBarsGap", IBarsGap);
    WriteValueElement(writer, "ImmediateMode", ImmediateMode);
    WriteValueElement(writer, "KeyClick", KeyClick);
    writer.WriteElement("PowerOnTime", PowerOnTime);
    writer.WriteElement("BacklightOnTime", BacklightOnTime);
    writer.WriteElement("DisplayBacklightLevel", DisplayBacklightLevel);
    writer.WriteElement("KeyboardBacklightLevel", KeyboardBacklightLevel);
}

void GLOBAL_OPTIONS::Read(osl::CXmlIStream& reader) {
    ReadValueElement(reader, "LevelFormat", LevelFormat);
    reader.ReadElement("IBarsGap", IBarsGap);
    ReadValueElement(reader, "ImmediateMode", ImmediateMode);
    ReadValueElement(reader, "KeyClick", KeyClick);
    reader.ReadElement("PowerOnTime", PowerOnTime);
    reader.ReadElement("BacklightOnTime", BacklightOnTime);
    reader.ReadElement("DisplayBacklightLevel", DisplayBacklightLevel);
    reader.ReadElement("KeyboardBacklightLevel", KeyboardBacklightLevel);
}

void GLOBAL_OPTIONS::SendTo(Telepad::CDevice& device) const {
    device.SetKeyClick(KeyClick);
    device.SetPowerOffDelay(PowerOnTime);
    device.SetBacklight(BacklightOnTime, DisplayBacklightLevel, KeyboardBacklightLevel);
}

CGlobalOptionsMenu::CGlobalOptionsMenu() : CMenu(Telepad::Translate(L"Global Options")) {
    AddChoices(m_OptionModeItem, kOptionModes);
    for (int percent = 20; percent <= 100; percent += 10)
        m_IBarsDistanceItem.AddValue(FormatPercent(percent / 100.0), percent);
    AddChoices(m_PowerOffDelayItem, kPowerOffMinutes);
    AddChoices(m_BacklightOffDelayItem, kBacklightSeconds);
    AddChoices(m_DisplayBacklightItem, kBacklightLevels);
    AddChoices(m_KeyboardBacklightItem, kBacklightLevels);
}

void CGlobalOptionsMenu::Fill(const GLOBAL_OPTIONS& options, const Telepad::CDevice& device) {
    Clear();
    const auto offer = [this](CListItem& item, int id, bool listed = true) {
        item.SelectById(id);
        if (listed)
            AddItem(item);
    };
    offer(m_OptionModeItem, options.ImmediateMode);
    offer(m_AcuityFormatItem, options.LevelFormat);
    offer(m_IBarsDistanceItem, Round(options.IBarsGap * 100));
    offer(m_KeyClickItem, options.KeyClick, device.SupportsKeyClick());
    offer(m_PowerOffDelayItem, options.PowerOnTime, device.IsBatteryPowered());
    offer(m_BacklightOffDelayItem, options.BacklightOnTime, device.SupportsBacklight());
    offer(m_DisplayBacklightItem, options.DisplayBacklightLevel, device.SupportsBacklight());
    offer(m_KeyboardBacklightItem, options.KeyboardBacklightLevel, device.SupportsBacklight());
    AddItem(m_SaveStartupItem);
    AddItem(m_RestoreStartupItem);
}

GLOBAL_OPTIONS CGlobalOptionsMenu::Options() const {
    return {
        .LevelFormat = m_AcuityFormatItem.Value(),
        .IBarsGap = m_IBarsDistanceItem.SelectedId() / 100.0,
        .ImmediateMode = m_OptionModeItem.SelectedId() != 0,
        .KeyClick = m_KeyClickItem.Value(),
        .PowerOnTime = m_PowerOffDelayItem.SelectedId(),
        .BacklightOnTime = m_BacklightOffDelayItem.SelectedId(),
        .DisplayBacklightLevel = m_DisplayBacklightItem.SelectedId(),
        .KeyboardBacklightLevel = m_KeyboardBacklightItem.SelectedId(),
    };
}

}  // namespace vft
