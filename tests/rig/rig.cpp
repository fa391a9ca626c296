#include "rig/rig.h"

#include "api/components.h"
#include "platform/unicode.h"

namespace support {
namespace {

using enum Telepad::KEY_CODE;

int Position(const std::vector<std::wstring>& texts, std::wstring_view text) {
    const auto found = std::ranges::find(texts, text);
    if (found == texts.end())
        throw std::runtime_error("the menu does not offer " + platform::ToUtf8(text));
    return static_cast<int>(found - texts.begin());
}

}  // namespace

void Rig::Start() {
    Stop();
    vft::COMPONENTS components = vft::MakeComponents(desktop);
    if (!realDevice) {
        components.CreateDevice = [this](vft::TELEPAD_DEVICE type, const std::string&) {
            auto device = std::make_unique<FakeTerminal>();
            device->phone = type == vft::TD_SMART_PHONE;
            terminal = device.get();
            return device;
        };
    }
    tester = std::make_unique<vft::CController>(std::move(components));
}

void Rig::Start(vft::TEST_TYPE test) {
    Start();
    tester->SetActiveTest(test);
    tester->Display().SetHidden(false);
}

void Rig::UseSecondCalibration() {
    SetElement(files.Common(), "ViewingDistance", "4");
    SetElement(files.Common(), "HorizontalResolution", "5000");
    SetElement(files.Common(), "VerticalResolution", "4000");
    SetElement(files.Common(), "Mirror", "true");
}

void Rig::Press(int key, int times) {
    for (int i = 0; i < times; ++i) {
        if (key > KEY_SHIFTED)
            tester->OnKeyPress(KEY_2ND_F);
        tester->OnKeyPress(key % KEY_SHIFTED);
    }
}

void Rig::Press(std::initializer_list<int> keys) {
    for (const int key : keys)
        Press(key);
}

std::wstring Rig::MenuTitle() const {
    return tester->Menu() ? tester->Menu()->Title() : L"";
}

std::vector<std::wstring> Rig::MenuLabels() const {
    std::vector<std::wstring> labels;
    for (int i = 0; tester->Menu() && i < tester->Menu()->Count(); ++i)
        labels.push_back(dynamic_cast<const Telepad::CTextMenuItem&>(*tester->Menu()->ItemAt(i)).Text());
    return labels;
}

int Rig::IndexOf(std::wstring_view label) const {
    return Position(MenuLabels(), label);
}

std::vector<std::wstring> Rig::MenuValues(std::wstring_view label) const {
    const int index = IndexOf(label);
    const auto& item = dynamic_cast<const Telepad::CListMenuItem&>(*tester->Menu()->ItemAt(index));
    std::vector<std::wstring> values;
    for (int i = 0; i < item.Count(); ++i)
        values.push_back(*item.ValueText(i));
    return values;
}

Telepad::CMenuItem& Rig::MoveTo(std::wstring_view label) {
    const int index = IndexOf(label);
    const int distance = index - tester->Menu()->SelectedIndex();
    Press(distance > 0 ? KEY_DOWN : KEY_UP, std::abs(distance));
    return *tester->Menu()->ItemAt(index);
}

void Rig::Choose(std::wstring_view label) {
    MoveTo(label);
    Press(KEY_ENTER);
}

void Rig::Choose(std::wstring_view label, std::wstring_view value) {
    const auto& item = dynamic_cast<const Telepad::CListMenuItem&>(MoveTo(label));
    const int distance = Position(MenuValues(label), value) - item.SelectedIndex();
    Press(distance > 0 ? KEY_RIGHT : KEY_LEFT, std::abs(distance));
}

void Rig::SetOption(std::wstring_view label, std::wstring_view value) {
    Press(KEY_OPTIONS);
    Choose(label, value);
    Press(KEY_OPTIONS);
}

void Rig::SetGlobalOption(std::wstring_view label, std::wstring_view value) {
    Press(KEY_MENU);
    Choose(L"Global Options");
    Choose(label, value);
    Press(KEY_ENTER);
}

}  // namespace support
