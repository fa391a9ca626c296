#pragma once

#include "vision/threshold.h"

namespace vft {

/// Finds the smallest letter that the patient identifies. Its variable is log10 of the decimal acuity.
class CStaircaseTest final : public CThresholdTest {
public:
    explicit CStaircaseTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_STAIRCASE; }
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void UpdateTerminal() override;

private:
    [[nodiscard]] bool IsTimed() const override { return m_TimedExposure; }
    [[nodiscard]] double LetterAcuity() const override;
    [[nodiscard]] double LetterContrast() const override { return m_Contrast; }
    void UpdateMenuValues() override;
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;

    double m_Contrast = 1.0;
    bool m_TimedExposure = false;
    CContrastItem m_ContrastItem{L"Contrast"};
    TEnumItem<bool> m_TimedExposureItem{L"Timed Exposure"};
};

}  // namespace vft
