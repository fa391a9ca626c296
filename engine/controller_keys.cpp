// The keys that work in every test.

#include "engine/controller.h"

namespace vft {
namespace {

constexpr std::pair<int, TEST_TYPE> kTestKeys[] = {
    {KEY_FIXATION, TT_FIXATION},
    {KEY_XCYL, TT_XCYL},
    {KEY_ACUITY, TT_ACUITY},
    {KEY_FOG, TT_FOG},
    {Shifted(KEY_LEVEL_1), TT_CONTRAST},
    {Shifted(KEY_LEVEL_2), TT_GRATINGS},
    {Shifted(KEY_LEVEL_3), TT_STAIRCASE},
    {Shifted(KEY_LEVEL_4), TT_CHART},
};

constexpr std::pair<int, double> kAcuityKeys[] = {
    {KEY_LEVEL_1, 0.158}, {KEY_LEVEL_2, 0.125}, {KEY_LEVEL_3, 0.1},
    {KEY_LEVEL_4, 1.0},   {KEY_LEVEL_5, 0.5},   {KEY_LEVEL_6, 0.25},
};

constexpr std::pair<int, std::string_view> kFunctionKeys[] = {
    {KEY_F1, "F1"},          {KEY_F2, "F2"},          {KEY_F3, "F3"},
    {Shifted(KEY_F1), "F4"}, {Shifted(KEY_F2), "F5"}, {Shifted(KEY_F3), "F6"},
};

constexpr std::pair<TEST_TYPE, TEST_TYPE> kNextBinocularTest[] = {
    {TT_BINOCULAR, TT_WORTH_FOUR}, {TT_WORTH_FOUR, TT_BINOCULAR_ACUITY}, {TT_BINOCULAR_ACUITY, TT_BINOCULAR}};

constexpr std::pair<TEST_TYPE, TEST_TYPE> kNextDuochromeTest[] = {{TT_DUOC, TT_DUOC_ACUITY},
                                                                  {TT_DUOC_ACUITY, TT_DUOC}};

template <typename Key, typename Value, std::size_t Count>
std::optional<Value> LookUp(const std::pair<Key, Value> (&table)[Count], Key key) {
    const auto* found = std::ranges::find(table, key, &std::pair<Key, Value>::first);
    return found == std::end(table) ? std::nullopt : std::optional(found->second);
}

}  // namespace

std::string_view FunctionKeyName(int key) {
    return LookUp(kFunctionKeys, key).value_or("");
}

void CController::OnKeyPress(int key) {
    CTerminal::OnKeyPress(key);
    m_Display.SetHidden(false);
}

void CController::OnKey(int key) {
    try {
        if (std::exchange(m_ProgramMode, false))
            ProgramFunctionKey(key);
        else if (m_ActiveTest->OnKey(key))
            OnGlobalKey(key);
    } catch (...) {
        // There is nobody to raise it to. The redraw that follows shows how far the key got.
    }
}

void CController::OnGlobalKey(int key) {
    if (const auto test = LookUp(kTestKeys, key))
        return SetActiveTest(*test);
    if (const auto acuity = LookUp(kAcuityKeys, key))
        return ShowAcuityLevel(*acuity);
    if (!FunctionKeyName(key).empty())
        return RecallFunctionKey(key);

    switch (key) {
    case KEY_ENTER:
        return OnEnter();
    case KEY_PROGRAM:
        return ToggleProgramMode();
    case KEY_BLANK:
        return m_Display.SetBlank(!m_Display.Blank());
    case KEY_MENU:
        return ToggleMainMenu();
    case KEY_BINOCULAR:
        return NextBinocularTest();
    case KEY_DUOCHROME:
        return ToggleDuochromeTest();
    default:
        return;
    }
}

void CController::OnEnter() {
    SetMenu(nullptr);
    // Drawn first: unblanking must not flash the picture from before a deferred change.
    m_Display.Update(true);
    if (m_Display.Blank())
        m_Display.SetBlank(false);
}

void CController::ShowAcuityLevel(double decimalAcuity) {
    dynamic_cast<CAcuitySelector&>(*m_Tests.at(TT_ACUITY)).SetAcuity(decimalAcuity);
    if (ActiveTest() != TT_ACUITY)
        SetActiveTest(TT_ACUITY);
}

void CController::NextBinocularTest() {
    m_BinocularTest = LookUp(kNextBinocularTest, ActiveTest()).value_or(m_BinocularTest);
    SetActiveTest(m_BinocularTest);
}

void CController::ToggleDuochromeTest() {
    m_DuochromeTest = LookUp(kNextDuochromeTest, ActiveTest()).value_or(m_DuochromeTest);
    SetActiveTest(m_DuochromeTest);
}

void CController::RecallFunctionKey(int key) {
    if (!LoadUserSettings(FunctionKeyName(key), false))
        LoadUserSettings(kDefaultSlot, false);
}

}  // namespace vft
