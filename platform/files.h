#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

/// The folder of the process's executable.
std::filesystem::path ApplicationFolder();
/// $XDG_CONFIG_HOME, or ~/.config. It may not exist yet.
std::filesystem::path UserDataFolder();
/// The first of $XDG_CONFIG_DIRS, or /etc/xdg.
std::filesystem::path MachineDataFolder();

/// Gives the file new contents, so that after a crash or a power cut it holds either the old or the new
/// ones. Throws std::system_error and leaves the old file whole.
void ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace platform
