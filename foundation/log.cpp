#include "foundation/log.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdarg>
#include <ctime>
#include <optional>

#include "foundation/file_stream.h"
#include "foundation/sync.h"

namespace osl {
namespace {

constexpr int kBufferBytes = 255;
constexpr std::size_t kMaxMessageBytes = 255;

struct LOG {
    CCriticalSection section;
    std::optional<CFileStream> stream;
    LogMode mode = LogMode::Append;
};

const auto kLoadTime = std::chrono::steady_clock::now();
thread_local std::optional<std::string> threadName;

LOG& Log() {
    // Never destroyed: other threads may still log while the process exits.
    static LOG& log = *new LOG;
    return log;
}

const char* FileMode(LogMode mode) {
    if (mode == LogMode::Append)
        return "a";
    return mode == LogMode::Overwrite ? "w" : "";
}

std::string Stamp(LogMode mode) {
    if (mode == LogMode::Overwrite) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - kLoadTime;
        return fmt::format("{:6.2f}", elapsed.count());
    }
    return fmt::format("{:%a %b %e %H:%M:%S %Y}", fmt::localtime(std::time(nullptr)));
}

}  // namespace

void OpenLog(const char* path, LogMode mode) noexcept {
    try {
        LOG& log = Log();
        const CCriticalSectionLock lock(log.section);
        if (log.stream)
            return;
        log.mode = mode;
        log.stream.emplace(path, FileMode(mode), kBufferBytes);
    } catch (const std::exception&) {
        // The log stays closed.
    }
}

void LogMessage(const char* format, ...) noexcept {
    try {
        LOG& log = Log();
        const CCriticalSectionLock lock(log.section);
        if (!log.stream)
            return;

        std::array<char, kMaxMessageBytes + 1> message{};
        std::va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(message.data(), message.size(), format, arguments);
        va_end(arguments);
        *log.stream << Stamp(log.mode) << " [" << threadName.value_or("") << "] " << message.data()
                    << std::endl;
    } catch (const std::exception&) {
        // Logging never fails its caller.
    }
}

void SetLogThreadName(std::string_view name) {
    if (!threadName)
        threadName = name;
}

}  // namespace osl
