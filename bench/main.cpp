// Measures the real library in a real window, against bare SDL in the same run. See scripts/bench.

#include <SDL.h>
#include <fmt/core.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numeric>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "operator.h"
#include "platform/owned.h"
#include "present_probe.h"
#include "terminal/key_codes.h"

namespace bench {
namespace {

using namespace Talvern::QZ715;
using namespace std::chrono_literals;
using enum Telepad::KEY_CODE;
using Clock = std::chrono::steady_clock;
using Samples = std::vector<double>;

constexpr double kFrameMs = 1000.0 / 60;

constexpr std::pair<Terminal, const char*> kTerminals[] = {
    {Terminal::Emulator, "emulator"}, {Terminal::Phone, "phone"}, {Terminal::StalledPhone, "stalled phone"}};

/// When the latest pictures reached the patient's window.
std::vector<Clock::time_point> presents;
std::size_t presentsToQuit = 0;

double Milliseconds(Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

double Percentile(Samples samples, double percent) {
    std::ranges::sort(samples);
    return samples.at(
        static_cast<std::size_t>(std::ceil(percent / 100 * static_cast<double>(samples.size()))) - 1);
}

double Mean(const Samples& samples) {
    return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}

double StandardDeviation(Samples samples) {
    const double mean = Mean(samples);
    for (double& sample : samples)
        sample = (sample - mean) * (sample - mean);
    return std::sqrt(Mean(samples));
}

/// Of the least-squares line through the points (x, y).
double Slope(const Samples& x, const Samples& y) {
    const double meanX = Mean(x);
    const double meanY = Mean(y);
    double covariance = 0;
    double variance = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        covariance += (x[i] - meanX) * (y[i] - meanY);
        variance += (x[i] - meanX) * (x[i] - meanX);
    }
    return covariance / variance;
}

void Report(const std::string& what, double value, double limit, const char* unit) {
    fmt::print("  {:<48} {:8.2f} {:<2}  limit {:6.2f}  {}\n", what, value, unit, limit,
               value <= limit ? "met" : "MISSED");
    std::fflush(stdout);
}

/// The numbers that a command prints.
Samples Run(const std::string& command) {
    const platform::Owned<std::FILE, pclose> output(popen(command.c_str(), "r"));
    Samples numbers;
    for (double number = 0; output && std::fscanf(output.get(), "%lf", &number) == 1;)
        numbers.push_back(number);
    return numbers;
}

void MeasureStart() {
    const auto timeStart = [](const std::string& program) {
        const auto start = Clock::now();
        if (std::system(
                ("LD_PRELOAD=./libpresent_probe.so exec ./" + program + " >/dev/null 2>&1").c_str()) != 0)
            throw std::runtime_error(program + " did not start");
        return Milliseconds(Clock::now() - start);
    };
    Samples bare;
    Samples host;
    for (int i = 0; i < 21; ++i) {
        bare.push_back(timeStart("bare-window"));
        host.push_back(timeStart("qz715-host"));
    }
    fmt::print("Start (a bare SDL window takes {:.1f} ms)\n", Percentile(bare, 50));
    Report("to the first chart, median", Percentile(host, 50), 2 * Percentile(bare, 50), "ms");
}

/// Presses the key on the emulator. Returns the time until its last picture, if it gave one.
std::optional<double> TimeKey(Operator& user, int key) {
    presents.clear();
    const auto start = Clock::now();
    user.Press(key);
    MessageLoop::DispatchPending();
    return presents.empty() ? std::nullopt : std::optional(Milliseconds(presents.back() - start));
}

/// Selects a threshold test and moves to its "Start Test".
void PrepareThresholdTest(Operator& user, TestType test) {
    user.tester.ActiveTest(test);
    for (int i = 0; i < 4; ++i)
        user.Press(KEY_DOWN);
}

void MeasureKeys(double floorMs) {
    const struct {
        const char* name;
        TestType test;
        int floors;
    } tests[] = {{"acuity", TestType::Acuity, 2},
                 {"cross cylinder", TestType::XCyl, 2},
                 {"duochrome", TestType::Duochrome, 2},
                 {"duochrome acuity", TestType{3}, 2},
                 {"fogging", TestType::Fog, 2},
                 {"gratings", TestType::Gratings, 2},
                 {"contrast", TestType::Contrast, 2},
                 {"staircase", TestType::Staircase, 2},
                 {"calibration", TestType::Calibration, 2},
                 {"disparity", TestType::Binocular, 4},
                 {"binocular acuity", TestType{6}, 4},
                 {"Worth four dot", TestType{7}, 4},
                 {"stereo calibration", TestType::StereoCalibration, 4}};
    // Up through every size and down again, in every type.
    std::vector<int> sweep{KEY_RANDOM, KEY_ENTER, KEY_LEFT};
    sweep.insert(sweep.end(), 17, KEY_UP);
    sweep.insert(sweep.end(), 17, KEY_DOWN);
    const std::vector<int> answers{KEY_ENTER, KEY_LEFT, KEY_RIGHT, KEY_RIGHT};
    const std::vector<int> otherAnswers{KEY_ENTER, KEY_LEFT, KEY_LEFT, KEY_LEFT};

    fmt::print("Key to picture, from a cold glyph cache\n");
    Operator user(Terminal::Emulator);
    for (const auto& [name, test, floors] : tests) {
        const bool adaptive = test == TestType::Contrast || test == TestType::Staircase;
        user.tester.ActiveTest(test);
        Samples times;
        for (int round = 0; times.size() < 400; ++round) {
            if (adaptive)
                PrepareThresholdTest(user, test);
            MessageLoop::DispatchPending();
            for (const int key : !adaptive ? sweep : round % 2 == 0 ? answers : otherAnswers) {
                if (const auto time = TimeKey(user, key))
                    times.push_back(*time);
            }
        }
        Report(fmt::format("{}, median", name), Percentile(times, 50), floors * floorMs, "ms");
        Report(fmt::format("{}, 99th percentile", name), Percentile(times, 99), kFrameMs, "ms");
    }
}

/// Presses the key, and sleeps in the message loop, as a host does, until the letter has come and gone.
/// `greet` has the phone greet again that long after the key.
double TimeExposure(Operator& user, int key, const std::function<void()>& greet,
                    std::optional<Clock::duration> greetAfter) {
    presents.clear();
    presentsToQuit = 2;
    const auto pressed = Clock::now();
    user.Press(key);
    std::jthread greeter;
    if (greetAfter) {
        greeter = std::jthread([&greet, at = pressed + *greetAfter] {
            std::this_thread::sleep_until(at);
            greet();
        });
    }
    MessageLoop::Run();
    presentsToQuit = 0;
    return Milliseconds(presents.at(1) - presents.at(0));
}

struct GREETING {
    std::function<void(Operator&)> greet;
    /// Also reports the error of the exposure that ended farthest from its time, against this limit.
    std::optional<double> worstMs;
};

void MeasureExposures(double floorMs, Terminal terminal, const char* name,
                      std::initializer_list<int> exposures = {500, 200, 50}, const GREETING& greeting = {}) {
    fmt::print("Timed exposure, {}\n", name);
    Operator user(terminal);
    // Anywhere in the exposure, and often just before its end, where a redraw would lengthen it most.
    std::mt19937 random(1);
    int exposureMs = 500;
    for (const int wantedMs : exposures) {
        PrepareThresholdTest(user, TestType::Contrast);
        user.Press(KEY_UP);
        user.Press(KEY_UP);
        for (; exposureMs > wantedMs; exposureMs -= 50)
            user.Press(KEY_LEFT);
        for (; exposureMs < wantedMs; exposureMs += 50)
            user.Press(KEY_RIGHT);
        RunFor(50ms);

        Samples errors;
        for (int round = 0; round < 10; ++round) {
            PrepareThresholdTest(user, TestType::Contrast);
            RunFor(50ms);
            for (const int key : {KEY_ENTER, KEY_LEFT, KEY_RIGHT, KEY_LEFT}) {
                std::optional<Clock::duration> greetAfter;
                if (greeting.greet)
                    greetAfter =
                        std::chrono::milliseconds(std::uniform_int_distribution(0, wantedMs)(random));
                errors.push_back(TimeExposure(
                                     user, key, [&] { greeting.greet(user); }, greetAfter) -
                                 wantedMs);
            }
        }
        Report(fmt::format("{} ms, mean error", wantedMs), std::abs(Mean(errors)), 2 * floorMs, "ms");
        Report(fmt::format("{} ms, standard deviation", wantedMs), StandardDeviation(errors), 0.5, "ms");
        if (greeting.worstMs) {
            const auto worst = std::ranges::max(errors, {}, [](double error) { return std::abs(error); });
            Report(fmt::format("{} ms, farthest from its time", wantedMs), std::abs(worst), *greeting.worstMs,
                   "ms");
        }
    }
}

/// A window of the host's own, drawn before any tester as the plainest SDL program draws: through SDL's
/// window surface, which decides how every window's surface is made until SDL's video ends.
class DrawnFirst {
public:
    DrawnFirst() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !(m_Window = SDL_CreateWindow("host", 0, 0, 64, 64, 0)))
            throw std::runtime_error(SDL_GetError());
        SDL_Surface* surface = SDL_GetWindowSurface(m_Window);
        if (!surface || SDL_FillRect(surface, nullptr, 0) != 0 || SDL_UpdateWindowSurface(m_Window) != 0)
            throw std::runtime_error(SDL_GetError());
    }
    ~DrawnFirst() {
        SDL_DestroyWindow(m_Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    DrawnFirst(const DrawnFirst&) = delete;
    DrawnFirst& operator=(const DrawnFirst&) = delete;

private:
    SDL_Window* m_Window = nullptr;
};

void MeasureIdle() {
    constexpr auto kTime = 5s;
    const auto used = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return std::pair(static_cast<double>(std::clock()) / CLOCKS_PER_SEC, usage.ru_nvcsw);
    };
    fmt::print("Idle with a chart up, of one core (serving a phone's keep-alive counts too)\n");
    for (const auto& [terminal, name] : kTerminals) {
        const Operator user(terminal);
        const auto before = used();
        RunFor(kTime);
        const auto after = used();
        Report(fmt::format("{}, {} wake-ups in {} s", name, after.second - before.second, kTime.count()),
               100 * (after.first - before.first) / kTime.count(), 0.5, "%");
    }
}

double ProcessMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word && word != field) {
    }
    double kilobytes = 0;
    status >> kilobytes;
    return kilobytes / 1024;
}

