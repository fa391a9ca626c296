// The controller's own three menus, and the routing of menu events.

#include "engine/controller.h"
#include "platform/report.h"
#include "platform/unicode.h"
#include "terminal/format.h"

namespace vft {
namespace {

using Telepad::Translate;

/// The main menu's other ids are test types.
constexpr int kGlobalOptionsId = -1;

enum PROGRAM_ACTION { PA_SAVE_ACTIVE_TEST, PA_SAVE_ALL_TESTS, PA_CLEAR };

}  // namespace

void CController::BuildMenus() {
    m_ProgramMenu.AddText(Translate(L"Save current Test settings"), PA_SAVE_ACTIVE_TEST);
    m_ProgramMenu.AddText(Translate(L"Save Settings for ALL Tests"), PA_SAVE_ALL_TESTS);
    m_ProgramMenu.AddText(Translate(L"Clear Function Key Settings"), PA_CLEAR);

    m_MainMenu.AddText(Translate(L"Global Options"), kGlobalOptionsId);
    for (const auto& test : EnumTable<TEST_TYPE>::kMembers) {
        if (!IsCalibrationScreen(test.Value))
            m_MainMenu.AddText(TestTypeName(test.Value), test.Value);
    }
}

void CController::OnMenuSelectionChanged(Telepad::CMenu& menu) {
    m_ActiveTest->OnMenuSelectionChanged(menu);
}

void CController::OnMenuItemChanged(Telepad::CMenuItem& item) {
    const bool done = platform::RunReporting("a menu action", [&] {
        if (Menu() == &m_MainMenu)
            OnMainMenuItem();
        else if (Menu() == &m_GlobalOptionsMenu)
            OnOptionsMenuItem(item);
        else if (Menu() == &m_ProgramMenu)
            OnProgramMenuItem();
        else
            m_ActiveTest->OnMenuItemChanged(item);
    });
    if (!done)
        BeepAtLimit();
}

void CController::ToggleMainMenu() {
    SetMenu(Menu() == &m_MainMenu ? nullptr : &m_MainMenu);
}

void CController::OnMainMenuItem() {
    if (m_MainMenu.SelectedId() == kGlobalOptionsId)
        ShowGlobalOptions();
    else
        SetActiveTest(static_cast<TEST_TYPE>(m_MainMenu.SelectedId()));
}

void CController::ShowGlobalOptions() {
    m_GlobalOptionsMenu.Fill(m_Options, *m_Device);
    SetMenu(&m_GlobalOptionsMenu);
}

void CController::OnOptionsMenuItem(const Telepad::CMenuItem& item) {
    if (m_GlobalOptionsMenu.IsSaveStartup(item)) {
        SaveUserSettings(kCurrentSlot, false);
        SetMenu(nullptr);
    } else if (m_GlobalOptionsMenu.IsRestoreStartup(item)) {
        DeleteCurrentUserSettings();
        // A loaded slot has closed this menu already, and its test may have opened its own.
        if (!LoadUserSettings(kDefaultSlot, false))
            SetMenu(nullptr);
    } else {
        ApplyGlobalOptions();
    }
}

void CController::ApplyGlobalOptions() {
    m_Options = m_GlobalOptionsMenu.Options();
    SendOptionsToDevice();
    if (ImmediateMode())
        m_Display.Update(true);
}

void CController::ToggleProgramMode() {
    m_ProgramMode = !m_ProgramMode;
    if (Menu() == &m_ProgramMenu)
        SetMenu(nullptr);
}

void CController::ProgramFunctionKey(int key) {
    const std::string_view name = FunctionKeyName(key);
    if (name.empty())
        return;
    m_ProgrammedKey = key;
    m_ProgramMenu.SetTitle(Telepad::Format(L"Program %s Button", platform::ToWide(name)));
    SetMenu(&m_ProgramMenu);
}

void CController::OnProgramMenuItem() {
    const std::string_view slot = FunctionKeyName(m_ProgrammedKey);
    if (m_ProgramMenu.SelectedId() == PA_CLEAR)
        DeleteUserSettings(slot);
    else
        SaveUserSettings(slot, m_ProgramMenu.SelectedId() == PA_SAVE_ACTIVE_TEST);
    SetMenu(nullptr);
}

}  // namespace vft
