#include "vision/contrast.h"

#include "engine/colors.h"
#include "engine/notation.h"
#include "terminal/format.h"
#include "vision/test_settings.h"

namespace vft {
namespace {

constexpr int kCatchPeriod = 5;
constexpr int kCatchJitter = 1;
constexpr double kCatchContrastBoost = 0.2;

}  // namespace

void CContrastTest::CCatchTrials::Reset() {
    m_TrialsToGo = kCatchPeriod - kCatchJitter + RandomBelow(2 * kCatchJitter + 1);
}

bool CContrastTest::CCatchTrials::Tick() {
    if (--m_TrialsToGo > 0)
        return false;
    Reset();
    return true;
}

CContrastTest::CContrastTest(CController& controller)
    : CThresholdTest(controller, L"Contrast Test Options", nmk::CBayseanPdf(0.0, 1.0, 1500),
                     /*higherIsHarder=*/false, 1.0) {
    AddMenuItems({&m_OptotypeItem, &m_LevelItem, &m_ExposureTimeItem, &m_IBarsItem, &m_StartItem});
    m_OptionsMenu.Select(4);
}

void CContrastTest::OnStart() {
    m_CatchTrials.Reset();
    m_CatchCount = 0;
    m_FalseNegatives = 0;
}

double CContrastTest::ChooseStimulus(double estimate) {
    m_CatchTrial = m_CatchTrials.Tick();
    if (!m_CatchTrial)
        return QuantizeContrast(estimate);
    ++m_CatchCount;
    return QuantizeContrast(std::min(estimate + kCatchContrastBoost, 1.0));
}

void CContrastTest::OnNotSeen() {
    if (m_CatchTrial)
        ++m_FalseNegatives;
}

// The three faintest greys lie further apart than the spread at which the test otherwise ends.
bool CContrastTest::IsAtLimitOfDisplay() const {
    const int darkest = ContrastToGreyLevel(UpperBound());
    return darkest >= ContrastToGreyLevel(0) - 2 && ContrastToGreyLevel(LowerBound()) - darkest <= 1;
}

// A patient who sees the faintest grey is reported with it, not with a letter that equals its background.
double CContrastTest::Finish(double estimate) {
    m_LetterShown = false;
    m_CatchTrial = false;
    return std::max(QuantizeContrast(estimate), FaintestContrast());
}

void CContrastTest::UpdateTerminal() {
    DrawStatus(L"Contrast Test", 18,
               {{L"Contrast:", FormatNumber(m_Stimulus * 100, m_CatchTrial ? L"%.1f (FN)" : L"%.1f")},
                {L"False Negs:", Telepad::Format(L"%d/%d", m_FalseNegatives, m_CatchCount)},
                {L"1% Level:", FormatNumber(LowerBound() * 100, L"%.1f")},
                {L"99% Level:", FormatNumber(UpperBound() * 100, L"%.1f")}});
}

void CContrastTest::UpdateMenuValues() {
    CThresholdTest::UpdateMenuValues();
    const CAcuityChart& chart = m_Controller->DefaultAcuityChart();
    FillLevelList(m_LevelItem, chart, m_Controller->LevelFormat());
    m_LevelItem.SelectById(chart.NearestLevel(m_Acuity));
}

void CContrastTest::ApplyMenuItem(const Telepad::CMenuItem& item) {
    if (&item != &m_StartItem)
        m_Acuity = m_Controller->DefaultAcuityChart().Level(m_LevelItem.SelectedId()).Size;
    CThresholdTest::ApplyMenuItem(item);
}

void CContrastTest::WriteSettings(osl::CXmlOStream& writer) const {
    m_Optotype.Write(writer, "Optotype");
    writer.WriteElement("Acuity", m_Acuity);
    writer.WriteElement("ExposureTime", m_ExposureTime);
    WriteValueElement(writer, "IBars", m_IBars);
}

void CContrastTest::ReadSettings(osl::CXmlIStream& reader, int /*version*/) {
    m_Optotype.Read(reader, "Optotype");
    ReadAcuity(reader, m_Acuity);
    ReadExposureTime(reader);
    ReadChoice(reader, "IBars", m_IBars);
}

}  // namespace vft
