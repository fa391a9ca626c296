#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/descriptor.h"

namespace platform {
namespace {

/// The variable's value if it is an absolute path; the XDG rules say to ignore any other.
std::string PathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

void Check(bool succeeded, const std::filesystem::path& path) {
    if (!succeeded)
        throw std::system_error(errno, std::generic_category(), path);
}

void WriteAndSync(const std::filesystem::path& draft, const std::filesystem::path& original,
                  std::string_view bytes) {
    const Descriptor file(open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    Check(bool{file}, original);
    if (struct stat old{}; stat(original.c_str(), &old) == 0)
        fchmod(file.Get(), old.st_mode & 0777);
    while (!bytes.empty()) {
        const ssize_t written = write(file.Get(), bytes.data(), bytes.size());
        Check(written >= 0 || errno == EINTR, original);
        bytes.remove_prefix(std::max<ssize_t>(written, 0));
    }
    Check(fsync(file.Get()) == 0, original);
}

}  // namespace

std::filesystem::path UserDataFolder() {
    if (std::string folder = PathFromEnvironment("XDG_CONFIG_HOME"); !folder.empty())
        return folder;
    std::filesystem::path home = PathFromEnvironment("HOME");
    if (home.empty()) {
        const passwd* user = getpwuid(getuid());
        if (!user)
            throw std::runtime_error("this user has no home folder");
        home = user->pw_dir;
    }
    return home / ".config";
}

std::filesystem::path MachineDataFolder() {
    const std::string folders = PathFromEnvironment("XDG_CONFIG_DIRS");
    return folders.empty() ? "/etc/xdg" : folders.substr(0, folders.find(':'));
}

void ReplaceFile(const std::filesystem::path& path, std::string_view bytes) {
    // A link stays a link: the file behind it is replaced.
    const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(path));
    const Descriptor folder(open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Check(bool{folder}, target);

    // One draft name, so that crashes leave no litter; the lock keeps two processes out of one draft.
    flock(folder.Get(), LOCK_EX);
    const std::filesystem::path draft = target.string() + ".new";
    unlink(draft.c_str());
    try {
        WriteAndSync(draft, target, bytes);
        Check(rename(draft.c_str(), target.c_str()) == 0, target);
    } catch (...) {
        unlink(draft.c_str());
        throw;
    }
    fsync(folder.Get());
}

}  // namespace platform
