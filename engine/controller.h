#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/display.h"
#include "engine/global_options.h"
#include "engine/named_choice.h"
#include "engine/test.h"
#include "terminal/remote_device.h"
#include "terminal/terminal.h"

namespace vft {

using TEST_LIST = std::vector<std::unique_ptr<CTest>>;

/// What the controller is built from; it knows no particular test or device.
struct COMPONENTS {
    std::shared_ptr<platform::Desktop> Desktop;
    /// Must include a TT_ACUITY test that is a CAcuitySelector.
    std::function<TEST_LIST(CController&)> CreateTests;
    /// Given a valid type and the "DeviceName" setting.
    std::function<std::unique_ptr<Telepad::CDevice>(TELEPAD_DEVICE, const std::string&)> CreateDevice;
};

/// "F1" to "F6", which also names the key's settings slot; empty for any other key.
std::string_view FunctionKeyName(int key);

/// The tester's core: the terminal that owns the device, the patient display and the tests, routes keys and
/// menu events between them, and keeps the settings files. It belongs to the host's thread.
class CController final : public Telepad::CTerminal {
public:
    /// Starts from the settings files. Afterwards a test is active and a device is attached, but not open.
    explicit CController(COMPONENTS components);
    /// Saves the common settings; a failure is reported on the standard error stream.
    ~CController() override;

    // Tests (controller.cpp)

    /// Null for a type that has no test.
    [[nodiscard]] CTest* GetTest(TEST_TYPE type) const;
    [[nodiscard]] TEST_TYPE ActiveTest() const { return m_ActiveTest ? m_ActiveTest->Type() : TT_ACUITY; }
    /// Closes the open menu. Throws invalid_setting_error, changing nothing, for a type that has no test.
    void SetActiveTest(TEST_TYPE type);
    /// Starts the active test afresh, so that changed settings take effect.
    void UpdateActiveTest();

    [[nodiscard]] CDisplay& Display() { return m_Display; }
    /// The first chart when the settings name an unknown one.
    [[nodiscard]] const CAcuityChart& DefaultAcuityChart() const { return *m_DefaultAcuityChart; }
    [[nodiscard]] LEVEL_FORMAT LevelFormat() const { return m_Options.LevelFormat; }
    void SetLevelFormat(LEVEL_FORMAT format) { m_Options.LevelFormat = format; }
    [[nodiscard]] double IBarsGap() const { return m_Options.IBarsGap; }
    [[nodiscard]] bool ImmediateMode() const { return m_Options.ImmediateMode; }
    /// Only kept for the host.
    [[nodiscard]] MEASUREMENT_SYSTEM MeasurementSystem() const { return m_MeasurementSystem; }
    void SetMeasurementSystem(MEASUREMENT_SYSTEM system) { m_MeasurementSystem = system; }
    /// The calibration square, in pixels.
    static constexpr int GetCalibrationPanelWidth() { return 500; }
    static constexpr int GetCalibrationPanelHeight() { return 500; }

    // The terminal device (controller.cpp). A new number or port takes effect at the next OpenDevice.

    [[nodiscard]] TELEPAD_DEVICE DeviceType() const { return m_DeviceType; }
    /// Replaces the device by a closed one of that type. Throws invalid_setting_error for an unknown type.
    void SetDeviceType(TELEPAD_DEVICE type);
    void OpenDevice() override;
    /// Connects to this handheld without storing its number. Does nothing for other devices.
    void TestOpenDevice(const std::string& number);
    [[nodiscard]] bool IsValidDevice() const { return true; }
    std::list<ubt::CDeviceNumber> GetDeviceNumbers();

    [[nodiscard]] const std::string& DeviceNumber() const { return m_DeviceNumber; }
    void SetDeviceNumber(const std::string& number) { m_DeviceNumber = number; }
    [[nodiscard]] const std::string& DevicePort() const { return m_DevicePort; }
    void SetDevicePort(const std::string& port) { m_DevicePort = port; }
    [[nodiscard]] const std::string& BluetoothFriendlyName() const { return m_BluetoothFriendlyName; }
    void SetBluetoothFriendlyName(const std::string& name) { m_BluetoothFriendlyName = name; }

