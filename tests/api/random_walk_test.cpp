// A practitioner and a host that do anything, in any order. QZ715_WALK_SEED chooses another walk, and
// QZ715_WALK_STEPS its length. The seed does not fix the letters, nor how the threads interleave.

#include <numeric>
#include <random>
#include <set>

#include "consulting_room.h"
#include "support/phone_client.h"
#include "support/pictures.h"
#include "support/terminal_text.h"
#include "terminal/key_codes.h"

namespace Talvern::QZ715 {
namespace {

using namespace Telepad;
using support::PhoneClient;

constexpr int kTestCount = 15;
/// Each test is entered so many times on purpose, besides what the keys do.
constexpr int kTours = 4;

int FromEnvironment(const char* name, int otherwise) {
    const char* value = std::getenv(name);
    return value ? std::stoi(value) : otherwise;
}

bool IsPlain(const platform::Canvas& picture) {
    const std::uint8_t* top = picture.Row(0);
    for (int y = 1; y < picture.Height(); ++y) {
        if (!std::equal(top, top + picture.Width() * 3, picture.Row(y)))
            return false;
    }
    return true;
}

class RandomWalk : public ConsultingRoom {
protected:
    RandomWalk() {
        tester.PortNumber(std::to_string(port));
        ReopenDevice();
    }

    int Below(std::size_t count) { return static_cast<int>(random() % count); }
    bool OneIn(int count) { return Below(count) == 0; }
    template <typename Value>
    Value OneOf(std::initializer_list<Value> values) {
        return values.begin()[Below(values.size())];
    }

    void Press(std::initializer_list<int> keys) {
        for (const int key : keys)
            phone->Key(key);
        phone->Sync();
    }

    /// To the acuity test, not blanked and without a menu. "Program" and "2nd F" may each swallow a key.
    void GoHome() { Press({KEY_ACUITY, KEY_ACUITY, KEY_ACUITY, KEY_ENTER}); }

    void Enter(TestType test) {
        if (test >= TestType::Calibration)
            return tester.ActiveTest(test);
        GoHome();
        Press({KEY_MENU});
        phone->MenuItem(1 + static_cast<int>(test));
        phone->Sync();
    }

    /// Whether a letter comes and goes by itself. Leaves the next exposure running.
    bool RunsTimedTrial() {
        if (tester.ActiveTest() == TestType::Staircase) {
            phone->Choose(u"Timed Exposure", u"On");
            phone->Choose(u"Contrast", u"100");
        }
        phone->Choose(u"Exposure Time (ms)", u"50");
        phone->Sync();
        bool shown = false;
        const bool ended = Presents([&] { phone->Choose(u"Start Test"); },
                                    [&](const platform::Canvas& picture) {
                                        const bool plain = IsPlain(picture);
                                        return std::exchange(shown, !plain) && plain;
                                    });
        Press({OneOf({KEY_LEFT, KEY_RIGHT})});
        return ended;
    }

    void Step() {
        const struct {
            int weight;
            void (RandomWalk::*action)();
        } steps[] = {{40, &RandomWalk::UseTest},     {14, &RandomWalk::PressAnyKey},
                     {30, &RandomWalk::UseMenu},     {8, &RandomWalk::ChangeSetting},
                     {3, &RandomWalk::ReplaceLists}, {2, &RandomWalk::Reconnect},
                     {2, &RandomWalk::ReopenDevice}, {1, &RandomWalk::TryAnotherTerminal}};
        // Now and then the step meets keys that are still on their way.
        for (int keys = OneIn(10) ? 3 : 0; keys > 0; --keys)
            UseTest();
        MessageLoop::DispatchPending();

        int choice = Below(100);
        for (const auto& [weight, action] : steps) {
            if ((choice -= weight) < 0) {
                (this->*action)();
                break;
            }
        }
        phone->Sync();
    }

    void UseTest() {
        phone->Key(OneOf({KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_RANDOM, KEY_OPTIONS}));
    }

    void PressAnyKey() {
        const int key = Below(KEY_F3 + 2);
        phone->Key(OneIn(4) ? Shifted(key) : key);
        if (key == KEY_PROGRAM)
            phone->Key(KEY_F1 + Below(3));
    }

    /// Indices run one past the end.
    void UseMenu() {
        if (!phone->menu)
            return phone->Key(OneIn(5) ? KEY_MENU : KEY_OPTIONS);
        const auto& items = phone->menu->items;
        const int index = Below(items.size() + 1);
        if (index < std::ssize(items) && items[index].isList)
            phone->ListValue(index, Below(items[index].values.size() + 1));
        else
            phone->MenuItem(index);
    }

