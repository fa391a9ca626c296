#include "vision/test_with_options.h"

namespace vft {

bool CTestWithOptions::OnKey(int key) {
    if (key == KEY_OPTIONS)
        ToggleOptionsMenu();
    // These lead to menus of the controller's, after which the terminal would name what is not on show.
    if ((key == KEY_MENU || key == KEY_PROGRAM) && m_Controller->Menu() == &m_OptionsMenu)
        Refresh();
    return true;
}

void CTestWithOptions::OnMenuItemChanged(Telepad::CMenuItem& item) {
    ApplyMenuItem(item);
    if (m_Controller->ImmediateMode())
        Refresh();
}

void CTestWithOptions::AddMenuItems(std::initializer_list<Telepad::CMenuItem*> items) {
    for (Telepad::CMenuItem* item : items)
        m_OptionsMenu.AddItem(*item);
}

void CTestWithOptions::ShowOptionsMenu() {
    UpdateMenuValues();
    m_Controller->SetMenu(&m_OptionsMenu);
}

void CTestWithOptions::ToggleOptionsMenu() {
    if (m_Controller->Menu() != &m_OptionsMenu)
        return ShowOptionsMenu();
    // The picture first: the terminal's screen echoes it.
    Refresh();
    m_Controller->SetMenu(nullptr);
}

}  // namespace vft
