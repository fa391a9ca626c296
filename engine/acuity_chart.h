#pragma once

#include <string>
#include <vector>

#include "foundation/xml_reader.h"

namespace vft {

/// A named ladder of letter sizes. A higher index is a larger letter.
class CAcuityChart {
public:
    struct LEVEL {
        /// Decimal acuity.
        double Size = 0;
        int NumLetters = 0;
        /// The decreasing layouts step from one of these to the next.
        bool StandardStep = false;
        /// The letter pitch and the gap below the line, each as the decimal acuity of a letter of that
        /// size. 0 or less leaves it to the font.
        double HorizontalSpacing = 0;
        double VerticalSpacing = 0;
    };

    /// Reads the children of a "Chart" element. Throws invalid_setting_error for one that cannot be shown.
    explicit CAcuityChart(osl::CXmlIStream& reader);

    /// Throws std::out_of_range.
    [[nodiscard]] const LEVEL& Level(int index) const;
    [[nodiscard]] int LastLevel() const { return static_cast<int>(m_Levels.size()) - 1; }
    [[nodiscard]] int MaxNumLetters() const;
    /// A tie goes to the lower index.
    [[nodiscard]] int NearestLevel(double decimalAcuity) const;

    std::wstring Name;
    int LinesPerScreen = 0;

private:
    std::vector<LEVEL> m_Levels;
};

/// Throws invalid_setting_error when there is no chart, and then leaves the known ones as they are.
void LoadAcuityCharts(osl::CXmlIStream& reader);
const std::vector<const CAcuityChart*>& GetAcuityCharts();
const CAcuityChart* FirstAcuityChart();
/// Null when no chart has that name.
const CAcuityChart* FindAcuityChart(std::wstring_view name);

}  // namespace vft
