// The settings files, from start-up to shut-down.

#include <sys/resource.h>

#include <csignal>

#include "engine/errors.h"
#include "engine/folders.h"
#include "rig/rig.h"

namespace vft {
namespace {

using namespace support;
using testing::HasSubstr;
using testing::ThrowsMessage;

class Settings : public Rig {
protected:
    Settings() { desktop->monitors = {{0, 0, 800, 600}}; }
};

TEST_F(Settings, FirstStartCopiesTheFactorySlotAndShowsTheChart) {
    SetElement(files.Default(), "ActiveTest", "TT_FOG");
    SetElement(files.Default(), "LevelFormat", "LF_IMPERIAL");
    Start();
    EXPECT_TRUE(TerminalShows(L"20 / 40"));
    EXPECT_EQ(GetElement(files.SlotFile("Current"), "LevelFormat"), "LF_IMPERIAL");
    EXPECT_EQ(std::filesystem::current_path(), files.Common().parent_path());
}

TEST_F(Settings, CalibrationIsSavedAtShutDownInTheFilesOwnForm) {
    SetElement(files.Common(), "DeviceNumber", "00ab 12cd");
    Start();
    tester->Display().SetViewingDistance(4.25);
    tester->Display().SetStereoBackColor(0xFF);
    tester->Display().SaveCalibratedDimensions();
    Start();
    EXPECT_EQ(tester->Display().ViewingDistance(), 4.25);
    EXPECT_FALSE(tester->Display().RequiresCalibration());

    EXPECT_TRUE(ReadFile(files.Common()).starts_with("\xFF\xFE<"));
    const std::string text = ReadSettingsText(files.Common());
    EXPECT_THAT(text, HasSubstr("<QZ715CommonSettings version=\"4\">\r\n\t<MeasurementSystem>MS_METRIC<"));
    EXPECT_THAT(text, HasSubstr("\t<Display version=\"4\">\r\n\t\t<ViewingDistance>4.250000e+00<"));
    EXPECT_THAT(text, HasSubstr("<StereoBackColor>0xff<"));
    EXPECT_THAT(text, HasSubstr("<DeviceNumber>00AB 12CD<"));
}

TEST_F(Settings, EveryDistanceThatIsTakenIsReadBackAtTheNextStart) {
    for (const double metres : {1e-310, 1e300, 0.3}) {
        Start();
        tester->Display().SetViewingDistance(metres);
        Start();
        EXPECT_EQ(tester->Display().ViewingDistance(), metres);
    }
}

TEST_F(Settings, ANumberForATestIsTheWholeText) {
    for (const auto& [text, test] : {std::pair{"5", TT_BINOCULAR}, {"5abc", TT_ACUITY}, {"TT_FOG", TT_FOG}}) {
        Start(TT_CHART);
        tester->SaveUserSettings("Current", false);
        SetElement(files.SlotFile("Current"), "ActiveTest", text);
        Start();
        EXPECT_EQ(tester->ActiveTest(), test) << text;
    }
}

TEST_F(Settings, FullDiskRaisesAndLeavesTheOldFileWhole) {
    Start();
    const std::string before = ReadFile(files.Common());
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit full{1000, limit.rlim_max};
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    EXPECT_THAT([&] { tester->SaveCommonSettings(); },
                ThrowsMessage<osl::io_error>("XML Stream Write Error"));
    Stop();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(ReadFile(files.Common()), before);
}

TEST_F(Settings, OldestCommonFileMeansTheHandheld) {
    WriteFile(files.Common(), R"(<QZ715CommonSettings><MeasurementSystem>MS_IMPERIAL</MeasurementSystem>
        <DeviceNumber/><DeviceName/><DefaultAcuityChart>Snellen</DefaultAcuityChart>
        <Display><ViewingDistance>3</ViewingDistance><HorizontalResolution>3000</HorizontalResolution>
        <VerticalResolution>3000</VerticalResolution><Mirror>1</Mirror><Monitor>0</Monitor>
        <HideOnStartup>false</HideOnStartup></Display>
        <TestSettings><TestType>5</TestType><RightWorthColor>0xff</RightWorthColor></TestSettings>
        </QZ715CommonSettings>)");
    Start();
    EXPECT_EQ(tester->DeviceType(), TD_QZ715);
    EXPECT_EQ(tester->DevicePort(), "27027");
    EXPECT_EQ(tester->DefaultAcuityChart().Name, L"Snellen");
    EXPECT_TRUE(tester->Display().Mirror());
}

TEST_F(Settings, UnknownNamesFallBackAndLoseNothing) {
    Start();
    Stop();
    SetElement(files.Common(), "DefaultAcuityChart", "Символ");
    SetElement(files.Common(), "TestType", "TT_OF_THE_FUTURE");
    SetElement(files.SlotFile("Current"), "ActiveTest", "15");
    SetElement(files.SlotFile("Current"), "BinocularTest", "TT_OF_THE_FUTURE");
    SetElement(files.SlotFile("Current"), "TestType", "-1");
    SetElement(files.SlotFile("Current"), "FogType", "FT_L");
    Start();
    EXPECT_EQ(tester->ActiveTest(), TT_ACUITY);
    EXPECT_EQ(tester->DefaultAcuityChart().Name, L"LogMAR");
    Press(KEY_BINOCULAR);
    EXPECT_EQ(tester->ActiveTest(), TT_WORTH_FOUR);
    Press(KEY_FOG);
    EXPECT_TRUE(TerminalShows(L"Fogging L"));
    Stop();
    EXPECT_EQ(GetElement(files.Common(), "DefaultAcuityChart"), "Символ");
}

TEST_F(Settings, SlotOfALaterReleaseGivesWayToTheFactorySlot) {
    Start(TT_FOG);
    tester->SaveUserSettings("Current", false);
    SetElement(files.SlotFile("Current"), "Version", "6");
    Start();
    EXPECT_EQ(tester->ActiveTest(), TT_ACUITY);
}

TEST_F(Settings, CalibrationScreenIsNeverTheFirstTest) {
    Start(TT_STEREO_CALIBRATION);
    tester->SaveUserSettings("Current", false);
    EXPECT_EQ(GetElement(files.SlotFile("Current"), "ActiveTest"), "TT_ACUITY");
}

TEST_F(Settings, SecondTesterListsEachDefinitionOnce) {
    Start();
    Start();
    Press(KEY_OPTIONS);
    EXPECT_THAT(MenuValues(L"Chart Type"), testing::ElementsAre(L"LogMAR", L"Snellen"));
}

TEST_F(Settings, UnusableFileFailsTheStartWithItsReasonAndIsLeftAlone) {
    const struct {
        std::filesystem::path file;
        const char *element, *content, *message;
    } cases[] = {
        {files.Common(), "ViewingDistance", "0", "ViewingDistance must be"},
        {files.Common(), "HorizontalResolution", "inf", "HorizontalResolution must be"},
        {files.Common(), "VerticalResolution", "wide", "VerticalResolution must be"},
        {files.Common(), "DeviceType", "7", "unknown DeviceType 7"},
        {files.Common(), "StereoType", "ST_FOO", "Expecting STEREO_TYPE, got: ST_FOO"},
        {files.System(), "Optotypes", "", "no optotype set"},
        {files.System(), "Preset", "", "\"Sloan\" has no preset line"},
        {files.System(), "AcuityCharts", "", "no acuity chart"},
        {files.System(), "Levels", "", "\"LogMAR\" has no level"},
        {files.System(), "LinesPerScreen", "-1", "LinesPerScreen must be"},
        {files.System(), "Font", "Missing.ttf", "font_error"},
    };
    for (const auto& [file, element, content, message] : cases) {
        const std::string original = ReadFile(file);
        SetElement(file, element, content);
        const std::string common = ReadFile(files.Common());
        EXPECT_THAT([&] { Start(); }, ThrowsMessage<std::exception>(HasSubstr(message)));
        EXPECT_EQ(ReadFile(files.Common()), common);
        EXPECT_TRUE(desktop->windows.empty());
        WriteFile(file, original);
    }

    std::filesystem::remove(files.Default());
    EXPECT_THAT([&] { Start(); }, ThrowsMessage<file_open_error>("DefaultUserSettings.xml"));
    Replace(files.Common(), "QZ715CommonSettings version=\"4\"", "QZ715CommonSettings version=\"5\"");
    EXPECT_THROW(Start(), invalid_version_error);
}

TEST_F(Settings, MachineFolderIsMadeWhenItIsMissing) {
    setenv("XDG_CONFIG_DIRS", (files.AppFile("machine").string() + ":/elsewhere").c_str(), 1);
    SetMachineSettingsDirectory();
    EXPECT_EQ(std::filesystem::current_path(), files.AppFile("machine/Talvern/QZ71K"));
}

}  // namespace
}  // namespace vft