void MeasureMemory(Terminal terminal, const char* name) {
    constexpr int kKeys[] = {KEY_UP,   KEY_DOWN,  KEY_LEFT,   KEY_RIGHT,  KEY_UP,
                             KEY_DOWN, KEY_ENTER, KEY_RANDOM, KEY_OPTIONS};
    constexpr int kKeysPerTest = 100;
    constexpr int kTestCount = 15;
    constexpr int kStretchKeys = 20'000;
    constexpr int kStretches = 5;
    std::mt19937 random(1);
    Operator user(terminal);
    fmt::print("Memory over {} keys in all tests, {}\n", kStretches * kStretchKeys, name);
    // The glyph cache and the blocks that the heap keeps when they are freed make the resident memory rise
    // and fall by megabytes, which would hide a leak of a few bytes a key. The growth is that of a line
    // fitted through the memory held in the C library's heap at the end of every test's visit after the first
    // stretch; a leak of larger blocks shows in the peak.
    double most = 0;
    Samples keys;
    Samples held;
    for (int key = 1; key <= kStretches * kStretchKeys; ++key) {
        if ((key - 1) % kKeysPerTest == 0)
            user.tester.ActiveTest(TestType{(key - 1) / kKeysPerTest % kTestCount});
        TimeKey(user, kKeys[random() % std::size(kKeys)]);
        most = std::max(most, ProcessMegabytes("VmRSS:"));
        if (key > kStretchKeys && key % kKeysPerTest == 0) {
            const struct mallinfo2 heap = mallinfo2();
            keys.push_back(key);
            held.push_back(static_cast<double>(heap.uordblks + heap.hblkhd) / (1 << 20));
        }
        if (key % kStretchKeys == 0) {
            fmt::print("  up to key {:>6}: at most {:.1f} MB\n", key, std::exchange(most, 0));
            std::fflush(stdout);
        }
    }
    const double fittedKeys = (kStretches - 1) * kStretchKeys;
    Report("peak", ProcessMegabytes("VmHWM:"), 64, "MB");
    Report("growth of the heap over the last 80,000 keys", Slope(keys, held) * fittedKeys, 1, "MB");
}

