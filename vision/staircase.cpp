#include "vision/staircase.h"

#include <cmath>

#include "engine/notation.h"
#include "vision/test_settings.h"

namespace vft {

CStaircaseTest::CStaircaseTest(CController& controller)
    : CThresholdTest(controller, L"Staircase Test Options", nmk::CBayseanPdf(-1.3, 0.3, 500),
                     /*higherIsHarder=*/true, std::log10(0.125)) {
    AddMenuItems({&m_OptotypeItem, &m_ContrastItem, &m_TimedExposureItem, &m_ExposureTimeItem, &m_IBarsItem,
                  &m_StartItem});
    m_OptionsMenu.Select(2);
}

double CStaircaseTest::LetterAcuity() const {
    return LogMARToDecimal(-m_Stimulus);
}

void CStaircaseTest::UpdateTerminal() {
    const auto level = [this](double logLevel) {
        return FormatLogMARLevel(-logLevel, m_Controller->LevelFormat());
    };
    DrawStatus(L"Staircase Test", 20,
               {{L"Acuity:", level(m_Stimulus)},
                {L"1% Level:", level(LowerBound())},
                {L"99% Level:", level(UpperBound())}});
}

void CStaircaseTest::UpdateMenuValues() {
    CThresholdTest::UpdateMenuValues();
    m_ContrastItem.SetValue(m_Contrast);
    m_TimedExposureItem.SetValue(m_TimedExposure);
}

void CStaircaseTest::ApplyMenuItem(const Telepad::CMenuItem& item) {
    if (&item != &m_StartItem) {
        m_Contrast = m_ContrastItem.Value();
        m_TimedExposure = m_TimedExposureItem.Value();
    }
    CThresholdTest::ApplyMenuItem(item);
}

void CStaircaseTest::WriteSettings(osl::CXmlOStream& writer) const {
    m_Optotype.Write(writer, "Optotype");
    writer.WriteElement("Contrast", m_Contrast);
    WriteValueElement(writer, "IBars", m_IBars);
    writer.WriteElement("ExposureTime", m_ExposureTime);
    WriteValueElement(writer, "TimedExposure", m_TimedExposure);
}

void CStaircaseTest::ReadSettings(osl::CXmlIStream& reader, int version) {
    m_Optotype.Read(reader, "Optotype");
    reader.ReadElement("Contrast", m_Contrast, kOptional);
    ReadChoice(reader, "IBars", m_IBars);
    if (version > 2) {
        ReadExposureTime(reader);
        ReadChoice(reader, "TimedExposure", m_TimedExposure);
    }
}

}  // namespace vft
