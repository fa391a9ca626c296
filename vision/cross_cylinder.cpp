#include "vision/cross_cylinder.h"

#include "vision/drawing.h"

namespace vft {
namespace {

/// By XCYL_TYPE.
constexpr wchar_t kGlyphs[] = {L'X', L'X', L'H', L'P'};
constexpr double kCrossEnlargement = 3.3;
constexpr int kFirstMenuLevel = 12;
constexpr int kLastMenuLevel = 15;

}  // namespace

CXCylTest::CXCylTest(CController& controller) : CTargetTest(controller, L"Cross Cylinder Options", 0.04) {
    AddMenuItems({&m_TypeItem, &m_LevelItem});
}

bool CXCylTest::OnKey(int key) {
    // The controller's own action for this key paints.
    if (key == KEY_XCYL)
        StepType(-1);
    return CTargetTest::OnKey(key);
}

void CXCylTest::DrawTargets(platform::Canvas& target, const PLACES& places, const CFont::STYLE& style) const {
    CFont& font = GetDefaultFont();
    font.Style = style;
    for (const int x :
         m_Type == XT_CIRCLES ? std::vector{places.Left, places.Right} : std::vector{places.Single})
        font.DrawChar(target, kGlyphs[m_Type], x, places.Baseline);
}

void CXCylTest::Draw() {
    m_Display->ClearToBackColor();
    const int size =
        Truncate((m_Type == XT_CROSS ? kCrossEnlargement : 1) * m_Display->OptotypeSize(m_Acuity));
    DrawTargets(m_Display->DC(), DisplayPlaces(size),
                DisplayStyle(*m_Display, size, m_Display->ForeColor(), m_Display->BackColor()));
}

void CXCylTest::UpdateTerminal() {
    CController& terminal = *m_Controller;
    DrawHeading(terminal, L"Cross Cylinder");
    DrawLeftRightLabel(terminal, 0, XCylTypeName(m_Type));
    DrawTargets(terminal.ScreenDC(), TerminalPlaces(), TerminalStyle(terminal, TerminalTargetSize()));
}

void CXCylTest::UpdateMenuValues() {
    m_TypeItem.SetValue(m_Type);
    FillLevelItem(kFirstMenuLevel, kLastMenuLevel);
}

void CXCylTest::ApplyMenuItem(const Telepad::CMenuItem& item) {
    if (&item == &m_LevelItem)
        ApplyLevelItem();
    else
        m_Type = m_TypeItem.Value();
}

void CXCylTest::WriteSettings(osl::CXmlOStream& writer) const {
    WriteValueElement(writer, "XCylType", m_Type);
    writer.WriteElement("Acuity", m_Acuity);
}

void CXCylTest::ReadSettings(osl::CXmlIStream& reader, int /*version*/) {
    ReadChoice(reader, "XCylType", m_Type);
    ReadAcuity(reader, m_Acuity);
}

}  // namespace vft
