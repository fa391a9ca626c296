#include <fcntl.h>
#include <gmock/gmock.h>

#include <iterator>

#include "foundation/file_stream.h"
#include "foundation/memory_stream.h"
#include "support/scratch.h"

namespace osl {
namespace {

TEST(FileStream, WritesWholeBuffersAndTheRestAtTheEnd) {
    const support::ScratchFolder folder;
    const std::string bytes(1025, '\xFF');
    {
        CFileStream file(folder / "data", "wb", 1024);
        file << bytes;
        EXPECT_EQ(support::ReadFile(folder / "data").size(), 1024U);
    }
    CFileStream file(folder / "data", "rb", 100);
    EXPECT_EQ(std::string(std::istreambuf_iterator(file), {}), bytes);
}

TEST(FileStream, WideNamesBecomeUtf8) {
    const support::ScratchFolder folder;
    CFileStream file(platform::ToWide(folder.Path().native()) + L"/Символ😀", "wb", 16);
    file << "text";
    file.Close();
    EXPECT_EQ(support::ReadFile(folder / "Символ😀"), "text");
    EXPECT_TRUE((file << 'x').bad());
}

TEST(FileStream, FailsWhenThereIsNoSuchFile) {
    const support::ScratchFolder folder;
    support::WriteFile(folder / "a", "text");
    const std::string root = folder.Path();
    for (const std::string& name : {root + "/missing/a", root, root + "/a" + '\0' + ".bmp"}) {
        CFileStream file(name, "rb", 16);
        EXPECT_TRUE(file.fail()) << name;
        file.clear();
        EXPECT_EQ(file.get(), EOF);
    }
}

TEST(FileStream, CloseReportsEveryLoss) {
    const struct {
        const char* path;
        std::size_t bytes;
        bool goodBeforeClose;
        const char* message;
    } cases[] = {{"/dev/full", 10, true, "fflush error"},
                 {"/dev/full", 100, false, "fwrite error"},
                 {"/dev/null/none", 10, false, "fwrite error"}};
    for (const auto& [path, bytes, goodBeforeClose, message] : cases) {
        CFileStream file(path, "wb", 16);
        file << std::string(bytes, 'x');
        EXPECT_EQ(file.good(), goodBeforeClose);
        EXPECT_THAT([&] { file.Close(); }, testing::ThrowsMessage<file_error>(testing::StrEq(message)));
    }
}

TEST(FileStream, IsNotInheritedByChildProcesses) {
    const support::ScratchFolder folder;
    const CFileStream file(folder / "private", "wb", 16);
    std::vector<int> flags;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        if (std::filesystem::read_symlink(entry) == folder / "private")
            flags.push_back(fcntl(std::stoi(entry.path().filename()), F_GETFD));
    }
    EXPECT_THAT(flags, testing::ElementsAre(FD_CLOEXEC));
}

TEST(MemoryStream, KeepsWhatFitsAndReadsFromTheStart) {
    std::string bytes(10, '.');
    CMemoryStream stream(bytes);
    stream << "0123";
    EXPECT_EQ(stream.BytesWritten(), 4U);
    EXPECT_EQ(std::string(std::istreambuf_iterator(stream), {}), "0123......");
    EXPECT_TRUE((stream << "456789AB").bad());
    EXPECT_EQ(stream.BytesWritten(), 10U);
    EXPECT_EQ(bytes, "0123456789");
}

}  // namespace
}  // namespace osl
