// Usage: scripted_host [--draws-first]
// A host for what qz715-host has no option for. It answers each command on its input with one line, and
// sleeps in the message loop in between. With the option it first opens a window of its own and draws in it
// as the plainest SDL program does, through SDL's window surface.

#include <SDL.h>
#include <qz715/visual_function_tester.h>

#include <clocale>
#include <csignal>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace {

using namespace Talvern::QZ715;

class OwnWindow {
public:
    OwnWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 ||
            !(m_Window = SDL_CreateWindow("host", 600, 600, 200, 100, SDL_WINDOW_SHOWN)))
            throw std::runtime_error(SDL_GetError());
        SDL_Surface* surface = SDL_GetWindowSurface(m_Window);
        if (!surface || SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 128, 0)) != 0 ||
            SDL_UpdateWindowSurface(m_Window) != 0)
            throw std::runtime_error(SDL_GetError());
    }
    // SDL's video runs on to the end. As it ends, SDL unloads the OpenGL driver, which then leaves blocks
    // behind that only it knew of, and stops its threads in a race of its own.
    ~OwnWindow() { SDL_DestroyWindow(m_Window); }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;

private:
    SDL_Window* m_Window = nullptr;
};

/// The locale, and what each signal does.
std::string ProcessState() {
    std::string state = std::setlocale(LC_ALL, nullptr);
    for (int signal = 1; signal <= SIGSYS; ++signal) {
        struct sigaction action {};
        sigaction(signal, nullptr, &action);
        state += action.sa_handler == SIG_DFL   ? " default"
                 : action.sa_handler == SIG_IGN ? " ignored"
                                                : " caught";
    }
    return state;
}

/// Empty at the end of the input.
std::string NextCommand() {
    std::string command;
    std::thread reader([&] {
        std::getline(std::cin, command);
        MessageLoop::Quit();
    });
    MessageLoop::Run();
    reader.join();
    return command;
}

bool Obey(VisualFunctionTester& tester, const std::string& command) {
    static const std::string kMonitor = "Monitor ";
    if (command == "DisplayHidden")
        return tester.DisplayHidden();
    if (command == "RequiresCalibration")
        return tester.RequiresCalibration();

    if (command == "Show" || command == "Hide")
        tester.DisplayHidden(command == "Hide");
    else if (command == "FocusDisplay")
        tester.FocusDisplay();
    else if (command == "SaveCalibrationDimensions")
        tester.SaveCalibrationDimensions();
    else if (command.starts_with(kMonitor))
        tester.Monitor(std::stoi(command.substr(kMonitor.size())));
    else
        throw std::invalid_argument(command);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string stateAtStart = ProcessState();
    std::optional<OwnWindow> own;
    if (argc > 1 && argv[1] == std::string_view("--draws-first"))
        own.emplace();
    VisualFunctionTester tester;
    tester.OpenDevice();
    for (std::string command = NextCommand(); !command.empty(); command = NextCommand()) {
        const bool answer =
            command == "ProcessUntouched" ? ProcessState() == stateAtStart : Obey(tester, command);
        std::cout << answer << std::endl;
    }
}
