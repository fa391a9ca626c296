// A whole tester, driven through its phone.

#include <filesystem>

#include "rig/rig.h"
#include "support/message_pump.h"
#include "support/phone_client.h"

namespace vft {
namespace {

using namespace support;
using enum PhoneClient::Id;
using testing::ElementsAre;

class PhoneTester : public Rig {
protected:
    PhoneTester() {
        realDevice = true;
        SetElement(files.Common(), "DeviceType", "TD_SMART_PHONE");
        SetElement(files.Common(), "DevicePort", std::to_string(port));
        Start();
        tester->OpenDevice();
    }

    [[nodiscard]] int TopLineHeight() const { return InkRows(Picture()).at(0).Height(); }

    /// Its selection and values are those that the tester holds.
    void ExpectPhoneShowsTheMenu(const PhoneClient& phone) const {
        const Telepad::CMenu* menu = tester->Menu();
        ASSERT_TRUE(menu && phone.menu);
        EXPECT_EQ(phone.menu->title, std::u16string(menu->Title().begin(), menu->Title().end()));
        EXPECT_EQ(phone.menu->selected, menu->SelectedIndex());
        for (int i = 0; i < menu->Count(); ++i) {
            if (const auto* list = dynamic_cast<const Telepad::CListMenuItem*>(menu->ItemAt(i))) {
                EXPECT_EQ(phone.menu->items.at(i).selected, list->SelectedIndex()) << "item " << i;
            }
        }
    }

    /// Greets at that size and opens the acuity test's options.
    static void OpenOptions(PhoneClient& phone, int width = 240, int height = 160) {
        phone.Hello(width, height, 24);
        phone.Sync();
        phone.Key(KEY_OPTIONS);
        ASSERT_THAT(phone.Sync(), ElementsAre(kMenu));
    }

