#include "operator.h"

#include <SDL.h>
#include <poll.h>

#include <map>

#include "platform/wakeup.h"
#include "terminal/key_codes.h"

namespace bench {
namespace {

using namespace Talvern::QZ715;
using enum Telepad::KEY_CODE;

const std::map<int, SDL_Keycode> kEmulatorKeys{
    {KEY_2ND_F, SDLK_PAGEUP}, {KEY_LEFT, SDLK_LEFT},    {KEY_RIGHT, SDLK_RIGHT},   {KEY_UP, SDLK_UP},
    {KEY_DOWN, SDLK_DOWN},    {KEY_ENTER, SDLK_RETURN}, {KEY_RANDOM, SDLK_INSERT}, {KEY_OPTIONS, SDLK_DELETE},
};

Uint32 EmulatorWindow() {
    for (Uint32 id = 1; id < 100; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id);
            window && SDL_GetWindowTitle(window) == std::string("QZ715"))
            return id;
    }
    throw std::runtime_error("the emulator has no window");
}

}  // namespace

Operator::Operator(Terminal terminal) {
    const int port = support::FreePhonePort();
    tester.DeviceType(terminal == Terminal::Emulator ? DeviceType{1} : DeviceType::SmartPhone);
    tester.PortNumber(std::to_string(port));
    tester.OpenDevice();
    tester.DisplayHidden(false);
    if (terminal != Terminal::Emulator)
        m_Phone.emplace(port).Hello(1080, 1920, 24);
    if (terminal == Terminal::Phone)
        m_PhoneReader = std::jthread([this](const std::stop_token& stop) { ReadAsPhone(stop); });
    RunFor(std::chrono::milliseconds(300));
}

void Operator::ReadAsPhone(const std::stop_token& stop) {
    const platform::Wakeup stopped;
    const std::stop_callback onStop(stop, [&] { stopped.Set(); });
    pollfd waits[] = {{m_Phone->Socket(), POLLIN, 0}, {stopped.Get(), POLLIN, 0}};
    while (poll(waits, 2, -1) >= 0 && !stop.stop_requested()) {
        const std::lock_guard lock(m_PhoneLock);
        m_Phone->Poll();
        // Kept, it would count as the tester's memory.
        m_Phone->received.clear();
        m_Phone->tones.clear();
    }
}

void Operator::Press(int key) {
    if (m_Phone) {
        const std::lock_guard lock(m_PhoneLock);
        return m_Phone->Key(key);
    }
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.windowID = EmulatorWindow();
    event.key.keysym.sym = kEmulatorKeys.at(key);
    SDL_PushEvent(&event);
}

void Operator::TurnPhone() {
    constexpr std::pair<int, int> kSizes[] = {{1440, 3200}, {3200, 1440}, {4096, 4096}};
    const auto [width, height] = kSizes[m_Turns++ % std::size(kSizes)];
    const std::lock_guard lock(m_PhoneLock);
    m_Phone->Hello(width, height, 24);
}

void RunFor(std::chrono::milliseconds time) {
    const std::jthread alarm([time] {
        std::this_thread::sleep_for(time);
        MessageLoop::Quit();
    });
    MessageLoop::Run();
}

}  // namespace bench
