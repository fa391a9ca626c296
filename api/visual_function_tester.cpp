#include "qz715/visual_function_tester.h"

#include <cxxabi.h>
#include <fmt/core.h>

#include "api/components.h"
#include "foundation/resource_stream.h"
#include "links/handheld/errors.h"
#include "platform/owned.h"
#include "vision/duochrome.h"
#include "vision/fixation.h"
#include "vision/user_charts.h"

namespace Talvern::QZ715 {

class VisualFunctionTester::Core {
public:
    vft::CController Controller{vft::MakeComponents(platform::OpenDesktop())};
};

namespace {

using vft::CChartTest;
using vft::CController;
using vft::CDisplay;
using vft::CDuochromeTest;
using vft::CFixationTest;

/// Made when the library is loaded, so that Quit in a signal handler finds it there.
platform::MessageLoop& loop = platform::MessageLoop::Instance();

std::string TypeName(const std::exception& error) {
    const char* mangled = typeid(error).name();
    const platform::Owned<char, std::free> name(abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr));
    return name ? name.get() : mangled;
}

/// The error contract: no type of the library's own reaches the host.
template <typename Action>
auto Guarded(Action action) {
    try {
        return action();
    } catch (const ubt::no_dongle_error&) {
        // Only OpenDevice and TestOpenDevice meet it.
        throw NoDongleError();
    } catch (const std::exception& error) {
        throw UnmanagedError(
            fmt::format("Unmanaged Exception: {} Description: {}", TypeName(error), error.what()));
    }
}

/// Calls a member of the controller, or any function of it, under the error contract.
template <typename Core, typename Action, typename... Arguments>
auto OnController(const Core& core, Action action, const Arguments&... arguments) {
    if (!core)
        throw DisposedError();
    return Guarded([&] { return std::invoke(action, core->Controller, arguments...); });
}

template <typename Core, typename Action, typename... Arguments>
auto OnDisplay(const Core& core, Action action, const Arguments&... arguments) {
    return OnController(core, [&](CController& controller) {
        return std::invoke(action, controller.Display(), arguments...);
    });
}

template <typename Test, typename Core, typename Action, typename... Arguments>
auto OnTest(const Core& core, vft::TEST_TYPE type, Action action, const Arguments&... arguments) {
    return OnController(core, [&](CController& controller) {
        return std::invoke(action, dynamic_cast<Test&>(*controller.GetTest(type)), arguments...);
    });
}

Color ToHost(platform::Color color) {
    return {platform::Red(color), platform::Green(color), platform::Blue(color)};
}

platform::Color ToNative(Color color) {
    return platform::Rgb(color.R, color.G, color.B);
}

}  // namespace

VisualFunctionTester::VisualFunctionTester() {
    Guarded([this] {
        osl::SetResourceModule(platform::BuiltInResources());
        m_Controller = std::make_unique<Core>();
    });
}

VisualFunctionTester::~VisualFunctionTester() = default;

void VisualFunctionTester::Dispose() {
    m_Controller.reset();
}

void VisualFunctionTester::ApplySettings() {
    OnController(m_Controller, &CController::UpdateActiveTest);
    OnController(m_Controller, &CController::SaveCommonSettings);
}

double VisualFunctionTester::ViewingDistance() const {
    return OnDisplay(m_Controller, &CDisplay::ViewingDistance);
}

void VisualFunctionTester::ViewingDistance(double metres) {
    OnDisplay(m_Controller, &CDisplay::SetViewingDistance, metres);
}

double VisualFunctionTester::HorizontalResolution() const {
    return OnDisplay(m_Controller, &CDisplay::HorizontalResolution);
}

void VisualFunctionTester::HorizontalResolution(double pixelsPerMetre) {
    OnDisplay(m_Controller, &CDisplay::SetHorizontalResolution, pixelsPerMetre);
}

double VisualFunctionTester::VerticalResolution() const {
    return OnDisplay(m_Controller, &CDisplay::VerticalResolution);
}

void VisualFunctionTester::VerticalResolution(double pixelsPerMetre) {
    OnDisplay(m_Controller, &CDisplay::SetVerticalResolution, pixelsPerMetre);
}

int VisualFunctionTester::CalibrationPanelWidth() const {
    return OnController(m_Controller, [](CController&) { return CController::GetCalibrationPanelWidth(); });
}

int VisualFunctionTester::CalibrationPanelHeight() const {
    return OnController(m_Controller, [](CController&) { return CController::GetCalibrationPanelHeight(); });
}

void VisualFunctionTester::SaveCalibrationDimensions() {
    OnDisplay(m_Controller, &CDisplay::SaveCalibratedDimensions);
}

int VisualFunctionTester::CalibratedWidth() const {
    return OnDisplay(m_Controller, &CDisplay::CalibratedWidth);
}

