#pragma once

#include <qz715/visual_function_tester.h>

#include <mutex>
#include <optional>
#include <thread>

#include "support/phone_client.h"

namespace bench {

enum class Terminal { Emulator, Phone, StalledPhone };

/// A running tester, and somebody at its terminal. The phones start with 1080 x 1920 pixels of 24 bits.
class Operator {
public:
    explicit Operator(Terminal terminal);

    /// Sends a terminal key code on its way; the message loop does the rest.
    void Press(int key);
    /// Has the phone greet again with the next of a few sizes, up to the largest that it may ask for.
    void TurnPhone();

    Talvern::QZ715::VisualFunctionTester tester;

private:
    void ReadAsPhone(const std::stop_token& stop);

    std::mutex m_PhoneLock;
    std::optional<support::PhoneClient> m_Phone;
    std::jthread m_PhoneReader;
    std::size_t m_Turns = 0;
};

/// Runs the message loop for that long.
void RunFor(std::chrono::milliseconds time);

}  // namespace bench
