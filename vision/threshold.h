#pragma once

#include "engine/named_choice.h"
#include "numerics/posterior.h"
#include "vision/host_timer.h"
#include "vision/test_with_options.h"

namespace vft {

/// The adaptive procedure. One random letter at a time is shown at the present estimate of the patient's
/// threshold; the practitioner answers "Yes" (Right) or "No" (Left), until the estimate is narrow enough.
class CThresholdTest : public CTestWithOptions {
public:
    void Activate() override;
    void Deactivate() override;
    void Draw() override;
    bool OnKey(int key) override;

protected:
    /// `higherIsHarder`: a larger value of the posterior's variable is a letter that is harder to see.
    CThresholdTest(CController& controller, std::wstring_view menuTitle, nmk::CBayseanPdf posterior,
                   bool higherIsHarder, double stimulus);

    virtual void OnStart() {}
    /// The value to show next, given the estimate.
    virtual double ChooseStimulus(double estimate) { return estimate; }
    virtual void OnNotSeen() {}
    /// The display has no stimulus that could narrow the estimate any further.
    [[nodiscard]] virtual bool IsAtLimitOfDisplay() const { return false; }
    /// The result, given the last estimate.
    virtual double Finish(double estimate) { return estimate; }
    [[nodiscard]] virtual bool IsTimed() const = 0;
    [[nodiscard]] virtual double LetterAcuity() const = 0;
    [[nodiscard]] virtual double LetterContrast() const = 0;

    /// These two serve the items that both tests have.
    void UpdateMenuValues() override;
    void ApplyMenuItem(const Telepad::CMenuItem& item) override;
    void ReadExposureTime(osl::CXmlIStream& reader);

    /// The threshold lies between these two with a probability of 98 %.
    [[nodiscard]] double LowerBound() const { return m_Posterior.Quantile(0.01); }
    [[nodiscard]] double UpperBound() const { return m_Posterior.Quantile(0.99); }

    struct ROW {
        /// Translated when it is drawn.
        std::wstring_view Label;
        std::wstring Value;
    };
    /// The terminal's screen: the letter, the rows below it `rowHeight` apart, and the question.
    void DrawStatus(std::wstring_view title, int rowHeight, std::initializer_list<ROW> rows);

    /// Of the letter on show; when the test has finished, its result.
    double m_Stimulus;
    bool m_LetterShown = false;
    COptotypeChoice m_Optotype{FirstOptotype()};
    /// Milliseconds.
    int m_ExposureTime = 500;
    bool m_IBars = false;

    COptotypeItem m_OptotypeItem{L"Optotype"};
    CListItem m_ExposureTimeItem{L"Exposure Time (ms)"};
    TEnumItem<bool> m_IBarsItem{L"I-Bars"};
    Telepad::CTextMenuItem m_StartItem{Translate(L"Start Test")};

private:
    enum class State { Idle, Running, Finished };

    /// The menu's; the settings file may ask for more. Each of the menu's exposures holds back the work that
    /// can wait to its end.
    static constexpr int kLongestExposureMs = 2000;
    static_assert(std::chrono::milliseconds(kLongestExposureMs) <= platform::kLongestWait);

    void StartTest();
    void OnAnswer(bool seen);
    void NextTrial();
    void EndTest();
    void HideLetter();
    void DrawFooter();

    nmk::CBayseanPdf m_Posterior;
    const bool m_HigherIsHarder;
    State m_State = State::Idle;
    /// 0 before the first trial.
    wchar_t m_Letter = 0;
    /// Another set may be chosen while the letter is on show, and its font would not have it.
    CFont* m_LetterFont = m_Optotype->Font;
    /// Top and bottom of a band of the display that holds all of the letter and its bars.
    std::pair<int, int> m_LetterRows;
    CHostTimer m_ExposureTimer{[this] { HideLetter(); }, CHostTimer::Work::Waits};
};

}  // namespace vft
