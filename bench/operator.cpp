#include "operator.h"

#include <SDL.h>
#include <fmt/core.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <map>
#include <sstream>
#include <thread>

#include "support/phone_client.h"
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

PhoneProcess::PhoneProcess(int port, bool reads) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("no socket for the phone's commands");
    m_Commands = platform::Descriptor(ends[0]);
    const platform::Descriptor theirs(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.Get(), STDIN_FILENO);
    const std::string portText = std::to_string(port);
    std::string arguments[] = {"qz715-bench", "phone", portText, reads ? "reads" : "stalls"};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), arguments[3].data(),
                    nullptr};
    const int failed = posix_spawn(&m_Process, "/proc/self/exe", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("the phone's process did not start");
}

PhoneProcess::~PhoneProcess() {
    m_Commands = {};
    waitpid(m_Process, nullptr, 0);
}

void PhoneProcess::Key(int code) const {
    Command(fmt::format("k {}\n", code));
}

void PhoneProcess::Hello(int width, int height, int depth) const {
    Command(fmt::format("h {} {} {}\n", width, height, depth));
}

void PhoneProcess::Command(const std::string& line) const {
    // So short that it goes whole, whichever thread sends it.
    if (send(m_Commands.Get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the phone's process has ended");
}

int RunPhone(int port, bool reads) {
    support::PhoneClient phone(port);
    phone.Hello(1080, 1920, 24);
    std::string commands;
    pollfd waits[] = {{STDIN_FILENO, POLLIN, 0}, {reads ? phone.Socket() : -1, POLLIN, 0}};
    while (poll(waits, 2, -1) >= 0) {
        if (waits[1].revents != 0) {
            phone.Poll();
            // Kept, they would only grow.
            phone.received.clear();
            phone.tones.clear();
            if (phone.closed)
                waits[1].fd = -1;
        }
        if (waits[0].revents == 0)
            continue;
        char buffer[256];
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0)
            return 0;
        commands.append(buffer, static_cast<std::size_t>(count));
        for (std::size_t end = 0; (end = commands.find('\n')) != std::string::npos;
             commands.erase(0, end + 1)) {
            std::istringstream line(commands.substr(0, end));
            char what = 0;
            int numbers[3] = {};
            line >> what >> numbers[0];
            if (what == 'k')
                phone.Key(numbers[0]);
            else if (what == 'h' && line >> numbers[1] >> numbers[2])
                phone.Hello(numbers[0], numbers[1], numbers[2]);
        }
    }
    return 1;
}

Operator::Operator(Terminal terminal) {
    const int port = support::FreePhonePort();
    tester.DeviceType(terminal == Terminal::Emulator ? DeviceType{1} : DeviceType::SmartPhone);
    tester.PortNumber(std::to_string(port));
    tester.OpenDevice();
    tester.DisplayHidden(false);
    if (terminal != Terminal::Emulator)
        m_Phone.emplace(port, terminal == Terminal::Phone);
    RunFor(std::chrono::milliseconds(300));
}

void Operator::Press(int key) {
    if (m_Phone)
        return m_Phone->Key(key);
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.windowID = EmulatorWindow();
    event.key.keysym.sym = kEmulatorKeys.at(key);
    SDL_PushEvent(&event);
}

void Operator::TurnPhone() {
    constexpr std::pair<int, int> kSizes[] = {{1440, 3200}, {3200, 1440}, {4096, 4096}};
    const auto [width, height] = kSizes[m_Turns++ % std::size(kSizes)];
    m_Phone->Hello(width, height, 24);
}

void Operator::GreetLargest() {
    m_Phone->Hello(4096, 4096, 24);
}

void RunFor(std::chrono::milliseconds time) {
    const std::jthread alarm([time] {
        std::this_thread::sleep_for(time);
        MessageLoop::Quit();
    });
    MessageLoop::Run();
}

}  // namespace bench
