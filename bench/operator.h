#pragma once

#include <qz715/visual_function_tester.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/descriptor.h"

namespace bench {

enum class Terminal { Emulator, Phone, StalledPhone };

/// A phone in a process of its own, as a real one is, so that reading and acknowledging its frames takes
/// none of the tester's time or memory. It starts with 1080 x 1920 pixels of 24 bits.
class PhoneProcess {
public:
    /// A stalled phone never reads.
    PhoneProcess(int port, bool reads);
    ~PhoneProcess();
    PhoneProcess(const PhoneProcess&) = delete;
    PhoneProcess& operator=(const PhoneProcess&) = delete;

    // On their way at once. Any thread may call them.
    void Key(int code) const;
    void Hello(int width, int height, int depth) const;

private:
    void Command(const std::string& line) const;

    platform::Descriptor m_Commands;
    pid_t m_Process = -1;
};

/// The body of a phone's process: connects, greets, and obeys what comes on standard input until it ends.
int RunPhone(int port, bool reads);

/// A running tester, and somebody at its terminal.
class Operator {
public:
    explicit Operator(Terminal terminal);

    /// Sends a terminal key code on its way; the message loop does the rest.
    void Press(int key);
    /// Has the phone greet again with the next of a few sizes, up to the largest that it may ask for.
    void TurnPhone();
    /// Has the phone greet again with the largest screen that it may ask for.
    void GreetLargest();

    Talvern::QZ715::VisualFunctionTester tester;

private:
    std::optional<PhoneProcess> m_Phone;
    std::size_t m_Turns = 0;
};

/// Runs the message loop for that long.
void RunFor(std::chrono::milliseconds time);

}  // namespace bench
