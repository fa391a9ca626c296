// For LD_PRELOAD. Counts the calls that change a settings file, from 0. At number KILL_AT_STEP the process is
// killed; from number DISK_FULL_AT_STEP on they fail. Either prints "failing_disk" on the standard error
// stream.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

/// Less than any settings file, so that there are steps in the middle of each.
constexpr std::size_t kLargestWriteBytes = 4096;

bool IsSettingsFile(std::string_view path) {
    return path.find("Settings.xml") != std::string_view::npos;
}

bool IsSettingsFile(int descriptor) {
    std::error_code ignored;
    return IsSettingsFile(
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(descriptor), ignored).native());
}

bool Reached(const char* variable, int step) {
    const char* first = std::getenv(variable);
    if (!first || step < std::stoi(first))
        return false;
    std::fputs("failing_disk\n", stderr);
    return true;
}

bool StepFails() {
    static int steps = 0;
    const int step = steps++;
    if (Reached("KILL_AT_STEP", step))
        std::raise(SIGKILL);
    if (!Reached("DISK_FULL_AT_STEP", step))
        return false;
    errno = ENOSPC;
    return true;
}

template <auto& Function>
auto Real(const char* name) {
    return reinterpret_cast<decltype(&Function)>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The C library's headers give the parameters reserved names.
// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name)

[[gnu::visibility("default")]] ssize_t write(int descriptor, const void* bytes, std::size_t count) {
    if (!IsSettingsFile(descriptor))
        return Real<write>("write")(descriptor, bytes, count);
    return StepFails() ? -1 : Real<write>("write")(descriptor, bytes, std::min(count, kLargestWriteBytes));
}

[[gnu::visibility("default")]] int fsync(int descriptor) {
    return IsSettingsFile(descriptor) && StepFails() ? -1 : Real<fsync>("fsync")(descriptor);
}

[[gnu::visibility("default")]] int rename(const char* from, const char* to) noexcept {
    return IsSettingsFile(to) && StepFails() ? -1 : Real<rename>("rename")(from, to);
}

// NOLINTEND(readability-inconsistent-declaration-parameter-name)
