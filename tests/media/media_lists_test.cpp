// The fixation and chart tests, with real pictures and a stand-in for the video player.

#include <sys/stat.h>

#include <fstream>

#include "foundation/jpeg.h"
#include "media_rig.h"
#include "platform/scheduling.h"
#include "qz715/visual_function_tester.h"

namespace vft {
namespace {

using namespace support;
using platform::Rect;
using testing::ElementsAre;

class MediaLists : public MediaRig {
protected:
    /// Red, with a blue top left quarter.
    static osl::CBitmap Flag(int width, int height) {
        osl::CBitmap flag;
        flag.Create(width, height, 24);
        flag.DC().Fill(kRed);
        flag.DC().Fill({0, 0, width / 2, height / 2}, kBlue);
        return flag;
    }

    void WriteBmp(std::string_view name, int width, int height) {
        std::ofstream file(files.AppFile(name));
        Flag(width, height).Write(file, true);
    }

    /// Targets "a", "b" and "c", all videos, so that the player's record shows every step.
    void StartTargets(bool a, bool b, bool c) {
        Start(TT_ACUITY);
        Fixation().SetCharts({{{L"a", L"a"}, a}, {{L"b", L"b"}, b}, {{L"c", L"c"}, c}});
        Press(KEY_FIXATION);
    }

