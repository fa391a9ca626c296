#include "room.h"

#include "api/components.h"
#include "platform/message_loop.h"
#include "support/fake_terminal.h"

namespace fuzz {
namespace {

constexpr platform::Rect kMonitor{0, 0, 160, 120};
/// So near that the charts fit this monitor as they fit a real one. make_seeds.py has the same.
constexpr const char* kViewingDistanceMetres = "0.7";

const support::Installation& SharedInstallation() {
    static const support::Installation installation;
    return installation;
}

std::unique_ptr<Telepad::CDevice> MakeTerminal() {
    auto terminal = std::make_unique<support::FakeTerminal>();
    // The quickest to draw on: small, and without a palette to search.
    terminal->CreateScreen(96, 64, 24);
    return terminal;
}

}  // namespace

Room::Room() : files(SharedInstallation()) {
    static const std::string common = support::ReadFile(files.Common());
    static const std::string system = support::ReadFile(files.System());
    support::WriteFile(files.Common(), common);
    support::WriteFile(files.System(), system);
    support::SetElement(files.Common(), "ViewingDistance", kViewingDistanceMetres);
    for (const auto& slot : std::filesystem::directory_iterator(files.SlotFile("").parent_path()))
        std::filesystem::remove(slot);
}

Room::~Room() {
    // What the tester has posted would pile up.
    platform::MessageLoop::Instance().DispatchPending();
    std::filesystem::current_path(m_Folder);
}

std::unique_ptr<vft::CController> Room::Start(std::unique_ptr<Telepad::CDevice> device) const {
    const auto desktop = std::make_shared<support::FakeDesktop>();
    desktop->monitors = {kMonitor};
    vft::COMPONENTS components = vft::MakeComponents(desktop);
    // Only the host can make the controller ask for a second device.
    components.CreateDevice = [&device](vft::TELEPAD_DEVICE, const std::string&) {
        return device ? std::move(device) : MakeTerminal();
    };
    return std::make_unique<vft::CController>(std::move(components));
}

}  // namespace fuzz
