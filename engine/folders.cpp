#include "engine/folders.h"

#include "platform/files.h"

namespace vft {
namespace {

void EnterSettingsFolder(const std::filesystem::path& dataFolder) {
    const std::filesystem::path folder = dataFolder / "Talvern" / "QZ71K";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
}

}  // namespace

void SetModuleDirectory() {
    std::filesystem::current_path(platform::ApplicationFolder());
}

void SetUserSettingsDirectory() {
    EnterSettingsFolder(platform::UserDataFolder());
}

void SetMachineSettingsDirectory() {
    EnterSettingsFolder(platform::MachineDataFolder());
}

}  // namespace vft
