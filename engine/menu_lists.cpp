#include "engine/menu_lists.h"

#include "engine/notation.h"

namespace vft {
namespace {

void FillNames(Telepad::CListMenuItem& item, const auto& definitions) {
    item.ClearValues();
    for (const auto* definition : definitions)
        item.AddValue(definition->Name, item.Count());
}

}  // namespace

void FillOptotypeList(Telepad::CListMenuItem& item) {
    FillNames(item, GetOptotypes());
}

void FillChartList(Telepad::CListMenuItem& item) {
    FillNames(item, GetAcuityCharts());
}

void FillContrastList(Telepad::CListMenuItem& item) {
    for (int percent = 10; percent <= 100; percent += 5)
        item.AddValue(FormatNumber(percent, L"%.0f"), percent);
}

void AddLevel(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format, int level) {
    item.AddValue(FormatLevel(chart.Level(level).Size, format), level);
}

void FillLevelRange(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format, int first,
                    int last) {
    item.ClearValues();
    for (int level = first; level <= last; ++level)
        AddLevel(item, chart, format, level);
}

void FillLevelListUpTo(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format,
                       int last) {
    FillLevelRange(item, chart, format, 0, last);
}

void FillLevelList(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format) {
    FillLevelListUpTo(item, chart, format, chart.LastLevel());
}

}  // namespace vft
