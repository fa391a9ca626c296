// The keys and menus that work in every test.

#include "engine/errors.h"
#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using testing::ElementsAre;

class Controller : public Rig {
protected:
    Controller() {
        desktop->monitors = {{0, 0, 800, 600}};
        Start();
    }

    void Program(int key, std::wstring_view action) {
        Press({KEY_PROGRAM, key});
        Choose(action);
    }
};

TEST_F(Controller, KeysLeadToTheirTestsAndRememberTheirCycles) {
    const std::pair<int, TEST_TYPE> steps[] = {
        {KEY_XCYL, TT_XCYL},
        {KEY_FOG, TT_FOG},
        {KEY_FIXATION, TT_FIXATION},
        {Shifted(KEY_LEVEL_4), TT_CHART},
        {Shifted(KEY_LEVEL_1), TT_CONTRAST},
        {Shifted(KEY_LEVEL_2), TT_GRATINGS},
        {Shifted(KEY_LEVEL_3), TT_STAIRCASE},
        {Shifted(KEY_LEVEL_5), TT_STAIRCASE},
        {KEY_BINOCULAR, TT_WORTH_FOUR},
        {KEY_BINOCULAR, TT_BINOCULAR_ACUITY},
        {KEY_BINOCULAR, TT_BINOCULAR},
        {KEY_DUOCHROME, TT_DUOC},
        {KEY_DUOCHROME, TT_DUOC_ACUITY},
        {KEY_LEVEL_4, TT_ACUITY},
        {KEY_BINOCULAR, TT_BINOCULAR},
        {KEY_DUOCHROME, TT_DUOC_ACUITY},
    };
    for (const auto& [key, test] : steps) {
        Press(key);
        EXPECT_EQ(tester->ActiveTest(), test) << "key " << key;
    }
}

TEST_F(Controller, MainMenuOffersEveryTestButTheCalibrationScreens) {
    Press(KEY_MENU);
    EXPECT_EQ(MenuLabels().size(), 14U);
    Choose(L"Worth Four");
    EXPECT_EQ(tester->ActiveTest(), TT_WORTH_FOUR);
    EXPECT_EQ(MenuTitle(), L"");
}

TEST_F(Controller, BlankingShowsOnBothScreensUntilEnter) {
    const platform::Canvas chart = Picture();
    const platform::Canvas status = terminal->shown;
    Press(KEY_BLANK);
    EXPECT_TRUE(InkBounds(Picture(), platform::kBlack).Empty());
    EXPECT_FALSE(SamePicture(terminal->shown, status));
    Press({KEY_UP, KEY_DOWN});
    EXPECT_TRUE(InkBounds(Picture(), platform::kBlack).Empty());
    Press(KEY_ENTER);
    EXPECT_TRUE(SamePicture(Picture(), chart));
    EXPECT_TRUE(SamePicture(terminal->shown, status));
}

TEST_F(Controller, TerminalSpeaksEveryNotation) {
    const std::pair<const wchar_t*, const wchar_t*> notations[] = {
        {L"Logmar", L"0.3"}, {L"Imperial", L"20 / 40"}, {L"Decimal", L"0.50"}, {L"Metric", L"6 / 12"}};
    for (const auto& [name, level] : notations) {
        SetGlobalOption(L"Acuity Format", name);
        EXPECT_TRUE(TerminalShows(level)) << name;
    }
}

TEST_F(Controller, GlobalOptionsSuitTheDeviceAndReachIt) {
    SetGlobalOption(L"Power Off Delay", L"After  5 mins");
    EXPECT_EQ(terminal->powerOffMinutes, 5);

    tester->OpenDevice();
    tester->SetDeviceType(TD_WINDOWS_EMULATOR);
    EXPECT_TRUE(terminal->open) << "the same type keeps its device";
    tester->SetDeviceType(TD_SMART_PHONE);
    EXPECT_FALSE(terminal->open);
    EXPECT_EQ(terminal->powerOffMinutes, 5);
    Press(KEY_MENU);
    Choose(L"Global Options");
    EXPECT_THAT(MenuLabels(),
                ElementsAre(L"Option Mode", L"Acuity Format", L"I-Bars Distance",
                            L"Save Current Settings as Startup", L"Restore Default Startup Settings"));
}

TEST_F(Controller, FunctionKeysStoreRecallAndClearTheirSlots) {
    SetGlobalOption(L"Acuity Format", L"Decimal");
    Press({KEY_XCYL, KEY_LEFT, KEY_LEFT, KEY_PROGRAM, Shifted(KEY_F2)});
    EXPECT_EQ(MenuTitle(), L"Program F5 Button");
    Choose(L"Save current Test settings");
    Press(KEY_LEVEL_6);
    Program(KEY_F1, L"Save Settings for ALL Tests");

    Start();
    Press(Shifted(KEY_F2));
    EXPECT_TRUE(TerminalShows(L"Hexagon"));
    EXPECT_EQ(tester->LevelFormat(), LF_METRIC) << "that slot holds one test only";
    Press(KEY_F1);
    EXPECT_TRUE(TerminalShows(L"0.25"));

    Program(Shifted(KEY_F2), L"Clear Function Key Settings");
    Press(Shifted(KEY_F2));
    EXPECT_EQ(tester->ActiveTest(), TT_ACUITY);
}

TEST_F(Controller, KeyThatEndsProgrammingReachesNoTest) {
    const platform::Canvas chart = Picture();
    Press({KEY_PROGRAM, KEY_UP});
    EXPECT_TRUE(SamePicture(Picture(), chart));
    Press(KEY_F1);
    EXPECT_EQ(MenuTitle(), L"");
}

TEST_F(Controller, StartupSettingsAreSavedAndRestored) {
    const auto chooseGlobal = [&](std::wstring_view action) {
        Press(KEY_MENU);
        Choose(L"Global Options");
        Choose(action);
        EXPECT_EQ(MenuTitle(), L"");
    };
    Press(KEY_FOG);
    chooseGlobal(L"Save Current Settings as Startup");
    Start();
    EXPECT_EQ(tester->ActiveTest(), TT_FOG);
    chooseGlobal(L"Restore Default Startup Settings");
    Start();
    EXPECT_EQ(tester->ActiveTest(), TT_ACUITY);
}

TEST_F(Controller, FailedMenuActionBeepsAndLeavesTheMenuOpen) {
    std::filesystem::create_directories(files.SlotFile("F3") / "in the way");
    Program(KEY_F3, L"Save Settings for ALL Tests");
    EXPECT_THAT(TakeTones(), ElementsAre(kLimitTone));
    EXPECT_TRUE(TerminalShows(L"Program F3 Button"));
}

TEST_F(Controller, CorruptSlotEndsNothing) {
    WriteFile(files.SlotFile("F1"), "<QZ715UserSettings><Version>5</Vers");
    Press({KEY_F1, KEY_FOG});
    EXPECT_TRUE(TerminalShows(L"Fogging"));
}

TEST_F(Controller, UnknownTestOrDeviceFromTheHostChangesNothing) {
    EXPECT_THROW(tester->SetActiveTest(static_cast<TEST_TYPE>(15)), invalid_setting_error);
    EXPECT_THROW(tester->SetDeviceType(static_cast<TELEPAD_DEVICE>(3)), invalid_setting_error);
    EXPECT_EQ(tester->DeviceType(), TD_WINDOWS_EMULATOR);
    Press(KEY_UP);
    EXPECT_TRUE(TerminalShows(L"6 / 15"));
}

}  // namespace
}  // namespace vft
