// The input is a settings file; its root element says which of the three.

#include "engine/errors.h"
#include "room.h"
#include "target.h"

namespace fuzz {
namespace {

using enum Telepad::KEY_CODE;

std::filesystem::path FileFor(std::string text, const support::Installation& files) {
    std::erase(text, '\0');  // Enough to find a name in UTF-16.
    if (text.find("<QZ715System") != std::string::npos)
        return files.System();
    if (text.find("<QZ715Common") != std::string::npos)
        return files.Common();
    return files.SlotFile("Current");
}

/// Null when the files are refused with an error that is meant for the user.
std::unique_ptr<vft::CController> TryStart(const Room& room) {
    try {
        return room.Start();
    } catch (const std::runtime_error&) {
        return nullptr;
    } catch (const vft::invalid_setting_error&) {
        return nullptr;
    }
}

void StartTrials(vft::CController& tester) {
    tester.Menu()->Select(tester.Menu()->Count() - 1);
    tester.OnKeyPress(KEY_ENTER);
}

/// Directly, because the controller and the display would hide a logic error.
void Operate(vft::CTest& test) {
    try {
        for (const int key : {KEY_UP, KEY_LEFT, KEY_OPTIONS})
            test.OnKey(key);
        test.Draw();
    } catch (const std::runtime_error&) {
        // Such as letters that do not fit the screen, which the display would say.
    } catch (const osl::assertion_error& error) {
        // An optotype set may have too few characters to draw from.
        if (error.what() != std::string_view("charset.size() > 0"))
            throw;
    }
}

void VisitEverything(vft::CController& tester) {
    tester.Display().SetHidden(false);
    for (const auto& test : vft::EnumTable<vft::TEST_TYPE>::kMembers) {
        tester.SetActiveTest(test.Value);
        if (test.Value == vft::TT_CONTRAST || test.Value == vft::TT_STAIRCASE)
            StartTrials(tester);
        Operate(*tester.GetTest(test.Value));
        tester.OnKeyPress(KEY_ENTER);
    }
    tester.SetActiveTest(vft::TT_ACUITY);
    for (const int key : {KEY_RANDOM, KEY_MENU, KEY_ENTER, KEY_ENTER})  // By way of the global options.
        tester.OnKeyPress(key);
}

std::string Save(const vft::CController& tester, const support::Installation& files) {
    tester.SaveCommonSettings();
    tester.SaveUserSettings("Current", false);
    return support::ReadFile(files.Common()) + support::ReadFile(files.SlotFile("Current"));
}

}  // namespace

void Run(Input input) {
    const Room room;
    const std::string text(input.begin(), input.end());
    support::WriteFile(FileFor(text, room.files), text);
    auto tester = TryStart(room);
    if (!tester)
        return;
    VisitEverything(*tester);
    const std::string saved = Save(*tester, room.files);

    tester.reset();
    tester = room.Start();
    Require(Save(*tester, room.files) == saved, "saved settings load as they were");
}

}  // namespace fuzz
