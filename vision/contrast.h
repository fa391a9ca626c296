#pragma once

#include "vision/threshold.h"

namespace vft {

/// Finds the faintest letter of one size that the patient identifies. Its variable is the contrast.
///
/// About every fifth letter is a catch trial, well above the estimate: missing it counts as a false negative.
class CContrastTest final : public CThresholdTest {
public:
    explicit CContrastTest(CController& controller);

    [[nodiscard]] TEST_TYPE Type() const override { return TT_CONTRAST; }
    void WriteSettings(osl::CXmlOStream& writer) const override;
    void ReadSettings(osl::CXmlIStream& reader, int version) override;
    void UpdateTerminal() override;

private:
    /// Says when the next catch trial is due.
    class CCatchTrials {
    public:
        void Reset();
        /// Counts a trial; true when it is to be a catch trial.
        bool Tick();

    private:
        int m_TrialsToGo = 0;
    };

    void OnStart() override;
    double ChooseStimulus(double estimate) override;
    void OnNotSeen() override;
    [[nodiscard]] bool IsAtLimitOfDisplay() const override;
    double Finish(double estimate) override;
    [[nodiscard]] bool IsTimed() const override { return true; }
    [[nodiscard]] double LetterAcuity() const override { return m_Acuity; }
    [[nodiscard]] double LetterContrast() const override { return m_Stimulus; }
    void UpdateMenuValues() override;
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;

    double m_Acuity = 0.5;
    CCatchTrials m_CatchTrials;
    bool m_CatchTrial = false;
    int m_CatchCount = 0;
    int m_FalseNegatives = 0;
    CListItem m_LevelItem{L"Acuity Level"};
};

}  // namespace vft
