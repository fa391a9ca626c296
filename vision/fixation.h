#pragma once

#include "engine/menu_lists.h"
#include "vision/host_timer.h"
#include "vision/media_list.h"

namespace vft {

struct FIXATION_TARGET : MEDIA_FILE {
    /// It takes part in auto-play.
    bool AutoDisplay = false;

    void Write(osl::CXmlOStream& writer) const;
    void Read(osl::CXmlIStream& reader);
};

/// Pictures and looping videos that hold a patient's gaze. During auto-play every Draw shows the next one.
class CFixationTest final : public TMediaTest<FIXATION_TARGET> {
public:
    explicit CFixationTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_FIXATION; }
    void Activate() override;
    void Deactivate() override;
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    bool OnKey(int key) override;
    void OnMenuSelectionChanged(Telepad::CMenu& menu) override;
    void OnMenuItemChanged(Telepad::CMenuItem& item) override;

private:
    void AddLeadingItems() override;
    [[nodiscard]] int ChartToDraw() const override;
    void Show(const CHART& chart) override;

    void OnTargetChosen();
    void StartAutoPlay();
    void OnTick();
    void StopAutoPlay();
    void ToggleMenus();
    void UpdateOptionsMenu();
    void ApplyOptions();

    Telepad::CMenu m_OptionsMenu{Telepad::Translate(L"Fixation Options")};
    CListItem m_AutoTimeItem{L"Auto Time", kWrap};
    TEnumItem<bool> m_SoundItem{L"Sound"};

    /// Stays on while the test is inactive.
    bool m_AutoDisplay = false;
    /// Seconds.
    int m_AutoDisplayTime = 10;
    bool m_Sound = true;
    CHostTimer m_Timer{[this] { OnTick(); }};
};

}  // namespace vft
