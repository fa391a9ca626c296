// The smallest useful host: it passes its options to the tester, opens the terminal and runs the loop.

#include <CLI/CLI.hpp>
#include <qz715/visual_function_tester.h>

#include <csignal>
#include <iostream>
#include <map>
#include <optional>

namespace {

using namespace Talvern::QZ715;

constexpr DeviceType kEmulator{1};

const std::map<std::string, DeviceType> kTerminals{
    {"emulator", kEmulator}, {"handheld", DeviceType::QZ715}, {"phone", DeviceType::SmartPhone}};

const std::map<std::string, StereoType> kStereoTypes{{"anaglyph", StereoType::Anaglyphic},
                                                     {"interlaced", StereoType::Interlaced},
                                                     {"nvidia", StereoType::NVidia}};

const std::map<std::string, TestType> kTests{{"acuity", TestType::Acuity},
                                             {"cross-cylinder", TestType::XCyl},
                                             {"duochrome", TestType::Duochrome},
                                             {"fogging", TestType::Fog},
                                             {"disparity", TestType::Binocular},
                                             {"gratings", TestType::Gratings},
                                             {"contrast", TestType::Contrast},
                                             {"staircase", TestType::Staircase},
                                             {"charts", TestType::Chart},
                                             {"fixation", TestType::Fixation},
                                             {"calibration", TestType::Calibration},
                                             {"stereo-calibration", TestType::StereoCalibration}};

constexpr const char* kEmulatorKeys = R"(Keys of the emulator window (keypad digits need Num Lock):
  Up, Down     larger, smaller      Keypad -       acuity            Keypad 7  binocular tests
  Left, Right  layout; No, Yes      Keypad *       cross cylinder    Keypad 8  duochrome tests
  Return       enter                Keypad /       fixation targets  Keypad 9  fogging
  Page Down    main menu            Keypad 1 2 3   6/6, 6/12, 6/24
  Delete       the test's options   Keypad 4 5 6   6/38, 6/48, 6/60
  Insert       random letters       F1 F2 F3       recall settings; after Home, store them
  End          blank the display
  Page Up      2nd F, then: F1 F2 F3 for F4 F5 F6; keypad 4 contrast, 5 gratings, 6 staircase, 1 charts
)";

struct Options {
    std::optional<std::string> terminal, port, deviceNumber, stereo, mirror, test;
    std::optional<int> monitor;
    std::optional<double> distanceMetres;
    std::vector<double> squareMillimetres;
    bool listDevices = false;
};

void Declare(CLI::App& app, Options& options) {
    const CLI::Validator positive(
        [](const std::string& text) {
            const double value = std::strtod(text.c_str(), nullptr);
            return std::isfinite(value) && value > 0 ? "" : text + " is not a positive number";
        },
        "");
    app.add_option("--terminal", options.terminal, "The practitioner's terminal")
        ->check(CLI::IsMember(kTerminals));
    app.add_option("--port", options.port, "TCP port for the phone")->check(CLI::Range(1, 65534));
    app.add_option("--device-number", options.deviceNumber, "The handheld to connect to");
    app.add_flag("--list-devices", options.listDevices,
                 "List the handhelds in reach and those paired, and exit");
    app.add_option("--monitor", options.monitor, "The patient's monitor; 0 is the primary one");
    app.add_option("--distance", options.distanceMetres, "Viewing distance in metres")->check(positive);
    app.add_option("--square", options.squareMillimetres,
                   "Measured width [and height] of the calibration square, in millimetres")
        ->expected(1, 2)
        ->check(positive);
    app.add_option("--stereo", options.stereo, "The kind of stereo glasses")
        ->check(CLI::IsMember(kStereoTypes));
    app.add_option("--mirror", options.mirror, "The patient looks into a mirror")
        ->check(CLI::IsMember({"on", "off"}));
    app.add_option("--test", options.test, "The test to show first")->check(CLI::IsMember(kTests));
}

void Configure(VisualFunctionTester& tester, const Options& options) {
    if (options.terminal)
        tester.DeviceType(kTerminals.at(*options.terminal));
    if (options.port)
        tester.PortNumber(*options.port);
    if (options.deviceNumber)
        tester.DeviceNumber(*options.deviceNumber);
    if (options.monitor)
        tester.Monitor(*options.monitor);
    if (options.distanceMetres)
        tester.ViewingDistance(*options.distanceMetres);
    if (const auto& square = options.squareMillimetres; !square.empty()) {
        tester.HorizontalResolution(tester.CalibrationPanelWidth() * 1000 / square.front());
        tester.VerticalResolution(tester.CalibrationPanelHeight() * 1000 / square.back());
        tester.SaveCalibrationDimensions();
    }
    if (options.stereo)
        tester.StereoType(kStereoTypes.at(*options.stereo));
    if (options.mirror)
        tester.MirrorDisplay(*options.mirror == "on");
    if (options.test)
        tester.ActiveTest(kTests.at(*options.test));
    tester.ApplySettings();
}

void ListDevices(VisualFunctionTester& tester) {
    if (tester.DeviceType() != DeviceType::QZ715)
        throw std::runtime_error("--list-devices needs --terminal handheld");
    tester.OpenDevice();
    const std::vector<DeviceNumber> devices = tester.GetDeviceNumbers();
    for (const DeviceNumber& device : devices)
        std::cout << device.MACAddress() << '\t' << device.FriendlyName() << '\n';
    if (devices.empty())
        std::cerr << "No handheld was found.\n";
}

void Run(VisualFunctionTester& tester) {
    tester.OpenDevice();
    if (!tester.HideDisplayOnStartup())
        tester.DisplayHidden(false);

    if (!tester.MonitorValid())
        std::cerr << "Warning: monitor " << tester.Monitor()
                  << " is not attached; choose one with --monitor.\n";
    if (tester.RequiresCalibration())
        std::cerr
            << "Warning: this screen is not calibrated, so the letter sizes are not to be trusted. Measure "
               "the square of --test calibration, then give --square and --distance.\n";
    if (tester.DeviceType() == kEmulator)
        std::cout << kEmulatorKeys;
    std::cout << "Running. Press Ctrl+C to stop." << std::endl;
    MessageLoop::Run();
}

}  // namespace

int main(int argc, char** argv) try {
    CLI::App app(
        "Runs the visual function tester. All options but --test and --list-devices are remembered.");
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("qz715-host: ") + error.what() + '\n';
    });
    Options options;
    Declare(app, options);
    CLI11_PARSE(app, argc, argv);

    for (const int signal : {SIGINT, SIGTERM})
        std::signal(signal, [](int) { MessageLoop::Quit(); });

    VisualFunctionTester tester;
    if (argc > 1)
        Configure(tester, options);
    if (options.listDevices)
        ListDevices(tester);
    else
        Run(tester);
    return 0;
} catch (const std::exception& error) {
    std::cerr << "qz715-host: " << error.what() << '\n';
    return 1;
}