    const int port = FreePhonePort();
};

TEST_F(PhoneTester, PhoneFindsTheTesterAndChangesTheChartByKeysAndMenus) {
    const PhoneSearch search(port + 1);
    search.Send(WireDatagram(u"QZ71E_SVR_QUERY"));
    EXPECT_THAT(search.AwaitReply(), testing::StartsWith(WireDatagram(u"715027:", 14)));

    PhoneClient phone(port);
    phone.Hello(240, 160, 24);
    EXPECT_THAT(phone.Sync(), ElementsAre(kScreen));
    EXPECT_TRUE(ShowsText(phone.Screen(), L"Multiline Dec"));

    for (int i = 0; i < 3; ++i)
        phone.Key(KEY_DOWN);
    phone.Sync();
    EXPECT_EQ(TopLineHeight(), 36);
    EXPECT_THAT(phone.tones, ElementsAre(kLimitTone));

    phone.Key(KEY_OPTIONS);
    ASSERT_THAT(phone.Sync(), ElementsAre(kMenu));
    EXPECT_EQ(phone.menu->title, u"Acuity Options");
    phone.Choose(u"Acuity Level", u"6 / 24");
    phone.Key(KEY_OPTIONS);
    EXPECT_THAT(phone.Sync(), testing::IsSupersetOf({kHideMenu, kScreen}));
    EXPECT_EQ(TopLineHeight(), 118);
    EXPECT_TRUE(ShowsText(phone.Screen(), L"6 / 24"));

    phone.Key(KEY_MENU);
    ASSERT_THAT(phone.Sync(), ElementsAre(kMenu));
    phone.Choose(u"Global Options");
    ASSERT_THAT(phone.Sync(), ElementsAre(kMenu));
    EXPECT_EQ(phone.menu->title, u"Global Options");
    EXPECT_EQ(phone.menu->items.size(), 5U) << "nothing about key clicks, power or backlights";

    Stop();
    EXPECT_TRUE(phone.Await([&] { return phone.closed; }));
}

TEST_F(PhoneTester, KeysThatMoveInAnOpenMenuOrChangeItsValuesAreShownOnThePhone) {
    PhoneClient phone(port);
    ASSERT_NO_FATAL_FAILURE(OpenOptions(phone));
    for (const int key : {KEY_DOWN, KEY_DOWN, KEY_RIGHT, KEY_UP, KEY_UP}) {
        phone.Key(key);
        EXPECT_THAT(phone.Sync(), ElementsAre(kMenu)) << "key " << key;
        ExpectPhoneShowsTheMenu(phone);
    }
    // A key that changes nothing sends nothing, and nor does a pick on a menu that the phone has shown for
    // long: the phone shows the pick already.
    phone.Key(KEY_UP);
    EXPECT_THAT(phone.Sync(), ElementsAre(kBeep));
    ASSERT_TRUE(phone.AwaitKeepAlives(2));
    phone.Choose(u"I-Bars", u"Off");
    EXPECT_THAT(phone.Sync(), testing::IsEmpty());
    ExpectPhoneShowsTheMenu(phone);

    // In a list of pictures the selection is the picture on show.
    phone.Key(KEY_FIXATION);
    ASSERT_THAT(phone.Sync(), testing::Contains(kMenu));
    ASSERT_EQ(phone.menu->title, u"Fixation Targets");
    const std::uint32_t shown = phone.menu->selected;
    phone.Key(KEY_DOWN);
    EXPECT_THAT(phone.Sync(), ElementsAre(kMenu));
    ExpectPhoneShowsTheMenu(phone);
    EXPECT_EQ(phone.menu->selected, shown + 1);
}

TEST_F(PhoneTester, PickRightBehindAnArrowIsShownOnThePhoneAsTheTesterHoldsIt) {
    PhoneClient phone(port);
    ASSERT_NO_FATAL_FAILURE(OpenOptions(phone));
    // On the menu before the arrow's, which comes after the pick.
    phone.Key(KEY_DOWN);
    phone.Choose(u"Contrast", u"60");
    phone.Sync();
    ExpectPhoneShowsTheMenu(phone);
    EXPECT_EQ(phone.menu->items.at(phone.menu->selected).text, u"Contrast");
}

TEST_F(PhoneTester, SlowPhoneThatPicksBeforeItShowsTheArrowsMenuIsLeftShowingWhatTheTesterHolds) {
    const struct {
        int width, height;
        std::u16string_view contrast;
    } phones[] = {{320, 480, u"60"}, {1080, 1920, u"75"}};
    for (const auto& [width, height, contrast] : phones) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        PhoneClient phone(port);
        ASSERT_NO_FATAL_FAILURE(OpenOptions(phone, width, height));
        // The arrow's menu has been sent, and the phone has yet to take it in.
        phone.Key(KEY_DOWN);
        ASSERT_TRUE(PumpUntil([&] { return phone.IsOnItsWay(kMenu); }));
        phone.Choose(u"Contrast", contrast);
        phone.Sync();
        ExpectPhoneShowsTheMenu(phone);
        phone.Key(KEY_OPTIONS);
        phone.Sync();
    }
}

TEST_F(PhoneTester, LargePhoneShowsWhatWasPickedInAMenuThatOpenedDuringAnExposure) {
    Stop();
    std::filesystem::remove(files.SlotFile("Current"));
    SetElement(files.Default(), "ExposureTime", "2000", "TT_CONTRAST");
    Start(TT_CONTRAST);
    tester->OpenDevice();
    PhoneClient phone(port);
    phone.Hello(1080, 1920, 24);
    phone.Sync();
    // The first trial's screen waits for its exposure, and the menu behind it.
    phone.Choose(u"Start Test");
    ASSERT_TRUE(phone.Await([&] { return !phone.tones.empty() && !phone.menu; }));
    phone.Key(KEY_OPTIONS);
    ASSERT_TRUE(phone.Await([&] { return phone.menu.has_value(); }));
    phone.Choose(u"I-Bars", u"On");
    phone.Key(KEY_DOWN);
    phone.Sync();
    ExpectPhoneShowsTheMenu(phone);
    const auto bars = std::ranges::find(phone.menu->items, u"I-Bars", &PhoneClient::Item::text);
    ASSERT_NE(bars, phone.menu->items.end());
    EXPECT_EQ(bars->values.at(bars->selected), u"On");
}

TEST_F(PhoneTester, EveryTestDrawsOnAnyScreenAndOnlyPngDepthsAreSent) {
    const std::pair<platform::Size, platform::Size> sizes[] = {
        {{1, 1}, {1, 1}},       {{2, 2}, {2, 2}},       {{0, 160}, {2, 2}},    {{-1, INT32_MIN}, {2, 2}},
        {{4096, 1}, {4096, 1}}, {{1, 4096}, {1, 4096}}, {{110, 50}, {110, 50}}};
    desktop->monitors = {{0, 0, 400, 300}};
    Start();
    tester->OpenDevice();
    PhoneClient phone(port);
    for (const auto& test : EnumTable<TEST_TYPE>::kMembers) {
        if (!tester->GetTest(test.Value))
            continue;
        tester->SetActiveTest(test.Value);
        // Some tests open with their menu, and no screen is drawn behind one.
        tester->SetMenu(nullptr);
        phone.Sync();
        if (tester->Menu())
            continue;  // The lists of pictures are nothing but their menu.
        for (const auto& [asked, given] : sizes) {
            for (const int depth : {1, 8, 16, 24, 32}) {
                SCOPED_TRACE(testing::Message() << "test " << test.Value << ", " << asked.width << " x "
                                                << asked.height << " x " << depth);
                phone.Hello(asked.width, asked.height, depth);
                if (depth == 8 || depth == 24) {
                    ASSERT_THAT(phone.Sync(), testing::Contains(kScreen));
                    EXPECT_EQ(phone.Screen().Bounds().Extent(), given);
                } else {
                    ASSERT_THAT(phone.Sync(), testing::IsEmpty());
                }
            }
        }
    }
}

TEST_F(PhoneTester, ListOfTargetsComesAsAMenuWithNoScreenBehindIt) {
    PhoneClient phone(port);
    phone.Hello(240, 160, 24);
    phone.Sync();
    phone.Key(KEY_FIXATION);
    ASSERT_THAT(phone.Sync(), ElementsAre(kMenu));
    EXPECT_EQ(phone.menu->title, u"Fixation Targets");
    // Closing the main menu leaves none, and the test opens its own again as it draws its status.
    phone.Key(KEY_MENU);
    ASSERT_THAT(phone.Sync(), ElementsAre(kMenu));
    phone.Key(KEY_MENU);
    EXPECT_THAT(phone.Sync(), ElementsAre(kHideMenu, kMenu));
    EXPECT_EQ(phone.menu->title, u"Fixation Targets");
}

TEST_F(PhoneTester, ListOfTargetsReopensWhileTheScreenIsStillOut) {
    PhoneClient phone(port);
    phone.acknowledges = false;
    phone.Hello(240, 160, 24);
    ASSERT_THAT(phone.Sync(), ElementsAre(kScreen));
    for (const int key : {KEY_FIXATION, KEY_MENU, KEY_MENU})
        phone.Key(key);
    EXPECT_THAT(phone.Sync(), ElementsAre(kMenu, kMenu, kHideMenu, kMenu));
    ASSERT_TRUE(phone.menu);
    EXPECT_EQ(phone.menu->title, u"Fixation Targets");
}

TEST_F(PhoneTester, NextPhoneIsServedAfterAnyMisbehaviour) {
    std::string flood = WireNumbers({1, 1, 240, 160, 8, 2, KEY_2ND_F, 2, INT32_MAX, 2, UINT32_MAX});
    for (int i = 0; i < 2000; ++i)
        flood += WireNumbers({2, KEY_DOWN});
    for (const std::string& bytes :
         {std::string("GET / HTTP/1.1\r\n\r\n"), WireNumbers({1, 1, 240}), flood}) {
        for (const bool abruptly : {false, true}) {
            {
                PhoneClient rude(port);
                rude.Sync();
                rude.Send(bytes);
                if (abruptly)
                    rude.Abort();
            }
            PhoneClient phone(port);
            phone.Hello(240, 160, 8);
            phone.Key(KEY_LEVEL_5);
            EXPECT_THAT(phone.Sync(), testing::Each(kScreen));
            EXPECT_TRUE(ShowsText(phone.Screen(), L"6 / 12"));
            EXPECT_EQ(TopLineHeight(), 59);
        }
    }
}

}  // namespace
}  // namespace vft
