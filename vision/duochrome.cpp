#include "vision/duochrome.h"

#include "vision/drawing.h"

namespace vft {

CDuochromeTest::CDuochromeTest(CController& controller)
    : CTargetTest(controller, L"Duo-Chrome Options", 0.063) {
    AddMenuItems({&m_TypeItem, &m_LevelItem});
}

void CDuochromeTest::DrawPanels(platform::Canvas& target, const PLACES& places, CFont::STYLE style,
                                platform::Color left, platform::Color right) const {
    CFont& font = GetDefaultFont();
    font.Style = style;
    font.Style.ForeColor = left;
    font.DrawChar(target, m_Type == DT_CIRCLES ? L'C' : L'L', places.Left, places.Baseline);
    font.Style.ForeColor = right;
    font.DrawChar(target, m_Type == DT_CIRCLES ? L'C' : L'R', places.Right, places.Baseline);
}

void CDuochromeTest::Draw() {
    m_Display->Clear(platform::kBlack);
    const int size = m_Display->OptotypeSize(m_Acuity);
    DrawPanels(m_Display->DC(), DisplayPlaces(size),
               DisplayStyle(*m_Display, size, m_LeftColor, platform::kBlack), m_LeftColor, m_RightColor);
}

void CDuochromeTest::UpdateTerminal() {
    CController& terminal = *m_Controller;
    DrawHeading(terminal, L"Duo-Chrome");
    DrawLeftRightLabel(terminal, 0, DuotypeName(m_Type));
    PLACES places = TerminalPlaces();
    places.Baseline -= 3;
    DrawPanels(terminal.ScreenDC(), places, TerminalStyle(terminal, TerminalTargetSize()),
               TerminalInk(terminal, m_LeftColor), TerminalInk(terminal, m_RightColor));
}

void CDuochromeTest::UpdateMenuValues() {
    m_TypeItem.SetValue(m_Type);
    FillLevelItem(NearestLevel(kSmallestTarget), NearestLevel(m_LargestTarget));
}

void CDuochromeTest::ApplyMenuItem(const Telepad::CMenuItem& item) {
    if (&item == &m_TypeItem)
        m_Type = m_TypeItem.Value();
    else
        ApplyLevelItem();
}

void CDuochromeTest::WriteSettings(osl::CXmlOStream& writer) const {
    WriteValueElement(writer, "Duotype", m_Type);
    writer.WriteElement("Acuity", m_Acuity);
}

void CDuochromeTest::ReadSettings(osl::CXmlIStream& reader, int /*version*/) {
    ReadChoice(reader, "Duotype", m_Type);
    ReadAcuity(reader, m_Acuity);
}

void CDuochromeTest::WriteCommonSettings(osl::CXmlOStream& writer) const {
    writer.WriteElement("RightColor", m_RightColor, kHexadecimal);
    writer.WriteElement("LeftColor", m_LeftColor, kHexadecimal);
}

void CDuochromeTest::ReadCommonSettings(osl::CXmlIStream& reader, int /*version*/) {
    reader.ReadElement("RightColor", m_RightColor, kHexadecimal, kOptional);
    reader.ReadElement("LeftColor", m_LeftColor, kHexadecimal, kOptional);
}

}  // namespace vft
