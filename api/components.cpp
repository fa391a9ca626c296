// The one place that knows every test and every device.

#include "api/components.h"

#include "engine/errors.h"
#include "links/handheld/qz715_device.h"
#include "links/phone/smart_phone_device.h"
#include "terminal/window_device.h"
#include "vision/acuity.h"
#include "vision/calibration.h"
#include "vision/contrast.h"
#include "vision/cross_cylinder.h"
#include "vision/disparity.h"
#include "vision/duochrome.h"
#include "vision/fixation.h"
#include "vision/fogging.h"
#include "vision/gratings.h"
#include "vision/split_acuity.h"
#include "vision/staircase.h"
#include "vision/user_charts.h"
#include "vision/worth_four.h"

namespace vft {
namespace {

template <typename Test, typename... Arguments>
Test& Add(TEST_LIST& tests, Arguments&&... arguments) {
    return static_cast<Test&>(
        *tests.emplace_back(std::make_unique<Test>(std::forward<Arguments>(arguments)...)));
}

TEST_LIST CreateTests(CController& controller) {
    TEST_LIST tests;
    Add<CAcuityTest>(tests, controller, AM_MULTILINE_DECREASING, false);
    Add<CXCylTest>(tests, controller);
    const CDuochromeTest& duochrome = Add<CDuochromeTest>(tests, controller);
    Add<CDuochromeAcuityTest>(tests, controller, duochrome);
    Add<CFogTest>(tests, controller);
    Add<CBinocularDisparityTest>(tests, controller);
    Add<CBinocularAcuityTest>(tests, controller);
    Add<CWorthFourTest>(tests, controller);
    Add<CGratingsTest>(tests, controller);
    Add<CContrastTest>(tests, controller);
    Add<CStaircaseTest>(tests, controller);
    Add<CChartTest>(tests, controller);
    Add<CFixationTest>(tests, controller);
    Add<CCalibrationTest>(tests, controller);
    Add<CStereoCalibrationTest>(tests, controller);
    return tests;
}

std::unique_ptr<Telepad::CDevice> CreateDevice(platform::Desktop& desktop, TELEPAD_DEVICE type,
                                               const std::string& deviceName) {
    if (type == TD_QZ715)
        return std::make_unique<Telepad::CQZ715Device>(deviceName);
    if (type == TD_WINDOWS_EMULATOR)
        return std::make_unique<Telepad::CWindowDevice>(desktop, "QZ715", 240, 160, 8);
    if (type == TD_SMART_PHONE)
        return std::make_unique<Telepad::CSmartPhoneDevice>();

    throw invalid_setting_error("this DeviceType is not supported");
}

}  // namespace

COMPONENTS MakeComponents(const std::shared_ptr<platform::Desktop>& desktop) {
    return {desktop, CreateTests, [desktop](TELEPAD_DEVICE type, const std::string& deviceName) {
                return CreateDevice(*desktop, type, deviceName);
            }};
}

}  // namespace vft