    VideoState& video = desktop->video;
};

TEST_F(MediaLists, PicturesAreFittedAndTheirContentTellsTheFormat) {
    WriteBmp("tall.BMP", 400, 300);
    WriteBmp("wide.jpg", 4000, 1000);
    std::ofstream jpeg(files.AppFile("jpeg.bmp"));
    osl::SaveJpeg(Flag(33, 100), jpeg, 90);
    StartWith(TT_CHART, {L"tall.BMP", L"wide.jpg", L"jpeg.bmp"});

    EXPECT_EQ(Lit(), Rect::At({240, 0}, {1440, 1080}));
    EXPECT_EQ(InkBounds(Picture(), kRed, Lit()), Rect::At({240, 0}, {720, 540}));
    Choose(L"wide.jpg");
    EXPECT_EQ(Lit(), Rect::At({0, 300}, {1920, 480}));
    EXPECT_EQ(InkBounds(Picture(), kRed, Lit()), Rect::At({0, 300}, {960, 240}));
    Choose(L"jpeg.bmp");
    EXPECT_EQ(Lit(), Rect::At({782, 0}, {356, 1080}));
    EXPECT_EQ(video.listener, nullptr) << "pictures need no player";
}

TEST_F(MediaLists, ABadPictureGivesItsMessageEndsTheVideoAndSparesTheNext) {
    WriteFile(files.AppFile("empty.jpg"), "");
    WriteFile(files.AppFile("corrupt.bmp"), "Bad news");
    ASSERT_EQ(mkfifo(files.AppFile("pipe.bmp").c_str(), 0600), 0);
    WriteBmp("good.bmp", 16, 9);
    StartWith(TT_FIXATION,
              {L"film", L"100%s missing.jpg", L"empty.jpg", L"corrupt.bmp", L"pipe.bmp", L"good.bmp"});
    for (const std::wstring name : {L"100%s missing.jpg", L"empty.jpg", L"corrupt.bmp", L"pipe.bmp"}) {
        Choose(L"film");
        Choose(name);
        EXPECT_TRUE(ShowsMessage(L"Could not load image file: " + name)) << name;
        EXPECT_FALSE(video.open);
    }
    Choose(L"good.bmp");
    EXPECT_EQ(Lit(), Picture().Bounds());
}

TEST_F(MediaLists, FramesAreFittedByTheirDisplayAspectAndMirrored) {
    UseSecondCalibration();
    StartWith(TT_CHART, {L"film.avi"});
    EXPECT_TRUE(Lit().Empty()) << "the acuity chart must not wait for the first frame";
    video.listener->OnFrame({Flag(720, 576).Detach(), {64, 45}});
    EXPECT_EQ(Lit(), Picture().Bounds());
    video.listener->OnFrame({Flag(720, 576).Detach(), {16, 15}});
    EXPECT_EQ(Lit(), Rect::At({240, 0}, {1440, 1080}));
    EXPECT_EQ(InkBounds(Picture(), kRed, Lit()), Rect::At({960, 0}, {720, 540}));

    video.listener->OnFailure();
    EXPECT_FALSE(video.open);
    tester->Display().SetMirror(false);
    Window().listener.OnPaint();
    EXPECT_TRUE(ShowsMessage(L"Could not load video file: film.avi"));
}

TEST_F(MediaLists, AChartsVideoPlaysOnceAndObeysItsKeys) {
    StartWith(TT_CHART, {L"film.jpeg"});
    EXPECT_TRUE(video.running && video.sound);
    Press(KEY_ENTER);
    EXPECT_FALSE(video.running);
    Press(KEY_ENTER);
    EXPECT_TRUE(video.running);
    Window().listener.OnKeyDown(platform::Key::Escape);
    EXPECT_FALSE(video.running);
    Press(KEY_RANDOM);
    EXPECT_TRUE(video.running);

    video.listener->OnEnd();
    Press(KEY_BLANK, 2);
    EXPECT_FALSE(video.running);
    EXPECT_EQ(video.rewinds, 0);
    Press(KEY_ENTER);
    EXPECT_TRUE(video.running);
    Press({KEY_ENTER, KEY_LEFT});
    EXPECT_TRUE(video.running);
    EXPECT_EQ(video.rewinds, 2);

    Press(KEY_MENU);
    EXPECT_EQ(MenuTitle(), L"Main Menu");
    Press(KEY_MENU);
    EXPECT_EQ(MenuTitle(), L"Charts");
    Press(KEY_MENU);
    Choose(L"Global Options");
    Press(KEY_ENTER);
    EXPECT_EQ(MenuTitle(), L"Charts");
    EXPECT_THAT(video.opened, ElementsAre("film.jpeg"));
}

TEST_F(MediaLists, KeysForAChartsVideoWaitForTheDisplay) {
    StartWith(TT_CHART, {L"film"});
    Press({KEY_ENTER, KEY_BLANK, KEY_ENTER});
    EXPECT_FALSE(video.running) << "resumed while blank";
    Press(KEY_LEFT);
    EXPECT_FALSE(video.running) << "restarted while blank";
    EXPECT_EQ(video.rewinds, 1);
    Press(KEY_BLANK);
    EXPECT_TRUE(video.running);

    video.listener->OnEnd();
    Press({KEY_BLANK, KEY_ENTER});
    EXPECT_FALSE(video.running) << "played again while blank";
    EXPECT_EQ(video.rewinds, 2);
    Window().listener.OnKeyDown(platform::Key::Escape);
    Press(KEY_BLANK);
    EXPECT_TRUE(video.running) << "shown by the key";
}

TEST_F(MediaLists, NoVideoOutlivesItsTestOrItsList) {
    for (const TEST_TYPE test : {TT_CHART, TT_FIXATION}) {
        StartWith(test, {L"film"});
        ASSERT_TRUE(video.running);
        Press(KEY_ACUITY);
        EXPECT_FALSE(video.open);

        tester->SetActiveTest(test);
        video.listener->OnFrame({Flag(4, 3).Detach()});
        Charts().SetCharts({});
        Fixation().SetCharts({});
        EXPECT_FALSE(video.open);
        EXPECT_TRUE(Lit().Empty());
        Press({KEY_ENTER, KEY_LEFT, KEY_DOWN, KEY_RIGHT});
        EXPECT_FALSE(video.open);
    }
}

TEST_F(MediaLists, APhoneGetsTheNewListAndCannotChooseBeyondIt) {
    SetElement(files.Common(), "DeviceType", "TD_SMART_PHONE");
    StartWith(TT_CHART, {L"a", L"b", L"c"});
    Telepad::CMenu& menu = *tester->Menu();
    EXPECT_TRUE(menu.Flag());
    menu.Select(2);
    terminal->menus.clear();
    Charts().SetCharts({{L"d", L"d"}});
    EXPECT_THAT(terminal->menus, ElementsAre(&menu));

    Telepad::CTextMenuItem item;
    menu.Select(2);
    tester->OnMenuItemChanged(item);
    Charts().SetCharts({});
    tester->OnMenuItemChanged(item);
    EXPECT_THAT(video.opened, ElementsAre("a", "d"));
}

TEST_F(MediaLists, AutoPlayStepsOnceOnChoosingOnEachTickAndOnComingBack) {
    SetElement(files.Default(), "AutoDisplayTime", "0");
    StartTargets(true, false, true);
    Choose(L"Auto Play");
    EXPECT_THAT(video.opened, ElementsAre("a", "c"));
    ASSERT_TRUE(PumpUntil([&] { return video.opened.size() >= 4; }));
    EXPECT_THAT(video.opened, ElementsAre("a", "c", "a", "c"));

    video.opened.clear();
    Press({Shifted(KEY_LEVEL_4), KEY_FIXATION});
    EXPECT_THAT(video.opened, ElementsAre("a"));
    EXPECT_EQ(tester->Menu()->SelectedIndex(), 0);
}

TEST_F(MediaLists, AutoPlayHoldsNoWorkBack) {
    StartTargets(true, true, true);
    Choose(L"Auto Play");
    // Only a timed exposure may keep a phone's screens waiting, and the targets play all day.
    EXPECT_FALSE(platform::IsForegroundHeld());
}

TEST_F(MediaLists, AutoPlayTakesAllTargetsWhenNoneIsMarked) {
    StartTargets(false, false, false);
    Choose(L"Auto Play");
    Press(KEY_ENTER, 2);
    EXPECT_THAT(video.opened, ElementsAre("a", "b", "c", "a"));
}

TEST_F(MediaLists, ATickOnItsWayIsDroppedWhenTheSelectionMoves) {
    SetElement(files.Default(), "AutoDisplayTime", "2");
    StartTargets(true, true, true);
    Choose(L"Auto Play");
    auto& loop = platform::MessageLoop::Instance();
    loop.DispatchPending();
    loop.WaitForWork();
    Press(KEY_DOWN);
    loop.DispatchPending();
    EXPECT_THAT(video.opened, ElementsAre("a", "b"));
    Press({KEY_ACUITY, KEY_FIXATION});
    EXPECT_THAT(video.opened, ElementsAre("a", "b", "b"));
}

TEST_F(MediaLists, AHugeAutoTimeDoesNotWrapAroundToAShortOne) {
    SetElement(files.Default(), "AutoDisplayTime", "536870912");  // A thousand times this is 0 in 32 bits.
    StartTargets(true, true, true);
    Choose(L"Auto Play");
    for (int i = 0; i < 5; ++i) {
        Window().listener.OnPaint();
        platform::MessageLoop::Instance().DispatchPending();
    }
    EXPECT_THAT(video.opened, ElementsAre("a", "b"));
}

TEST_F(MediaLists, TargetsLoopAndTheirSoundFollowsTheOptions) {
    StartTargets(false, false, false);
    video.listener->OnEnd();
    EXPECT_TRUE(video.running && video.sound);
    EXPECT_EQ(video.rewinds, 1);

    Press(KEY_OPTIONS);
    EXPECT_EQ(MenuTitle(), L"Fixation Options");
    Choose(L"Sound", L"Off");
    EXPECT_TRUE(video.sound);
    Press(KEY_ENTER);
    EXPECT_FALSE(video.sound);
    EXPECT_THAT(MenuLabels(), ElementsAre(L"Auto Play", L"a", L"b", L"c"));

    SetGlobalOption(L"Option Mode", L"Immediate");
    Press(KEY_OPTIONS);
    Choose(L"Sound", L"On");
    EXPECT_TRUE(video.sound);
}

TEST_F(MediaLists, ListsAndChoicesSurviveARestart) {
    SetElement(
        files.Common(), "Targets",
        "<Target><Name>A &amp; \u00C4</Name><FileName>a</FileName><AutoDisplay>true</AutoDisplay></Target>"
        "<Target><Name>Same file</Name></Target>"
        "<Target><Name>B</Name><FileName>b</FileName><AutoDisplay>false</AutoDisplay></Target>");
    Start(TT_FIXATION);
    Charts().SetCharts({{L"C", L"c"}, {L"D", L"d"}});
    Choose(L"B");
    SetOption(L"Auto Time", L"30");
    tester->SaveUserSettings("Current", false);
    EXPECT_EQ(GetElement(files.SlotFile("Current"), "AutoDisplayTime"), "30");

    video.opened.clear();
    Start();
    EXPECT_THAT(MenuLabels(), ElementsAre(L"Auto Play", L"A & \u00C4", L"Same file", L"B"));
    EXPECT_EQ(tester->Menu()->SelectedIndex(), 3);
    EXPECT_EQ(Fixation().Charts()[1].FileName, L"a");
    EXPECT_TRUE(Fixation().Charts()[1].AutoDisplay);
    EXPECT_FALSE(Fixation().Charts()[2].AutoDisplay);
    Press(Shifted(KEY_LEVEL_4));
    EXPECT_THAT(MenuLabels(), ElementsAre(L"C", L"D"));
    EXPECT_THAT(video.opened, ElementsAre("b", "c"));
}

TEST_F(MediaLists, AFailedDrawLeavesNoVideoPlaying) {
    struct Failing : CTest {
        using CTest::CTest;
        [[nodiscard]] TEST_TYPE Type() const override { return TT_CHART; }
        void UpdateTerminal() override {}
        void Draw() override {
            m_Display->LoadVideo(L"film", true, true);
            throw std::runtime_error("out of order");
        }
    };
    Start(TT_ACUITY);
    Failing failing(*tester);
    tester->Display().SetTest(&failing);
    EXPECT_TRUE(ShowsMessage(L"out of order"));
    EXPECT_FALSE(video.open);
    Stop();
}

TEST(MediaFacade, TheHostsListsAreSavedAndComeBack) {
    using testing::FieldsAre;
    const Installation files;
    {
        Talvern::QZ715::VisualFunctionTester tester;
        auto targets = tester.FixationCharts();
        targets.resize(1);
        targets.push_back({{L"Zo\u00EB", L"/films/zoe.avi"}, false});
        tester.FixationCharts(targets);
        tester.Charts({{L"Reading", L"reading.jpg"}});
    }
    const Talvern::QZ715::VisualFunctionTester tester;
    const auto targets = tester.FixationCharts();
    ASSERT_EQ(targets.size(), 2U);
    EXPECT_TRUE(targets[0].AutoDisplay);
    EXPECT_FALSE(targets[1].AutoDisplay);
    EXPECT_EQ(targets[1].Name, L"Zo\u00EB");
    EXPECT_EQ(targets[1].FileName, L"/films/zoe.avi");
    EXPECT_THAT(tester.Charts(), ElementsAre(FieldsAre(L"Reading", L"reading.jpg")));
}

}  // namespace
}  // namespace vft
