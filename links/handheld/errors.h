#pragma once

// The host sees these classes' names and texts, so both are part of the interface.

#include "foundation/errors.h"

namespace ubt {

class bluetooth_error : public osl::hardware_error {
public:
    using hardware_error::hardware_error;
};

/// The PC has neither a radio nor a USB adapter that can be opened.
class no_dongle_error : public bluetooth_error {
public:
    no_dongle_error() : bluetooth_error("no_dongle_error") {}
};

/// The system's sockets cannot be used.
class critical_WSA_error : public bluetooth_error {
public:
    critical_WSA_error() : bluetooth_error("critical_WSA_error") {}
};

/// The message is the opcode in decimal.
class unrecognised_HCI_command_message : public bluetooth_error {
public:
    using bluetooth_error::bluetooth_error;
};

}  // namespace ubt
