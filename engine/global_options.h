#pragma once

#include "engine/menu_lists.h"
#include "terminal/device.h"
#include "terminal/menu.h"

namespace vft {

/// The practitioner's settings that belong to no single test.
struct GLOBAL_OPTIONS {
    LEVEL_FORMAT LevelFormat = LF_METRIC;
    /// As a fraction of the letter's size.
    double IBarsGap = 0.5;
    /// A change in a menu shows on the patient display at once.
    bool ImmediateMode = false;
    bool KeyClick = true;
    /// Minutes; 0 is for ever.
    int PowerOnTime = 15;
    /// Seconds; 0 is for ever.
    int BacklightOnTime = 10;
    int DisplayBacklightLevel = 16384;
    int KeyboardBacklightLevel = 16384;

    void Write(osl::CXmlOStream& writer) const;
    void Read(osl::CXmlIStream& reader);
    void SendTo(Telepad::CDevice& device) const;
};

/// The "Global Options" menu and its items.
class CGlobalOptionsMenu : public Telepad::CMenu {
public:
    CGlobalOptionsMenu();

    /// Lists the items that the device has a use for, set to these options.
    void Fill(const GLOBAL_OPTIONS& options, const Telepad::CDevice& device);
    /// What the items say now, the unlisted ones included.
    [[nodiscard]] GLOBAL_OPTIONS Options() const;

    [[nodiscard]] bool IsSaveStartup(const Telepad::CMenuItem& item) const {
        return &item == &m_SaveStartupItem;
    }
    [[nodiscard]] bool IsRestoreStartup(const Telepad::CMenuItem& item) const {
        return &item == &m_RestoreStartupItem;
    }

private:
    CListItem m_OptionModeItem{L"Option Mode", kWrap};
    TEnumItem<LEVEL_FORMAT> m_AcuityFormatItem{L"Acuity Format"};
    CListItem m_IBarsDistanceItem{L"I-Bars Distance"};
    TEnumItem<bool> m_KeyClickItem{L"Key Click"};
    CListItem m_PowerOffDelayItem{L"Power Off Delay"};
    CListItem m_BacklightOffDelayItem{L"Backlight Off Delay"};
    CListItem m_DisplayBacklightItem{L"Display Backlight"};
    CListItem m_KeyboardBacklightItem{L"Keyboard Backlight"};
    Telepad::CTextMenuItem m_SaveStartupItem{Telepad::Translate(L"Save Current Settings as Startup")};
    Telepad::CTextMenuItem m_RestoreStartupItem{Telepad::Translate(L"Restore Default Startup Settings")};
};

}  // namespace vft
