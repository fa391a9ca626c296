#pragma once

#include <gmock/gmock.h>

#include "engine/controller.h"
#include "rig/installation.h"
#include "support/fake_terminal.h"
#include "support/message_pump.h"
#include "support/pictures.h"
#include "support/terminal_text.h"

namespace support {

/// The real controller and tests between a stand-in desktop and a stand-in terminal. Edit the files, call
/// Start, press keys, and look at what the patient and the practitioner see.
class Rig : public testing::Test {
public:
    /// Shuts a running tester down first, as at the end of a day.
    void Start();
    void Start(vft::TEST_TYPE test);
    void Stop() { tester.reset(); }
    /// Before Start: 4 m, and pixels that are not square, 5000 a metre across and 4000 down; seen in a
    /// mirror.
    void UseSecondCalibration();

    /// A shifted code is pressed as "2nd F" and the key.
    void Press(int key, int times = 1);
    void Press(std::initializer_list<int> keys);
    /// With the arrow keys, in the open menu: moves to the item, then chooses it or steps it to the value.
    void Choose(std::wstring_view label);
    void Choose(std::wstring_view label, std::wstring_view value);
    /// Opens the test's options, chooses, and closes them.
    void SetOption(std::wstring_view label, std::wstring_view value);
    void SetGlobalOption(std::wstring_view label, std::wstring_view value);

    [[nodiscard]] FakeWindow& Window() const { return *desktop->windows.at("VftDisplay"); }
    /// What the patient's monitor shows.
    [[nodiscard]] const platform::Canvas& Picture() const { return Window().picture; }
    [[nodiscard]] bool TerminalShows(std::wstring_view text) const {
        return ShowsText(terminal->shown, text);
    }
    /// The tones since the last call.
    std::vector<Tone> TakeTones() const { return std::exchange(terminal->tones, {}); }

    /// Of the open menu; the title is empty when there is none.
    [[nodiscard]] std::wstring MenuTitle() const;
    [[nodiscard]] std::vector<std::wstring> MenuLabels() const;
    [[nodiscard]] std::vector<std::wstring> MenuValues(std::wstring_view label) const;

    Installation files;
    std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
    /// Set before Start to get the device that the settings name; `terminal` is null then.
    bool realDevice = false;
    FakeTerminal* terminal = nullptr;
    std::unique_ptr<vft::CController> tester;

private:
    [[nodiscard]] int IndexOf(std::wstring_view label) const;
    Telepad::CMenuItem& MoveTo(std::wstring_view label);
};

}  // namespace support
