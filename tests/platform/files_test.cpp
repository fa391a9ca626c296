#include "platform/files.h"

#include <gmock/gmock.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <set>

#include "support/scratch.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using support::ReadFile;
using testing::ElementsAre;
using testing::ExitedWithCode;

class ReplaceFileTest : public testing::Test {
protected:
    ReplaceFileTest() { support::WriteFile(m_File, m_Old); }

    [[nodiscard]] std::set<fs::path> Listing() const {
        return {fs::directory_iterator(m_Folder.Path()), fs::directory_iterator()};
    }

    /// For a child process: its status is the number of the error.
    [[noreturn]] void ReplaceAndExit() const {
        try {
            ReplaceFile(m_File, m_New);
        } catch (const std::system_error& error) {
            _exit(error.code().value());
        }
        _exit(0);
    }

    /// Kills a replacing process as it enters or leaves a system call for the given time. Returns false
    /// if it had finished by then.
    [[nodiscard]] bool KillAtStop(int stop) const {
        const pid_t child = fork();
        if (child == 0) {
            if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0)
                raise(SIGSTOP);
            ReplaceAndExit();
        }
        int status = 0;
        while (waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
            if (stop-- == 0)
                kill(child, SIGKILL);
            else
                ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
        }
        return WIFSIGNALED(status);
    }

    const std::string m_Old = "the calibration";
    const std::string m_New = std::string(10'000, 'n');
    support::ScratchFolder m_Folder;
    fs::path m_File = m_Folder / "settings.xml";
};

TEST_F(ReplaceFileTest, KeepsLinksAndPermissionsAndLeavesNoLitter) {
    const fs::path link = m_Folder / "link.xml";
    const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
    create_symlink(m_File.filename(), link);
    permissions(m_File, ownerOnly);

    ReplaceFile(link, m_New);
    ReplaceFile(m_Folder / "fresh.xml", "");

    EXPECT_EQ(ReadFile(m_File), m_New);
    EXPECT_TRUE(is_symlink(link));
    EXPECT_EQ(status(m_File).permissions(), ownerOnly);
    EXPECT_THAT(Listing(), ElementsAre(m_Folder / "fresh.xml", link, m_File));
}

TEST_F(ReplaceFileTest, FullDiskRaisesAndLeavesTheOldFile) {
    const auto replaceWithLittleRoom = [&] {
        const rlimit room{100, 100};
        setrlimit(RLIMIT_FSIZE, &room);
        std::signal(SIGXFSZ, SIG_IGN);
        ReplaceAndExit();
    };
    EXPECT_EXIT(replaceWithLittleRoom(), ExitedWithCode(EFBIG), "");
    EXPECT_EQ(ReadFile(m_File), m_Old);
    EXPECT_THAT(Listing(), ElementsAre(m_File));
}

TEST_F(ReplaceFileTest, ReadOnlyFolderRaisesAndLeavesTheOldFile) {
    const auto replaceUnprivileged = [&] {
        constexpr uid_t kNobody = 65534;
        if (geteuid() == 0 && setuid(kNobody) != 0)
            std::abort();
        ReplaceAndExit();
    };
    permissions(m_File, fs::perms{0666});
    permissions(m_Folder.Path(), fs::perms{0555});
    EXPECT_EXIT(replaceUnprivileged(), ExitedWithCode(EACCES), "");
    permissions(m_Folder.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(m_File), m_Old);
}

TEST_F(ReplaceFileTest, KilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    std::set<std::string> survivors;
    for (int stop = 0; KillAtStop(stop); ++stop) {
        survivors.insert(ReadFile(m_File));
        ReplaceFile(m_File, m_Old);  // Over whatever the crash has left.
        ASSERT_THAT(Listing(), ElementsAre(m_File));
    }
    EXPECT_EQ(survivors, (std::set{m_Old, m_New}));
}

}  // namespace
}  // namespace platform