    // Settings files (controller_settings.cpp). A save that fails throws and leaves the old file whole.

    void SaveCommonSettings() const;
    /// Reads a slot and activates its test. Returns false for a slot that is too new, or that is missing
    /// from the user's folder; one missing from the application's folder throws file_open_error.
    bool LoadUserSettings(std::string_view slot, bool fromApplicationFolder);
    void SaveUserSettings(std::string_view slot, bool activeTestOnly) const;
    void DeleteUserSettings(std::string_view slot) const;
    void DeleteCurrentUserSettings() const { DeleteUserSettings(kCurrentSlot); }
    /// Of the slot read last.
    [[nodiscard]] int UserSettingsVersion() const { return m_UserSettingsVersion; }

    // The terminal's events and screen (controller_keys.cpp, controller_menus.cpp)

    /// Any key also shows a hidden display.
    void OnKeyPress(int key) override;
    void OnMenuSelectionChanged(Telepad::CMenu& menu) override;
    /// An action that fails beeps, leaves its menu open and is reported on the standard error stream.
    void OnMenuItemChanged(Telepad::CMenuItem& item) override;
    void DrawTitle(std::wstring_view text) override;

private:
    static constexpr std::string_view kCurrentSlot = "Current";
    static constexpr std::string_view kDefaultSlot = "Default";

    void CreateDevice();
    void DestroyDevice();
    void SendOptionsToDevice();
    void DrawBody() override;
    void CreateResources() override;

    void LoadSystemSettings();
    void LoadCommonSettings();
    TEST_TYPE ReadUserSettings(osl::CXmlIStream& reader);
    std::optional<TEST_TYPE> ReadTestType(osl::CXmlIStream& reader, std::string_view element) const;
    void ReadTestSections(osl::CXmlIStream& reader, void (CTest::*read)(osl::CXmlIStream&, int), int version);
    void WriteTestSections(osl::CXmlOStream& writer, void (CTest::*write)(osl::CXmlOStream&) const) const;

    void OnKey(int key) override;
    void OnGlobalKey(int key);
    void OnEnter();
    void ShowAcuityLevel(double decimalAcuity);
    void NextBinocularTest();
    void ToggleDuochromeTest();
    void RecallFunctionKey(int key);

    void BuildMenus();
    void ToggleMainMenu();
    void OnMainMenuItem();
    void ShowGlobalOptions();
    void OnOptionsMenuItem(const Telepad::CMenuItem& item);
    void ApplyGlobalOptions();
    void ToggleProgramMode();
    void ProgramFunctionKey(int key);
    void OnProgramMenuItem();

    COMPONENTS m_Components;

    MEASUREMENT_SYSTEM m_MeasurementSystem = MS_METRIC;
    TELEPAD_DEVICE m_DeviceType = TD_SMART_PHONE;
    std::string m_DevicePort = "27027";
    std::string m_DeviceNumber;
    std::string m_DeviceName;
    std::string m_BluetoothFriendlyName;
    CChartChoice m_DefaultAcuityChart;

    GLOBAL_OPTIONS m_Options;
    /// Where the binocular and the duochrome key lead from any other test.
    TEST_TYPE m_BinocularTest = TT_WORTH_FOUR;
    TEST_TYPE m_DuochromeTest = TT_DUOC;
    int m_UserSettingsVersion = 0;

    Telepad::CMenu m_MainMenu{Telepad::Translate(L"Main Menu")};
    Telepad::CMenu m_ProgramMenu{Telepad::Translate(L"Program Fx Key")};
    CGlobalOptionsMenu m_GlobalOptionsMenu;
    bool m_ProgramMode = false;
    int m_ProgrammedKey = 0;
    osl::CBitmap m_BlankIcon;

    // In this order: the device, which sends events to the other two, goes first, then the display, which
    // paints a test.
    std::map<TEST_TYPE, std::unique_ptr<CTest>> m_Tests;
    CTest* m_ActiveTest = nullptr;
    CDisplay m_Display;
    std::unique_ptr<Telepad::CDevice> m_OwnDevice;
};

}  // namespace vft
