#pragma once

#include "vision/media_list.h"

namespace vft {

/// The practice's own charts. A video plays once, with sound; choosing it again pauses or resumes it.
class CChartTest final : public TMediaTest<MEDIA_FILE> {
public:
    explicit CChartTest(CController& controller)
        : TMediaTest(controller, {.Title = L"Charts", .List = "UserCharts", .Entry = "Chart"}) {}

    [[nodiscard]] TEST_TYPE Type() const override { return TT_CHART; }
    void Activate() override;
    bool OnKey(int key) override;
    void OnMenuItemChanged(Telepad::CMenuItem& item) override;

private:
    void Show(const CHART& chart) override;
};

}  // namespace vft
