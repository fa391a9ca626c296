#include "vision/user_charts.h"

namespace vft {

void CChartTest::Activate() {
    CTest::Activate();
    m_Menu.SelectById(FindActiveChart());
    m_Controller->SetMenu(&m_Menu);
}

void CChartTest::Show(const CHART& chart) {
    chart.Show(*m_Display, /*loop=*/false, /*sound=*/true);
}

bool CChartTest::OnKey(int key) {
    if (key == KEY_LEFT)
        m_Display->RestartVideo();
    if ((key == KEY_ENTER || key == KEY_MENU) && !MenuIsOpen()) {
        m_Controller->SetMenu(&m_Menu);
        return false;
    }
    return true;
}

void CChartTest::OnMenuItemChanged(Telepad::CMenuItem& /*item*/) {
    const CHART* chart = SelectedChart();
    if (!MenuIsOpen() || !chart)
        return;
    if (chart->Name == m_ActiveChart)
        return m_Display->TogglePause();
    m_ActiveChart = chart->Name;
    m_Display->Update(true);
}

}  // namespace vft
