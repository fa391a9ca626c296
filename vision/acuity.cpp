// The acuity test's keys, menu and settings. Its layout and drawing are in acuity_layout.cpp.

#include "vision/acuity.h"

#include "terminal/format.h"
#include "vision/test_settings.h"

namespace vft {

CAcuityTest::CAcuityTest(CController& controller, ACUITY_MODE mode, bool fixedMode)
    : CTestWithOptions(controller, L"Acuity Options"), m_Mode(mode), m_FixedMode(fixedMode) {
    m_OptionsMenu.AddItem(m_OptotypeItem);
    if (!fixedMode)
        m_OptionsMenu.AddItem(m_ModeItem);
    if (!fixedMode || mode == AM_SINGLE_LETTER)
        m_OptionsMenu.AddItem(m_IBarsItem);
    AddMenuItems({&m_ContrastItem, &m_LevelItem, &m_ChartItem});
}

void CAcuityTest::Activate() {
    CTest::Activate();
    Layout();
}

void CAcuityTest::Refresh() {
    Layout();
    // A level key reaches this test while another is on show, which must not be made to draw again.
    if (m_Active)
        m_Display->Update(true);
    // The level in the open menu may have been too large to fit.
    if (m_Controller->Menu() == &m_OptionsMenu && m_LevelItem.SelectedId() != m_Level)
        RebuildMenu();
}

void CAcuityTest::SetAcuity(double decimalAcuity) {
    m_Acuity = decimalAcuity;
    if (FitLevel())
        Refresh();
}

std::wstring CAcuityTest::FormatTitle(std::wstring_view plain, std::wstring_view withContrast) const {
    constexpr std::size_t kMaxTitleLength = 99;
    const std::wstring title = m_Contrast < 0.999
                                   ? Telepad::Format(withContrast, m_Chart->Name, Round(m_Contrast * 100))
                                   : Telepad::Format(plain, m_Chart->Name);
    return title.substr(0, kMaxTitleLength);
}

bool CAcuityTest::OnKey(int key) {
    switch (key) {
    case KEY_LEFT:
        PreviousMode();
        break;
    case KEY_RIGHT:
        NextMode();
        break;
    case KEY_UP:
        NextLevel();
        break;
    case KEY_DOWN:
        PreviousLevel();
        break;
    case KEY_ENTER:
        // The controller's own action for this key paints.
        Layout();
        break;
    case KEY_RANDOM:
        ToggleRandom();
        break;
    default:
        break;
    }
    return CTestWithOptions::OnKey(key);
}

void CAcuityTest::ToggleRandom() {
    m_Random = !m_Random;
    Refresh();
}

// The keys go round the first four layouts; the other two are in the menu only.

void CAcuityTest::NextMode() {
    SelectMode(m_Mode < AM_COLUMNAR_DECREASING ? m_Mode + 1 : AM_MULTILINE_DECREASING);
}

void CAcuityTest::PreviousMode() {
    SelectMode(m_Mode > AM_MULTILINE_DECREASING ? m_Mode - 1 : AM_COLUMNAR_DECREASING);
}

void CAcuityTest::SelectMode(int mode) {
    if (m_FixedMode)
        return;
    m_Mode = static_cast<ACUITY_MODE>(mode);
    Refresh();
}

std::optional<int> CAcuityTest::NextStandardStep(int step) const {
    const int last = step > 0 ? LastLevel(*m_Chart) : m_Chart->LastLevel();
    for (int level = m_Level + step; IsDecreasing() && level >= 0 && level <= last; level += step) {
        if (m_Chart->Level(level).StandardStep)
            return level;
    }
    return std::nullopt;
}

void CAcuityTest::NextLevel() {
    SelectLevel(NextStandardStep(1).value_or(m_Level < LastLevel(*m_Chart) ? m_Level + 1 : m_Level));
}

void CAcuityTest::PreviousLevel() {
    const int lowest = IsDecreasing() ? m_Chart->LinesPerScreen - 1 : 0;
    SelectLevel(NextStandardStep(-1).value_or(m_Level > lowest ? m_Level - 1 : m_Level));
}

void CAcuityTest::SelectLevel(int level) {
    m_Acuity = m_Chart->Level(level).Size;
    if (FitLevel())
        Refresh();
    else
        m_Controller->BeepAtLimit();
}

void CAcuityTest::UpdateMenuValues() {
    m_ChartItem.SetValue(m_Chart);
    m_OptotypeItem.SetValue(m_Optotype);
    m_ModeItem.SetValue(m_Mode);
    m_IBarsItem.SetValue(m_IBars);
    m_ContrastItem.SetValue(m_Contrast);
    FillLevelListUpTo(m_LevelItem, *m_Chart, m_Controller->LevelFormat(), LastLevel(*m_Chart));
    m_LevelItem.Select(std::min(m_Level, LastLevel(*m_Chart)));
}

void CAcuityTest::RebuildMenu() {
    UpdateMenuValues();
    m_Controller->OnMenuRebuilt(m_OptionsMenu);
}

void CAcuityTest::ApplyMenuItem(const Telepad::CMenuItem& /*item*/) {
    if (m_ChartItem.Value() != m_Chart) {
        m_Chart = m_ChartItem.Value();
        FitLevel();
        return RebuildMenu();
    }
    m_Optotype = m_OptotypeItem.Value();
    m_Mode = m_ModeItem.Value();
    m_IBars = m_IBarsItem.Value();
    m_Contrast = m_ContrastItem.Value();
    m_Level = m_LevelItem.SelectedId();
    m_Acuity = m_Chart->Level(m_Level).Size;
}

void CAcuityTest::WriteSettings(osl::CXmlOStream& writer) const {
    m_Chart.Write(writer, "Chart");
    m_Optotype.Write(writer, "Optotype");
    WriteValueElement(writer, "Mode", m_Mode);
    writer.WriteElement("Acuity", m_Acuity);
    writer.WriteElement("Contrast", m_Contrast);
    WriteValueElement(writer, "IBars", m_IBars);
    WriteValueElement(writer, "Random", m_Random);
}

void CAcuityTest::ReadSettings(osl::CXmlIStream& reader, int /*version*/) {
    CChartChoice chart;
    chart.Read(reader, "Chart");
    COptotypeChoice optotype;
    optotype.Read(reader, "Optotype");
    ReadChoice(reader, "Mode", m_Mode);
    ReadAcuity(reader, m_Acuity);
    reader.ReadElement("Contrast", m_Contrast, kOptional);
    ReadChoice(reader, "IBars", m_IBars);
    ReadChoice(reader, "Random", m_Random);
    m_Chart = chart;
    m_Optotype = optotype;
}

}  // namespace vft
