#pragma once

// The list items that the controller's and the tests' menus are made of.

#include "engine/acuity_chart.h"
#include "engine/numbers.h"
#include "engine/optotype.h"
#include "engine/setting_enums.h"
#include "terminal/menu_item.h"

namespace vft {

/// An item whose label is translated. It wraps around only if told to.
class CListItem : public Telepad::CListMenuItem {
public:
    explicit CListItem(std::wstring_view label, bool wrap = false)
        : CListMenuItem(Telepad::Translate(label), wrap) {}
};

inline constexpr bool kWrap = true;

/// Offers the labels of an enum, or "On" and "Off" for a bool.
template <typename Enum>
class TEnumItem : public CListItem {
public:
    explicit TEnumItem(std::wstring_view label) : CListItem(label, kWrap) {
        for (const auto& member : EnumTable<Enum>::kMembers)
            AddValue(EnumLabel(member.Value), static_cast<int>(member.Value));
    }

    void SetValue(Enum value) { SelectById(static_cast<int>(value)); }
    [[nodiscard]] Enum Value() const { return static_cast<Enum>(SelectedId()); }
};

// These two replace the item's values by all names; an id is the position in the registry's list.
void FillOptotypeList(Telepad::CListMenuItem& item);
void FillChartList(Telepad::CListMenuItem& item);

/// Offers the optotype sets or the charts that are defined when it is made.
template <typename Definition, auto GetAll, auto Fill>
class TDefinitionItem : public CListItem {
public:
    explicit TDefinitionItem(std::wstring_view label) : CListItem(label, kWrap) { Fill(*this); }

    void SetValue(const Definition* value) {
        Select(static_cast<int>(std::ranges::find(m_Definitions, value) - m_Definitions.begin()));
    }
    [[nodiscard]] const Definition* Value() const { return m_Definitions[SelectedIndex()]; }

private:
    std::vector<const Definition*> m_Definitions = GetAll();
};

using COptotypeItem = TDefinitionItem<COptotype, GetOptotypes, FillOptotypeList>;
using CChartItem = TDefinitionItem<CAcuityChart, GetAcuityCharts, FillChartList>;

/// Appends 10 to 100 per cent; an id is the percentage.
void FillContrastList(Telepad::CListMenuItem& item);

class CContrastItem : public CListItem {
public:
    explicit CContrastItem(std::wstring_view label) : CListItem(label) { FillContrastList(*this); }

    void SetValue(double contrast) { SelectById(Round(contrast * 100)); }
    [[nodiscard]] double Value() const { return SelectedId() / 100.0; }
};

/// Appends the level of the chart, with its index as the id.
void AddLevel(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format, int level);
// These replace the item's values by levels of the chart.
void FillLevelRange(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format, int first,
                    int last);
void FillLevelListUpTo(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format,
                       int last);
void FillLevelList(Telepad::CListMenuItem& item, const CAcuityChart& chart, LEVEL_FORMAT format);

}  // namespace vft
