#include "foundation/log.h"

#include <gmock/gmock.h>

#include <sstream>
#include <thread>

#include "german_locale.h"
#include "support/scratch.h"

namespace osl {
namespace {

using testing::MatchesRegex;

// A process opens its log once, so each scenario gets a child process. It ends without flushing anything.
class LogDeathTest : public testing::Test {
protected:
    template <class Scenario>
    std::vector<std::string> LinesAfter(Scenario scenario) {
        support::WriteFile(m_Path, "earlier\n");
        EXPECT_EXIT((scenario(), std::_Exit(0)), testing::ExitedWithCode(0), "");
        std::istringstream file(support::ReadFile(m_Path));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }

    support::ScratchFolder m_Folder;
    const std::string m_Path = m_Folder / "log.txt";
};

TEST_F(LogDeathTest, AppendsDatedLinesOnceOpen) {
    const auto lines = LinesAfter([&] {
        const GermanLocale german;
        LogMessage("too early");
        OpenLog(m_Path.c_str(), LogMode::Append);
        OpenLog(m_Path.c_str(), LogMode::Overwrite);
        LogMessage("Device %d", 7);
        SetLogThreadName("first");
        SetLogThreadName("second");
        LogMessage("%s", std::string(300, 'x').c_str());
    });
    const std::string date = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-9:]{8} [0-9]{4}";
    EXPECT_THAT(lines, testing::ElementsAre("earlier", MatchesRegex(date + R"( \[\] Device 7)"),
                                            MatchesRegex(date + R"( \[first\] x{255})")));
}

TEST_F(LogDeathTest, LinesOfThreadsDoNotInterleave) {
    const auto lines = LinesAfter([&] {
        OpenLog(m_Path.c_str(), LogMode::Overwrite);
        const auto write = [](const char* name) {
            SetLogThreadName(name);
            for (int i = 0; i < 200; ++i)
                LogMessage("from %s", name);
        };
        const std::jthread other(write, "a");
        write("b");
    });
    EXPECT_EQ(lines.size(), 400U);
    EXPECT_THAT(lines, testing::Each(MatchesRegex(R"([ 0-9]{3,}\.[0-9]{2} (\[a\] from a|\[b\] from b))")));
}

TEST_F(LogDeathTest, UnknownModeOpensNothingAndStillCounts) {
    const auto lines = LinesAfter([&] {
        OpenLog(m_Path.c_str(), LogMode{3});
        OpenLog(m_Path.c_str(), LogMode::Append);
        LogMessage("lost");
    });
    EXPECT_THAT(lines, testing::ElementsAre("earlier"));
}

}  // namespace
}  // namespace osl
