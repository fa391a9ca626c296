#pragma once

// The process's diagnostic log, which does nothing until it is opened. Any thread may write to it.
// A file that does not open or cannot be written only means that lines are missing.

#include <string_view>

namespace osl {

enum class LogMode {
    Append = 1,     ///< Lines are stamped with the local date and time.
    Overwrite = 2,  ///< Lines are stamped with the seconds since the program was loaded.
};

/// Only the first call counts, even when its file does not open.
void OpenLog(const char* path, LogMode mode) noexcept;
/// Writes and flushes one line. The message is cut to 255 bytes.
[[gnu::format(printf, 1, 2)]] void LogMessage(const char* format, ...) noexcept;
/// Tags the calling thread's lines. A thread keeps the first name that it is given.
void SetLogThreadName(std::string_view name);

}  // namespace osl