    void ChangeSetting() {
        const std::function<void()> changes[] = {
            [&] {
                tester.ViewingDistance(OneOf({0.01, 0.4, 3.0, 6.0, 20.0}));
            },
            [&] { tester.StereoType(StereoType{Below(3)}); },
            [&] { tester.SwapStereoEyes(OneIn(2)); },
            [&] { tester.MirrorDisplay(OneIn(2)); },
            [&] { tester.Monitor(Below(3) - 1); },
            [&] { tester.DisplayHidden(OneIn(2)); },
            [&] { tester.ActiveTest(TestType{Below(kTestCount)}); }};
        changes[Below(std::size(changes))]();
        if (OneIn(2))
            tester.ApplySettings();
    }

    void ReplaceLists() {
        std::vector<FixationChart> charts(Below(5));
        for (FixationChart& chart : charts) {
            chart.Name = std::to_wstring(Below(6));
            chart.FileName = OneOf<std::wstring>(
                {Clip(), Clip(), pictureFile, L"missing.jpg", L"missing.avi", L"SystemSettings.xml", L""});
            chart.AutoDisplay = OneIn(2);
        }
        if (OneIn(2))
            tester.FixationCharts(charts);
        else
            tester.Charts({charts.begin(), charts.end()});
    }

    void Reconnect() {
        if (phone && OneIn(2))
            phone->Abort();
        const auto size = OneOf<platform::Size>({{240, 160}, {320, 480}, {720, 1280}, {33, 17}, {0, 0}});
        phone.emplace(port).Hello(size.width, size.height, OneOf({1, 8, 8, 16, 24, 24, 32}));
    }

    void ReopenDevice() {
        tester.CloseDevice();
        tester.DeviceType(DeviceType::SmartPhone);
        tester.OpenDevice();
        Reconnect();
    }

    void TryAnotherTerminal() {
        tester.DeviceType(OneOf({kEmulator, DeviceType::QZ715}));
        tester.OpenDevice();
        ChangeSetting();
        MessageLoop::DispatchPending();
        ReopenDevice();
    }

    void Visit(TestType test, int steps) {
        const bool isThreshold = test == TestType::Contrast || test == TestType::Staircase;
        if (isThreshold)
            tester.ViewingDistance(6);  // So that the letter can be seen.
        Enter(test);
        visited.insert(tester.ActiveTest());
        if (isThreshold && RunsTimedTrial())
            ++timedTrials[test];
        for (int step = 0; step < steps; ++step)
            Step();
    }

    void ExpectProperAnswers() {
        tester.ViewingDistance(6);
        tester.VerticalResolution(4000);
        phone->Hello(240, 160, 24);
        GoHome();
        // Whatever the walk has saved under the user's name, the factory's settings are still to be had.
        std::filesystem::copy(files.Default(), files.SlotFile("F1"),
                              std::filesystem::copy_options::overwrite_existing);
        Press({KEY_F1});
        // 6 / 12 subtends ten minutes of arc: 17.45 mm.
        EXPECT_TRUE(Presents(
            [&] {
                Press({KEY_LEVEL_5, KEY_ENTER});
            },
            [](const platform::Canvas& shown) {
                const auto lines = support::InkRows(shown);
                return !lines.empty() && std::abs(lines.front().Height() - 70) <= 1;
            }));
        EXPECT_TRUE(support::ShowsText(phone->Screen(), L"6 / 12"));

        tester.Charts({{L"Clip", Clip()}});
        EXPECT_TRUE(Presents([&] { Enter(TestType::Chart); }, IsClipFrame));
    }

    const int seed = FromEnvironment("QZ715_WALK_SEED", 715);
    std::mt19937 random{static_cast<unsigned>(seed)};
    const int port = support::FreePhonePort();
    VisualFunctionTester tester;
    const std::wstring pictureFile = tester.Charts().at(0).FileName;
    std::optional<PhoneClient> phone;
    std::set<TestType> visited;
    std::map<TestType, int> timedTrials;
};

TEST_F(RandomWalk, LeavesATesterThatStillAnswers) {
    SCOPED_TRACE(testing::Message() << "QZ715_WALK_SEED=" << seed);
    const int stepsPerVisit = FromEnvironment("QZ715_WALK_STEPS", 1500) / (kTours * kTestCount);
    std::vector<int> tour(kTestCount);
    std::iota(tour.begin(), tour.end(), 0);
    for (int round = 0; round < kTours; ++round) {
        std::ranges::shuffle(tour, random);
        for (const int test : tour)
            Visit(TestType{test}, stepsPerVisit);
    }
    EXPECT_EQ(visited.size(), kTestCount);
    EXPECT_EQ(timedTrials[TestType::Contrast], kTours);
    EXPECT_EQ(timedTrials[TestType::Staircase], kTours);
    ExpectProperAnswers();
}

}  // namespace
}  // namespace Talvern::QZ715
