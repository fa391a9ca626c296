// The tests' sections of the user settings.

#include "platform/unicode.h"
#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;

struct Option {
    TEST_TYPE test;
    const wchar_t* label;
    const wchar_t* value;
    const char* element;
    const char* stored;
};

constexpr Option kOptions[] = {
    {TT_ACUITY, L"Chart Type", L"Snellen", "Chart", "Snellen"},
    {TT_ACUITY, L"Optotype", L"Tumbling E", "Optotype", "Tumbling E"},
    {TT_ACUITY, L"Acuity Mode", L"Columnar Equal", "Mode", "AM_COLUMNAR_EQUAL"},
    {TT_ACUITY, L"Contrast", L"55", "Contrast", "5.500000e-01"},
    {TT_ACUITY, L"I-Bars", L"Off", "IBars", "false"},
    {TT_XCYL, L"Type", L"Hexagon", "XCylType", "XT_HEXAGON"},
    {TT_XCYL, L"Acuity Level", L"6 / 60", "Acuity", "1.000000e-01"},
    {TT_DUOC, L"Type", L"Letters", "Duotype", "DT_LETTERS"},
    {TT_DUOC_ACUITY, L"Acuity Level", L"6 / 24", "Acuity", "2.500000e-01"},
    {TT_FOG, L"Type", L"Fogging L", "FogType", "FT_L"},
    {TT_FOG, L"Display Offset", L"90.0°", "DisplayOffset", "90"},
    {TT_BINOCULAR, L"Type", L"Vertical Disparity", "BinocularType", "BT_VERT_DISPARITY"},
    {TT_GRATINGS, L"Grating Type", L"Sine Wave", "GratingType", "GT_SINE"},
    {TT_GRATINGS, L"Direction", L"Right", "Direction", "GD_RIGHT"},
    {TT_GRATINGS, L"Grating Angle", L"20.0°", "Angle", "2.000000e+01"},
    {TT_CONTRAST, L"Exposure Time (ms)", L"200", "ExposureTime", "200"},
    {TT_CONTRAST, L"Acuity Level", L"6 / 24", "Acuity", "2.500000e-01"},
    {TT_STAIRCASE, L"Timed Exposure", L"On", "TimedExposure", "true"},
    {TT_STAIRCASE, L"Optotype", L"Landolt C", "Optotype", "Landolt C"},
    {TT_STAIRCASE, L"I-Bars", L"On", "IBars", "true"},
};

class TestSettings : public Rig {
protected:
    TestSettings() { desktop->monitors = {{0, 0, 800, 600}}; }

    void OpenOptions(TEST_TYPE test) {
        tester->SetActiveTest(test);
        if (!tester->Menu())
            Press(KEY_OPTIONS);
    }

    std::wstring ValueOf(std::wstring_view label) {
        const auto labels = MenuLabels();
        const auto* item =
            tester->Menu()->ItemAt(static_cast<int>(std::ranges::find(labels, label) - labels.begin()));
        return *dynamic_cast<const Telepad::CListMenuItem&>(*item).SelectedText();
    }
};

TEST_F(TestSettings, EveryOptionIsStoredByNameAndBackAfterARestart) {
    Start();
    for (const Option& option : kOptions) {
        OpenOptions(option.test);
        Choose(option.label, option.value);
    }
    tester->SaveUserSettings("Current", false);
    Start();
    for (const Option& option : kOptions) {
        const std::string section = "<TestType>" + std::string(FindMember(option.test)->StoredName) + "<";
        EXPECT_EQ(GetElement(files.SlotFile("Current"), option.element, section), option.stored);
        OpenOptions(option.test);
        EXPECT_EQ(ValueOf(option.label), option.value);
    }
}

TEST_F(TestSettings, ChartOrOptotypeThatIsNotDefinedIsShownAsTheFirstAndSavedAsItWas) {
    const struct {
        TEST_TYPE test;
        const char* element;
        const wchar_t* label;
        const wchar_t* first;
        const wchar_t* chosen;
    } cases[] = {
        {TT_ACUITY, "Chart", L"Chart Type", L"LogMAR", L"Snellen"},
        {TT_ACUITY, "Optotype", L"Optotype", L"Sloan", L"Tumbling E"},
        {TT_STAIRCASE, "Optotype", L"Optotype", L"Sloan", L"Landolt C"},
        {TT_CONTRAST, "Optotype", L"Optotype", L"Sloan", L"Tumbling E"},
    };
    const auto section = [](TEST_TYPE test) {
        return "<TestType>" + std::string(FindMember(test)->StoredName) + "<";
    };
    const auto stored = [&](TEST_TYPE test, const char* element) {
        tester->SaveUserSettings("Current", false);
        return GetElement(files.SlotFile("Current"), element, section(test));
    };
    Start();
    for (const auto& [test, element, label, first, chosen] : cases)
        SetElement(files.SlotFile("Current"), element, "Our own", section(test));
    Start();
    for (const auto& [test, element, label, first, chosen] : cases) {
        OpenOptions(test);
        EXPECT_EQ(ValueOf(label), first) << element;
        // Changing another option chooses no other chart or optotype.
        Choose(L"I-Bars", L"On");
        EXPECT_EQ(stored(test, element), "Our own") << element;
    }
    for (const auto& [test, element, label, first, chosen] : cases) {
        OpenOptions(test);
        Choose(label, chosen);
        EXPECT_EQ(platform::ToWide(stored(test, element)), chosen) << element;
    }
}

TEST_F(TestSettings, ValuesOutsideTheirRangeLeaveEveryTestAsItWas) {
    const auto pictures = [&] {
        std::vector<platform::Canvas> shown;
        for (const TEST_TYPE test : {TT_ACUITY, TT_XCYL, TT_DUOC, TT_FOG, TT_BINOCULAR, TT_GRATINGS}) {
            tester->SetActiveTest(test);
            shown.push_back(Picture());
        }
        return shown;
    };
    Start();
    const auto expected = pictures();
    for (const char* number : {"99", "-2147483648"}) {
        for (const char* element :
             {"Mode", "XCylType", "Duotype", "FogType", "BinocularType", "GratingType", "Direction"})
            SetElement(files.SlotFile("Current"), element, number);
        SetElement(files.SlotFile("Current"), "Acuity", "0");
        Start();
        EXPECT_TRUE(std::ranges::equal(pictures(), expected, SamePicture)) << number;
    }
}

TEST_F(TestSettings, OlderFilesAreReadWithoutWhatTheyDidNotHave) {
    SetElement(files.Default(), "Version", "2");
    Replace(files.Default(), "<BinocularTest>TT_WORTH_FOUR</BinocularTest>", "");
    Replace(files.Default(), "<DuochromeTest>TT_DUOC</DuochromeTest>", "");
    SetElement(files.Default(), "BinocularType", "BT_OF_ANOTHER_AGE");
    SetElement(files.Default(), "ExposureTime", "100", "TT_STAIRCASE");
    SetElement(files.Default(), "DisplayOffset", "90");
    SetElement(files.Default(), "FogType", "FT_V");
    Start();
    OpenOptions(TT_STAIRCASE);
    EXPECT_EQ(ValueOf(L"Exposure Time (ms)"), L"500");
    OpenOptions(TT_FOG);
    EXPECT_EQ(ValueOf(L"Display Offset"), L"0.0°");
    EXPECT_EQ(ValueOf(L"Type"), L"Fogging V");
}

}  // namespace
}  // namespace vft
