#include "terminal/terminal.h"

#include <gmock/gmock.h>

#include <climits>

#include "platform/message_loop.h"
#include "support/fake_terminal.h"
#include "support/pictures.h"
#include "support/terminal_text.h"
#include "terminal/format.h"
#include "terminal/key_codes.h"
#include "terminal/menu.h"
#include "terminal/window_device.h"

namespace Telepad {
namespace {

using namespace support;
using platform::Key;
using platform::Rect;
using testing::ElementsAre;
using testing::IsEmpty;

class Terminal : public testing::Test, public CTerminal {
protected:
    Terminal() { SetDevice(&device); }

    void OnKey(int key) override { keys.push_back(key); }
    void OnMenuSelectionChanged(CMenu&) override { ++selectionChanges; }
    void OnMenuItemChanged(CMenuItem& item) override { changedItems.push_back(&item); }
    void DrawBody() override {
        DrawTitle(L"Body");
        DrawFrame();
    }

    void Press(std::initializer_list<int> pressed) {
        for (const int key : pressed)
            device.OnKeyPress(key);
    }
    bool Shows(std::wstring_view text) { return ShowsText(device.shown, text); }

    FakeTerminal device;
    CMenu menu{L"Menu"};
    std::vector<int> keys;
    int selectionChanges = 0;
    std::vector<const CMenuItem*> changedItems;
};

TEST_F(Terminal, ShiftAppliesToOneKeyAndDrawsNothing) {
    Press({KEY_2ND_F, KEY_2ND_F, KEY_2ND_F});
    EXPECT_TRUE(device.shown.Empty());
    Redraw();
    EXPECT_TRUE(Shows(L"2nd F"));
    Press({KEY_DOWN, KEY_DOWN, 0, KEY_2ND_F, INT_MAX});
    EXPECT_THAT(keys, ElementsAre(261, 5, 0, INT_MIN + 255));
    EXPECT_FALSE(Shows(L"2nd F"));
}

TEST_F(Terminal, LayoutFollowsTheDevicesScreen) {
    Redraw();
    EXPECT_EQ(ContentRect(), (Rect{2, 24, 238, 139}));
    EXPECT_EQ(LineCount(), 6);
    EXPECT_EQ(LineY(0), 41);
    EXPECT_EQ(InkBounds(device.shown, platform::kWhite, {0, 100, 240, 160}), (Rect{0, 140, 240, 142}));
    device.CreateScreen(320, 480, 24);
    Redraw();
    EXPECT_EQ(FooterRect(), (Rect{2, 463, 318, 480}));
}

TEST_F(Terminal, BatteryFillsWithItsCharge) {
    for (const auto& [level, top] : {std::pair{1.0, 3}, {0.99, 4}, {0.5, 11}, {0.0, 18}}) {
        device.SetPower(level, false);
        Redraw();
        EXPECT_EQ(InkBounds(device.shown, platform::kWhite, {235, 3, 236, 20}).top, top) << level;
    }
}

TEST_F(Terminal, MenuScrollsToItsSelectionAndBeepsAtItsEnds) {
    for (int i = 0; i < 8; ++i)
        menu.AddText(Format(L"Item %d", i), 100 + i);
    SetMenu(&menu);
    Press({KEY_UP, 5, 5, 5, 5, 5, 5});
    EXPECT_FALSE(Shows(L"Item 0"));
    EXPECT_TRUE(Shows(L"Item 1") && Shows(L"Item 6") && Shows(L"More"));
    Press({KEY_DOWN, KEY_DOWN});
    EXPECT_THAT(device.tones, ElementsAre(kLimitTone, kLimitTone));
    EXPECT_EQ(selectionChanges, 7);
    EXPECT_EQ(menu.SelectedId(), 107);

    menu.SelectById(4711);
    Redraw();
    EXPECT_TRUE(Shows(L"Item 0"));
    EXPECT_EQ(device.shown.Pixel({2, 26}), platform::kBlack) << "the highlight";
}

TEST_F(Terminal, ItemsTakeTheirKeysAndPassTheRestOn) {
    CTextMenuItem text(L"Text");
    CListMenuItem list(L"List", false);
    list.AddValue(L"One", 10);
    list.AddValue(L"Two", 20);
    menu.AddItem(text);
    menu.AddItem(list);
    SetMenu(&menu);

    Press({KEY_LEFT, KEY_RIGHT, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_2ND_F, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT});
    EXPECT_THAT(keys, ElementsAre(KEY_LEFT, KEY_ENTER, Shifted(KEY_RIGHT)));
    EXPECT_THAT(changedItems, ElementsAre(&text, &text, &list, &list));
    EXPECT_THAT(device.tones, ElementsAre(kLimitTone));
    EXPECT_TRUE(Shows(L"Two"));

    list.SetWrap(true);
    Press({KEY_RIGHT});
    EXPECT_EQ(list.SelectedId(), 10);
    list.SelectByText(L"Two");
    EXPECT_EQ(list.SelectedId(), 20);
    list.ClearValues();
    Press({KEY_LEFT});
    EXPECT_EQ(list.SelectedText(), nullptr);

    menu.RemoveItem(1);
    EXPECT_EQ(menu.SelectedIndex(), 0);
}

TEST_F(Terminal, DeviceThatShowsMenusItselfGetsNoPictureOfThem) {
    device.phone = true;
    menu.AddText(L"First", 0);
    menu.AddText(L"Second", 1);
    SetMenu(&menu);
    SetMenu(&menu);
    Press({KEY_DOWN});
    EXPECT_TRUE(device.shown.Empty());
    SetMenu(nullptr);
    EXPECT_THAT(device.menus, ElementsAre(&menu, nullptr));
    EXPECT_TRUE(Shows(L"Body"));
}

/// As a test with nothing but a menu does: its body opens the menu.
class MenuOpeningTerminal final : public CTerminal {
public:
    explicit MenuOpeningTerminal(CMenu& menu) : m_Opens(menu) {}

private:
    void DrawBody() override { SetMenu(&m_Opens); }

