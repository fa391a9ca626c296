// The controller's life, its tests, its device and its part of the terminal screen.

#include "engine/controller.h"

#include <fmt/core.h>

#include "engine/errors.h"
#include "foundation/bitmap_ops.h"
#include "platform/report.h"

namespace vft {
namespace {

constexpr int kBlankIconId = 4001;

void RequireKnown(TELEPAD_DEVICE type) {
    if (!FindMember(type))
        throw invalid_setting_error(fmt::format("unknown DeviceType {}", int{type}));
}

}  // namespace

CController::CController(COMPONENTS components)
    : m_Components(std::move(components)), m_Display(*m_Components.Desktop) {
    BuildMenus();
    LoadSystemSettings();
    LoadCommonSettings();
    CreateDevice();
    if (m_DeviceNumber.empty())
        m_Display.SetHidden(true);
    m_Display.Create();

    if (LoadUserSettings(kCurrentSlot, false))
        return;
    LoadUserSettings(kDefaultSlot, true);
    SaveUserSettings(kCurrentSlot, false);
    SetActiveTest(TT_ACUITY);
}

CController::~CController() {
    platform::RunReporting("saving the common settings", [this] { SaveCommonSettings(); });
    platform::RunReporting("closing the terminal", [this] { DestroyDevice(); });
}

CTest* CController::GetTest(TEST_TYPE type) const {
    const auto found = m_Tests.find(type);
    return found == m_Tests.end() ? nullptr : found->second.get();
}

void CController::SetActiveTest(TEST_TYPE type) {
    CTest* test = GetTest(type);
    if (!test)
        throw invalid_setting_error(fmt::format("unknown ActiveTest {}", int{type}));
    SetMenu(nullptr, false);
    if (m_ActiveTest)
        m_ActiveTest->Deactivate();
    m_ActiveTest = test;
    test->Activate();
    m_Display.SetTest(test);
    Redraw();
}

void CController::UpdateActiveTest() {
    if (m_ActiveTest) {
        m_ActiveTest->Deactivate();
        m_ActiveTest->Activate();
    }
    m_Display.Update(true);
    // The test may have new letters or a new level now, and the terminal must not name the old ones.
    Redraw();
}

void CController::SetDeviceType(TELEPAD_DEVICE type) {
    RequireKnown(type);
    if (type == m_DeviceType && m_Device)
        return;
    m_DeviceType = type;
    DestroyDevice();
    CreateDevice();
    SendOptionsToDevice();
    Redraw();
}

void CController::CreateDevice() {
    RequireKnown(m_DeviceType);
    m_OwnDevice = m_Components.CreateDevice(m_DeviceType, m_DeviceName);
    SetDevice(m_OwnDevice.get());
}

void CController::DestroyDevice() {
    SetDevice(nullptr);
    if (const auto device = std::move(m_OwnDevice))
        device->Close();
}

void CController::SendOptionsToDevice() {
    if (m_Device)
        m_Options.SendTo(*m_Device);
}

void CController::OpenDevice() {
    if (auto* handheld = dynamic_cast<Telepad::CBluetoothDevice*>(m_Device))
        handheld->SetDeviceNumber(m_DeviceNumber);
    if (auto* phone = dynamic_cast<Telepad::CNetworkDevice*>(m_Device))
        phone->SetPort(m_DevicePort);
    CTerminal::OpenDevice();
}

void CController::TestOpenDevice(const std::string& number) {
    if (auto* handheld = dynamic_cast<Telepad::CBluetoothDevice*>(m_Device)) {
        m_Device->Close();
        handheld->SetDeviceNumber(number);
        m_Device->Open();
    }
}

std::list<ubt::CDeviceNumber> CController::GetDeviceNumbers() {
    auto* handheld = dynamic_cast<Telepad::CBluetoothDevice*>(m_Device);
    return handheld ? handheld->ListDevices() : std::list<ubt::CDeviceNumber>();
}

void CController::CreateResources() {
    CTerminal::CreateResources();
    osl::LoadBitmapResource(m_BlankIcon, kBlankIconId);
}

void CController::DrawBody() {
    if (m_ActiveTest)
        m_ActiveTest->UpdateTerminal();
}

void CController::DrawTitle(std::wstring_view text) {
    DrawTitleText(text);

    // The icons line up from the right.
    int x = TitleRect().right;
    const int y = TitleRect().bottom - 1;
    if (m_Device->IsBatteryPowered()) {
        x -= 6;
        if (m_Device->OnExternalPower()) {
            DrawExternalPower(x, y);
            x -= m_PowerIcon.Width() + 4;
        }
        DrawBattery(x, y);
    }
    if (m_Display.Blank()) {
        x -= m_BlankIcon.Width() + 2;
        m_BlankIcon.Blit(ScreenDC(), x, TitleRect().top);
    }
    DrawShiftMarker(x - 6);
}

}  // namespace vft
