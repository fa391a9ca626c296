#pragma once

#include "vision/test_settings.h"
#include "vision/test_with_options.h"

namespace vft {

/// A test that shows glyphs of the target font, of one of several types, at the size of a level of the
/// default chart. Left and Right change the type, Up and Down the size.
class CTargetTest : public CTestWithOptions {
public:
    bool OnKey(int key) override;

protected:
    /// The keys stay between the levels nearest kSmallestTarget and `largestTarget`, both decimal acuities.
    CTargetTest(CController& controller, std::wstring_view menuTitle, double largestTarget)
        : CTestWithOptions(controller, menuTitle), m_LargestTarget(largestTarget) {}

    static constexpr double kSmallestTarget = 0.125;

    virtual void StepType(int step) = 0;
    [[nodiscard]] int NearestLevel(double decimalAcuity) const;
    /// Offers these levels, as far as the chart has them, and in any case the one on show.
    void FillLevelItem(int first, int last);
    void ApplyLevelItem();

    /// The pen positions of one target, or of two side by side, and the baseline that they share.
    struct PLACES {
        int Single;
        int Left;
        int Right;
        int Baseline;
    };
    /// For targets of that height in the middle of the patient display.
    [[nodiscard]] PLACES DisplayPlaces(int size) const;
    [[nodiscard]] int TerminalTargetSize() const;
    [[nodiscard]] PLACES TerminalPlaces() const;

    const double m_LargestTarget;
    double m_Acuity = kSmallestTarget;
    CListItem m_LevelItem{L"Acuity Level"};

private:
    void StepLevel(int step);
};

}  // namespace vft