    CMenu& m_Opens;
};

TEST_F(Terminal, BodyThatOpensAMenuSendsOnlyTheMenu) {
    menu.AddText(L"Target", 0);
    for (const bool phone : {false, true}) {
        MenuOpeningTerminal terminal(menu);
        FakeTerminal screen;
        screen.phone = phone;
        int flushes = 0;
        screen.onFlush = [&] { ++flushes; };
        terminal.SetDevice(&screen);
        terminal.Redraw();
        if (phone) {
            EXPECT_EQ(flushes, 0) << "no blank screen behind the phone's own menu";
            EXPECT_THAT(screen.menus, ElementsAre(&menu));
        } else {
            EXPECT_EQ(flushes, 1);
            EXPECT_TRUE(ShowsText(screen.shown, L"Target"));
        }
    }
}

TEST_F(Terminal, OpeningWithoutADeviceIsAnError) {
    SetDevice(nullptr);
    EXPECT_THAT([&] { OpenDevice(); },
                testing::ThrowsMessage<osl::assertion_error>(testing::StrEq("m_Device")));
}

TEST_F(Terminal, FormatIsTranslatedBeforeItIsFilledIn) {
    struct : CTranslator {
        std::wstring_view Translate(std::wstring_view) override { return L"Sehschärfe (%s)"; }
    } german;
    CTranslator& before = GetTranslator();
    SetTranslator(german);
    EXPECT_EQ(Format(L"Acuity (%s)", std::wstring(L"LogMAR")), L"Sehschärfe (LogMAR)");
    SetTranslator(before);
}

TEST_F(Terminal, EmulatorShowsTheScreenAndEndsTheLoopOnlyWhenTheUserClosesIt) {
    FakeDesktop desktop;
    auto& loop = platform::MessageLoop::Instance();
    { const CWindowDevice deleted(desktop, "QZ715", 240, 160, 8); }
    EXPECT_TRUE(loop.DispatchPending());

    CWindowDevice emulator(desktop, "QZ715", 240, 160, 8);
    SetDevice(&emulator);
    FakeWindow& window = *desktop.windows.at("TelepadDeviceWindow");
    for (const Key key : {Key::PageUp, Key::Down, Key::Escape, Key::Keypad1, Key::Return})
        window.listener.OnKeyDown(key);
    EXPECT_THAT(keys, ElementsAre(261, KEY_LEVEL_4, KEY_ENTER));
    EXPECT_TRUE(SamePicture(window.picture, emulator.ScreenDC()));

    window.listener.OnClose();
    EXPECT_THAT(desktop.windows, IsEmpty());
    EXPECT_FALSE(loop.DispatchPending());
    EXPECT_THROW(Redraw(), osl::CBitmap::gdi_error);

    desktop.refusesWindows = true;
    EXPECT_THROW(CWindowDevice(desktop, "QZ715", 240, 160, 8), osl::assertion_error);
}

}  // namespace
}  // namespace Telepad
