// A host for what qz715-host has no option for. It answers each command on its input with one line, and
// sleeps in the message loop in between.

#include <qz715/visual_function_tester.h>

#include <clocale>
#include <csignal>
#include <iostream>
#include <thread>

namespace {

using namespace Talvern::QZ715;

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

int main() {
    const std::string stateAtStart = ProcessState();
    VisualFunctionTester tester;
    tester.OpenDevice();
    for (std::string command = NextCommand(); !command.empty(); command = NextCommand()) {
        const bool answer =
            command == "ProcessUntouched" ? ProcessState() == stateAtStart : Obey(tester, command);
        std::cout << answer << std::endl;
    }
}
