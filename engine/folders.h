#pragma once

// Each of these makes a folder the process's current one, or throws std::filesystem::filesystem_error.
// Between the tester's operations the application's folder is current, so that relative names of pictures
// and videos are found there.

namespace vft {

/// The folder of the host's executable.
void SetModuleDirectory();
/// These two make the folder when it is missing.
void SetUserSettingsDirectory();
void SetMachineSettingsDirectory();

}  // namespace vft