int VisualFunctionTester::CalibratedHeight() const {
    return OnDisplay(m_Controller, &CDisplay::CalibratedHeight);
}

bool VisualFunctionTester::RequiresCalibration() const {
    return OnDisplay(m_Controller, &CDisplay::RequiresCalibration);
}

int VisualFunctionTester::Monitor() const {
    return OnDisplay(m_Controller, &CDisplay::Monitor);
}

void VisualFunctionTester::Monitor(int number) {
    OnDisplay(m_Controller, &CDisplay::SetMonitor, number);
}

bool VisualFunctionTester::MonitorValid() const {
    return OnDisplay(m_Controller, &CDisplay::MonitorValid);
}

bool VisualFunctionTester::MirrorDisplay() const {
    return OnDisplay(m_Controller, &CDisplay::Mirror);
}

void VisualFunctionTester::MirrorDisplay(bool mirror) {
    OnDisplay(m_Controller, &CDisplay::SetMirror, mirror);
}

bool VisualFunctionTester::DisplayHidden() const {
    return OnDisplay(m_Controller, &CDisplay::Hidden);
}

void VisualFunctionTester::DisplayHidden(bool hidden) {
    OnDisplay(m_Controller, &CDisplay::SetHidden, hidden);
}

bool VisualFunctionTester::HideDisplayOnStartup() const {
    return OnDisplay(m_Controller, &CDisplay::HideOnStartup);
}

void VisualFunctionTester::HideDisplayOnStartup(bool hide) {
    OnDisplay(m_Controller, &CDisplay::SetHideOnStartup, hide);
}

void VisualFunctionTester::FocusDisplay() {
    OnDisplay(m_Controller, &CDisplay::Focus);
}

QZ715::StereoType VisualFunctionTester::StereoType() const {
    return static_cast<QZ715::StereoType>(OnDisplay(m_Controller, &CDisplay::StereoType));
}

void VisualFunctionTester::StereoType(QZ715::StereoType type) {
    OnDisplay(m_Controller, &CDisplay::SetStereoType, static_cast<vft::STEREO_TYPE>(type));
}

bool VisualFunctionTester::SwapStereoEyes() const {
    return OnDisplay(m_Controller, &CDisplay::SwapStereoEyes);
}

void VisualFunctionTester::SwapStereoEyes(bool swap) {
    OnDisplay(m_Controller, &CDisplay::SetSwapStereoEyes, swap);
}

ColorChannel VisualFunctionTester::LeftAnaglyphicColor() const {
    return static_cast<ColorChannel>(OnDisplay(m_Controller, &CDisplay::LeftAnaglyphicColor));
}

void VisualFunctionTester::LeftAnaglyphicColor(ColorChannel channel) {
    OnDisplay(m_Controller, &CDisplay::SetLeftAnaglyphicColor, static_cast<vft::COLOR_CHANNEL>(channel));
}

ColorChannel VisualFunctionTester::RightAnaglyphicColor() const {
    return static_cast<ColorChannel>(OnDisplay(m_Controller, &CDisplay::RightAnaglyphicColor));
}

void VisualFunctionTester::RightAnaglyphicColor(ColorChannel channel) {
    OnDisplay(m_Controller, &CDisplay::SetRightAnaglyphicColor, static_cast<vft::COLOR_CHANNEL>(channel));
}

Color VisualFunctionTester::StereoForeColor() const {
    return ToHost(OnDisplay(m_Controller, &CDisplay::StereoForeColor));
}

void VisualFunctionTester::StereoForeColor(Color color) {
    OnDisplay(m_Controller, &CDisplay::SetStereoForeColor, ToNative(color));
}

Color VisualFunctionTester::StereoBackColor() const {
    return ToHost(OnDisplay(m_Controller, &CDisplay::StereoBackColor));
}

void VisualFunctionTester::StereoBackColor(Color color) {
    OnDisplay(m_Controller, &CDisplay::SetStereoBackColor, ToNative(color));
}

TestType VisualFunctionTester::ActiveTest() const {
    return static_cast<TestType>(OnController(m_Controller, &CController::ActiveTest));
}

void VisualFunctionTester::ActiveTest(TestType test) {
    OnController(m_Controller, &CController::SetActiveTest, static_cast<vft::TEST_TYPE>(test));
}

std::vector<FixationChart> VisualFunctionTester::FixationCharts() const {
    std::vector<FixationChart> charts;
    for (const auto& target : OnTest<CFixationTest>(m_Controller, vft::TT_FIXATION, &CFixationTest::Charts))
        charts.push_back({{target.Name, target.FileName}, target.AutoDisplay});
    return charts;
}

