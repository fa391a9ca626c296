#include "vision/fixation.h"

namespace vft {
namespace {

constexpr int kAutoPlayId = -1;
constexpr int kMinAutoSeconds = 2;
constexpr int kMaxMenuAutoSeconds = 30;

}  // namespace

void FIXATION_TARGET::Write(osl::CXmlOStream& writer) const {
    MEDIA_FILE::Write(writer);
    WriteValueElement(writer, "AutoDisplay", AutoDisplay);
}

void FIXATION_TARGET::Read(osl::CXmlIStream& reader) {
    MEDIA_FILE::Read(reader);
    ReadValueElement(reader, "AutoDisplay", AutoDisplay, kOptional);
}

CFixationTest::CFixationTest(CController& controller)
    : TMediaTest(controller, {.Title = L"Fixation Targets", .List = "Targets", .Entry = "Target"}) {
    for (int seconds = kMinAutoSeconds; seconds <= kMaxMenuAutoSeconds; ++seconds)
        m_AutoTimeItem.AddValue(std::to_wstring(seconds), seconds);
    m_OptionsMenu.AddItem(m_AutoTimeItem);
    m_OptionsMenu.AddItem(m_SoundItem);
}

void CFixationTest::Activate() {
    CTest::Activate();
    m_Menu.SelectById(m_AutoDisplay ? kAutoPlayId : FindActiveChart());
    m_Controller->SetMenu(&m_Menu);
    if (m_AutoDisplay)
        StartAutoPlay();
}

void CFixationTest::Deactivate() {
    m_Timer.KillTimer();
    TMediaTest::Deactivate();
}

void CFixationTest::WriteSettings(osl::CXmlOStream& writer) const {
    TMediaTest::WriteSettings(writer);
    WriteValueElement(writer, "AutoDisplay", m_AutoDisplay);
    writer.WriteElement("AutoDisplayTime", m_AutoDisplayTime);
    WriteValueElement(writer, "Sound", m_Sound);
}

void CFixationTest::ReadSettings(osl::CXmlIStream& reader, int version) {
    TMediaTest::ReadSettings(reader, version);
    ReadValueElement(reader, "AutoDisplay", m_AutoDisplay, kOptional);
    reader.ReadElement("AutoDisplayTime", m_AutoDisplayTime, kOptional);
    m_AutoDisplayTime = std::max(m_AutoDisplayTime, kMinAutoSeconds);
    ReadValueElement(reader, "Sound", m_Sound, kOptional);
}

void CFixationTest::AddLeadingItems() {
    m_Menu.AddText(Telepad::Translate(L"Auto Play"), kAutoPlayId);
}

int CFixationTest::ChartToDraw() const {
    const int shown = FindActiveChart();
    if (!m_AutoDisplay)
        return shown;
    const int count = static_cast<int>(Charts().size());
    for (int step = 1; step <= count; ++step) {
        if (const int next = (shown + step) % count; Charts()[next].AutoDisplay)
            return next;
    }
    // When none is marked, all take part.
    return (shown + 1) % count;
}

void CFixationTest::Show(const CHART& chart) {
    chart.Show(*m_Display, /*loop=*/true, m_Sound);
}

bool CFixationTest::OnKey(int key) {
    if (key == KEY_ENTER && m_Controller->Menu() == &m_OptionsMenu)
        ApplyOptions();
    else if (key == KEY_OPTIONS)
        ToggleMenus();
    return true;
}

void CFixationTest::OnMenuSelectionChanged(Telepad::CMenu& menu) {
    if (&menu == &m_Menu)
        StopAutoPlay();
}

void CFixationTest::OnMenuItemChanged(Telepad::CMenuItem& /*item*/) {
    if (MenuIsOpen()) {
        OnTargetChosen();
    } else if (m_Controller->ImmediateMode()) {
        ApplyOptions();
        m_Display->Update(true);
    }
}

void CFixationTest::OnTargetChosen() {
    if (m_Menu.SelectedId() == kAutoPlayId) {
        StartAutoPlay();
    } else if (const CHART* target = SelectedChart()) {
        StopAutoPlay();
        m_ActiveChart = target->Name;
    }
    m_Display->Update(true);
}

// It does not paint: during Activate the display still holds the test before.
void CFixationTest::StartAutoPlay() {
    m_AutoDisplay = true;
    const std::int64_t milliseconds = std::int64_t{m_AutoDisplayTime} * 1000;
    m_Timer.SetTimer(static_cast<std::uint32_t>(std::min<std::int64_t>(milliseconds, osl::kInfinite)));
}

void CFixationTest::OnTick() {
    StartAutoPlay();
    m_Display->Update(true);
}

void CFixationTest::StopAutoPlay() {
    m_AutoDisplay = false;
    m_Timer.KillTimer();
}

void CFixationTest::ToggleMenus() {
    if (m_Controller->Menu() == &m_OptionsMenu) {
        ApplyOptions();
        m_Controller->SetMenu(&m_Menu);
    } else {
        UpdateOptionsMenu();
        m_Controller->SetMenu(&m_OptionsMenu);
    }
}

void CFixationTest::UpdateOptionsMenu() {
    m_AutoTimeItem.SelectById(m_AutoDisplayTime);
    m_SoundItem.SetValue(m_Sound);
}

void CFixationTest::ApplyOptions() {
    m_AutoDisplayTime = m_AutoTimeItem.SelectedId();
    m_Sound = m_SoundItem.Value();
}

}  // namespace vft
