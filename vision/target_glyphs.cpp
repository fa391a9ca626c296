#include "vision/target_glyphs.h"

namespace vft {

bool CTargetTest::OnKey(int key) {
    if (key == KEY_LEFT || key == KEY_RIGHT)
        StepType(key == KEY_LEFT ? 1 : -1);
    else if (key == KEY_UP || key == KEY_DOWN)
        StepLevel(key == KEY_UP ? 1 : -1);
    else
        return CTestWithOptions::OnKey(key);
    Refresh();
    return true;
}

int CTargetTest::NearestLevel(double decimalAcuity) const {
    return m_Controller->DefaultAcuityChart().NearestLevel(decimalAcuity);
}

void CTargetTest::StepLevel(int step) {
    const int level = NearestLevel(m_Acuity) + step;
    if (step > 0 ? level > NearestLevel(m_LargestTarget) : level < NearestLevel(kSmallestTarget))
        m_Controller->BeepAtLimit();
    else
        m_Acuity = m_Controller->DefaultAcuityChart().Level(level).Size;
}

void CTargetTest::FillLevelItem(int first, int last) {
    const CAcuityChart& chart = m_Controller->DefaultAcuityChart();
    const LEVEL_FORMAT format = m_Controller->LevelFormat();
    const int shown = NearestLevel(m_Acuity);
    last = std::min(last, chart.LastLevel());
    // The settings or the keys may have left the usual levels: then the one on show is offered too.
    m_LevelItem.ClearValues();
    if (shown < first)
        AddLevel(m_LevelItem, chart, format, shown);
    for (int level = first; level <= last; ++level)
        AddLevel(m_LevelItem, chart, format, level);
    if (shown > last && shown >= first)
        AddLevel(m_LevelItem, chart, format, shown);
    m_LevelItem.SelectById(shown);
}

void CTargetTest::ApplyLevelItem() {
    m_Acuity = m_Controller->DefaultAcuityChart().Level(m_LevelItem.SelectedId()).Size;
}

CTargetTest::PLACES CTargetTest::DisplayPlaces(int size) const {
    const int width = Truncate(m_Display->PixelAspect() * size);
    const int gap = width / 7;
    const int left = (m_Display->Width() - 2 * width - gap) / 2;
    return {(m_Display->Width() - width) / 2, left, left + width + gap,
            size + (m_Display->Height() - size) / 2};
}

int CTargetTest::TerminalTargetSize() const {
    const platform::Rect& content = m_Controller->ContentRect();
    return Truncate(0.8 * std::min(content.Width() / 2, content.Height()));
}

CTargetTest::PLACES CTargetTest::TerminalPlaces() const {
    const platform::Rect& content = m_Controller->ContentRect();
    const int size = TerminalTargetSize();
    const int pitch = Truncate(1.2 * size);
    const int room = content.Width() - size;
    return {room / 2, (room - pitch) / 2, (room + pitch) / 2,
            content.top + (content.Height() - size) / 2 + size};
}

}  // namespace vft
