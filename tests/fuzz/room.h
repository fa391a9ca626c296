#pragma once

#include "engine/controller.h"
#include "rig/installation.h"

namespace fuzz {

/// The factory settings and a small monitor, for one input. All rooms share one scratch installation, because
/// copying the factory data would take longer than a run.
class Room {
public:
    Room();
    /// Returns to the folder that was current, where libFuzzer expects to be.
    ~Room();
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;

    /// The real controller and tests, on a stand-in terminal unless a device is given.
    [[nodiscard]] std::unique_ptr<vft::CController> Start(
        std::unique_ptr<Telepad::CDevice> device = {}) const;

    const support::Installation& files;

private:
    std::filesystem::path m_Folder = std::filesystem::current_path();
};

}  // namespace fuzz