void VisualFunctionTester::FixationCharts(const std::vector<FixationChart>& charts) {
    std::vector<CFixationTest::CHART> targets;
    targets.reserve(charts.size());
    for (const FixationChart& chart : charts)
        targets.push_back({{chart.Name, chart.FileName}, chart.AutoDisplay});
    OnTest<CFixationTest>(m_Controller, vft::TT_FIXATION, &CFixationTest::SetCharts, targets);
}

std::vector<Chart> VisualFunctionTester::Charts() const {
    std::vector<Chart> charts;
    for (const auto& file : OnTest<CChartTest>(m_Controller, vft::TT_CHART, &CChartTest::Charts))
        charts.push_back({file.Name, file.FileName});
    return charts;
}

void VisualFunctionTester::Charts(const std::vector<Chart>& charts) {
    std::vector<CChartTest::CHART> files;
    files.reserve(charts.size());
    for (const Chart& chart : charts)
        files.push_back({chart.Name, chart.FileName});
    OnTest<CChartTest>(m_Controller, vft::TT_CHART, &CChartTest::SetCharts, files);
}

QZ715::MeasurementSystem VisualFunctionTester::MeasurementSystem() const {
    return static_cast<QZ715::MeasurementSystem>(OnController(m_Controller, &CController::MeasurementSystem));
}

void VisualFunctionTester::MeasurementSystem(QZ715::MeasurementSystem system) {
    OnController(m_Controller, &CController::SetMeasurementSystem,
                 static_cast<vft::MEASUREMENT_SYSTEM>(system));
}

Color VisualFunctionTester::DuochromeLeftColor() const {
    return ToHost(OnTest<CDuochromeTest>(m_Controller, vft::TT_DUOC, &CDuochromeTest::LeftColor));
}

void VisualFunctionTester::DuochromeLeftColor(Color color) {
    OnTest<CDuochromeTest>(m_Controller, vft::TT_DUOC, &CDuochromeTest::SetLeftColor, ToNative(color));
}

Color VisualFunctionTester::DuochromeRightColor() const {
    return ToHost(OnTest<CDuochromeTest>(m_Controller, vft::TT_DUOC, &CDuochromeTest::RightColor));
}

void VisualFunctionTester::DuochromeRightColor(Color color) {
    OnTest<CDuochromeTest>(m_Controller, vft::TT_DUOC, &CDuochromeTest::SetRightColor, ToNative(color));
}

QZ715::DeviceType VisualFunctionTester::DeviceType() const {
    return static_cast<QZ715::DeviceType>(OnController(m_Controller, &CController::DeviceType));
}

void VisualFunctionTester::DeviceType(QZ715::DeviceType type) {
    OnController(m_Controller, &CController::SetDeviceType, static_cast<vft::TELEPAD_DEVICE>(type));
}

std::string VisualFunctionTester::DeviceNumber() const {
    return OnController(m_Controller, &CController::DeviceNumber);
}

void VisualFunctionTester::DeviceNumber(const std::string& number) {
    OnController(m_Controller, &CController::SetDeviceNumber, number);
}

std::string VisualFunctionTester::PortNumber() const {
    return OnController(m_Controller, &CController::DevicePort);
}

void VisualFunctionTester::PortNumber(const std::string& port) {
    OnController(m_Controller, &CController::SetDevicePort, port);
}

std::string VisualFunctionTester::BluetoothFriendlyName() const {
    return OnController(m_Controller, &CController::BluetoothFriendlyName);
}

void VisualFunctionTester::BluetoothFriendlyName(const std::string& name) {
    OnController(m_Controller, &CController::SetBluetoothFriendlyName, name);
}

void VisualFunctionTester::OpenDevice() {
    OnController(m_Controller, &CController::OpenDevice);
}

void VisualFunctionTester::TestOpenDevice(const std::string& deviceNumber) {
    OnController(m_Controller, &CController::TestOpenDevice, deviceNumber);
}

void VisualFunctionTester::CloseDevice() {
    OnController(m_Controller, &CController::CloseDevice);
}

bool VisualFunctionTester::IsValidDevice() const {
    return OnController(m_Controller, &CController::IsValidDevice);
}

std::vector<QZ715::DeviceNumber> VisualFunctionTester::GetDeviceNumbers() {
    std::vector<QZ715::DeviceNumber> numbers;
    for (const ubt::CDeviceNumber& found : OnController(m_Controller, &CController::GetDeviceNumbers)) {
        QZ715::DeviceNumber& number = numbers.emplace_back();
        number.MACAddress(found.Number);
        number.FriendlyName(found.FriendlyName);
        number.BluetoothFriendlyName(found.FriendlyName);
    }
    return numbers;
}

void MessageLoop::Run() {
    loop.Run();
}

bool MessageLoop::DispatchPending() {
    return loop.DispatchPending();
}

void MessageLoop::Quit() noexcept {
    loop.Quit();
}

}  // namespace Talvern::QZ715