void Measure(std::string_view part) {
    OnPresent([] {
        presents.push_back(Clock::now());
        if (presents.size() == presentsToQuit)
            MessageLoop::Quit();
    });
    if (part == "start")
        return MeasureStart();
    if (part == "idle")
        return MeasureIdle();
    if (part == "memory") {
        // Each in a process of its own, which has its own peak.
        for (const auto& [terminal, name] :
             {std::pair{Terminal::Emulator, "emulator"}, {Terminal::Phone, "phone of 1080 x 1920 x 24"}}) {
            std::fflush(stdout);
            if (const pid_t child = fork(); child == 0) {
                MeasureMemory(terminal, name);
                std::fflush(stdout);
                _exit(0);
            } else if (int status = 0; child < 0 || waitpid(child, &status, 0) != child || status != 0) {
                throw std::runtime_error(fmt::format("the memory with the {} was not measured", name));
            }
        }
        return;
    }
    if (part != "keys" && part != "exposure")
        throw std::invalid_argument("name one of start, keys, exposure, idle and memory");

    const double floorMs = Percentile(Run("./bare-window"), 50);
    fmt::print("Floor: {:.2f} ms to clear, convert and present with bare SDL\n", floorMs);
    if (part == "keys")
        return MeasureKeys(floorMs);
    for (const auto& [terminal, name] : kTerminals)
        MeasureExposures(floorMs, terminal, name);
    MeasureExposures(floorMs, Terminal::Phone, "phone that turns (1440 x 3200, 3200 x 1440, 4096 x 4096)",
                     {500, 200, 50}, {.greet = &Operator::TurnPhone, .worstMs = std::nullopt});
    // The menu's longest exposure, which a phone's large work waits for to its very end.
    MeasureExposures(floorMs, Terminal::Phone, "phone that greets at 4096 x 4096", {2000},
                     {.greet = &Operator::GreetLargest, .worstMs = 2.5});
    // Last, since it starts SDL's video before a tester, which the testers before it had started themselves.
    const DrawnFirst hostsWindow;
    MeasureExposures(floorMs, Terminal::Emulator,
                     "emulator, in a host that drew through SDL's window surface first");
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) try {
    if (argc == 4 && argv[1] == std::string_view("phone"))
        return bench::RunPhone(std::stoi(argv[2]), argv[3] == std::string_view("reads"));
    bench::Measure(argc == 2 ? argv[1] : "");
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "qz715-bench: %s\n", error.what());
    return 1;
}
