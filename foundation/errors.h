#pragma once

// The host sees these classes' names and texts, so both are part of the interface.

#include <stdexcept>

namespace osl {

class io_error : public std::runtime_error {
public:
    using runtime_error::runtime_error;
    io_error() : runtime_error("io_error") {}
};

class file_error : public io_error {
public:
    explicit file_error(const std::string& message) : io_error(message) {}
};

class hardware_error : public std::runtime_error {
public:
    using runtime_error::runtime_error;
};

/// The message is the text of the condition that failed.
class assertion_error : public std::logic_error {
public:
    using logic_error::logic_error;
};

}  // namespace osl
