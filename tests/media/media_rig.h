#pragma once

#include "rig/rig.h"
#include "vision/fixation.h"
#include "vision/user_charts.h"

namespace support {

inline constexpr platform::Color kRed = platform::Rgb(255, 0, 0);
inline constexpr platform::Color kGreen = platform::Rgb(0, 255, 0);
inline constexpr platform::Color kBlue = platform::Rgb(0, 0, 255);

class MediaRig : public Rig {
protected:
    vft::CChartTest& Charts() { return dynamic_cast<vft::CChartTest&>(*tester->GetTest(vft::TT_CHART)); }
    vft::CFixationTest& Fixation() {
        return dynamic_cast<vft::CFixationTest&>(*tester->GetTest(vft::TT_FIXATION));
    }

    /// Starts one of the two tests on these files, each listed under its own name.
    void StartWith(vft::TEST_TYPE test, std::initializer_list<std::wstring> names) {
        std::vector<vft::CChartTest::CHART> charts;
        std::vector<vft::CFixationTest::CHART> targets;
        for (const std::wstring& name : names) {
            charts.push_back({name, name});
            targets.push_back({{name, name}, false});
        }
        Start(vft::TT_ACUITY);
        Charts().SetCharts(charts);
        Fixation().SetCharts(targets);
        tester->SetActiveTest(test);
    }

    /// The part of the patient's screen that is not black.
    platform::Rect Lit() { return InkBounds(Picture(), platform::kBlack); }

    /// Whether the patient sees this message and nothing else.
    bool ShowsMessage(const std::wstring& text) {
        platform::Canvas expected(Picture().Width(), Picture().Height(), 24);
        platform::TextFont(24, platform::FontWeight::Bold)
            .Draw(expected, text, {expected.Width() / 2, expected.Height() / 2},
                  platform::TextAlign::TopCentre, platform::kWhite, platform::kBlack);
        return SamePicture(Picture(), expected);
    }
};

}  // namespace support
