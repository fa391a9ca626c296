#include "engine/acuity_chart.h"

#include <fmt/core.h>

#include <cmath>

#include "engine/errors.h"
#include "engine/named_enum.h"
#include "engine/numbers.h"
#include "engine/registry.h"
#include "platform/unicode.h"

namespace vft {
namespace {

using Registry = TRegistry<CAcuityChart>;

constexpr int kMaxCount = 1000;

int ReadCount(osl::CXmlIStream& reader, std::string_view name, int least) {
    int count = 0;
    reader.ReadElement(name, count);
    if (count < least || count > kMaxCount)
        throw invalid_setting_error(
            fmt::format("{} must be from {} to {}, not {}", name, least, kMaxCount, count));
    return count;
}

CAcuityChart::LEVEL ReadLevel(osl::CXmlIStream& reader) {
    CAcuityChart::LEVEL level;
    reader.ReadElement("Size", level.Size);
    RequirePositive(level.Size, "Size");
    // A line of no letters is shown with one.
    level.NumLetters = ReadCount(reader, "NumLetters", 0);
    ReadValueElement(reader, "StandardStep", level.StandardStep);
    reader.ReadElement("HorizontalSpacing", level.HorizontalSpacing);
    reader.ReadElement("VerticalSpacing", level.VerticalSpacing);
    return level;
}

}  // namespace

CAcuityChart::CAcuityChart(osl::CXmlIStream& reader) {
    reader.ReadElement("Name", Name);
    LinesPerScreen = ReadCount(reader, "LinesPerScreen", 1);
    ReadList(reader, "Levels", "Level", [&] { m_Levels.push_back(ReadLevel(reader)); });
    if (m_Levels.empty())
        throw invalid_setting_error("the acuity chart \"" + platform::ToUtf8(Name) + "\" has no level");
}

const CAcuityChart::LEVEL& CAcuityChart::Level(int index) const {
    if (index < 0 || index > LastLevel())
        throw std::out_of_range("invalid vector<T> subscript");
    return m_Levels[index];
}

int CAcuityChart::MaxNumLetters() const {
    return std::ranges::max(m_Levels, {}, &LEVEL::NumLetters).NumLetters;
}

int CAcuityChart::NearestLevel(double decimalAcuity) const {
    const auto distance = [&](const LEVEL& level) { return std::abs(level.Size - decimalAcuity); };
    return static_cast<int>(std::ranges::min_element(m_Levels, {}, distance) - m_Levels.begin());
}

void LoadAcuityCharts(osl::CXmlIStream& reader) {
    std::vector<CAcuityChart> charts;
    ReadList(reader, "AcuityCharts", "Chart", [&] { charts.emplace_back(reader); });
    if (charts.empty())
        throw invalid_setting_error("the system settings define no acuity chart");
    Registry::Instance().Replace(std::move(charts));
}

const std::vector<const CAcuityChart*>& GetAcuityCharts() {
    return Registry::Instance().List();
}

const CAcuityChart* FirstAcuityChart() {
    return GetAcuityCharts().at(0);
}

const CAcuityChart* FindAcuityChart(std::wstring_view name) {
    return Registry::Instance().Find(name);
}

}  // namespace vft
