#pragma once

#include "engine/controller.h"
#include "engine/menu_lists.h"
#include "terminal/translator.h"

namespace vft {

using Telepad::TextAlign;
using Telepad::Translate;

/// A test with an options menu. A change in it reaches the patient display at once in immediate mode, and
/// otherwise when the menu closes.
class CTestWithOptions : public CTest {
public:
    /// The title is translated here.
    CTestWithOptions(CController& controller, std::wstring_view menuTitle)
        : CTest(controller), m_OptionsMenu(Translate(menuTitle)) {}

    /// Takes KEY_OPTIONS.
    bool OnKey(int key) override;
    void OnMenuItemChanged(Telepad::CMenuItem& item) override;

protected:
    /// Sets the menu's items from the test's values.
    virtual void UpdateMenuValues() = 0;
    /// Takes over what the practitioner has changed.
    virtual void ApplyMenuItem(const Telepad::CMenuItem& item) = 0;
    /// Shows the test's values on the patient display.
    virtual void Refresh() { m_Display->Update(true); }

    void AddMenuItems(std::initializer_list<Telepad::CMenuItem*> items);
    void ShowOptionsMenu();
    void ToggleOptionsMenu();

    Telepad::CMenu m_OptionsMenu;
};

}  // namespace vft
