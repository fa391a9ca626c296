#pragma once

#include <stdexcept>

#include "foundation/errors.h"

namespace vft {

/// The message is the name of the file.
class file_open_error : public osl::io_error {
public:
    explicit file_open_error(const std::string& fileName) : io_error(fileName) {}
};

class invalid_version_error : public osl::io_error {
public:
    invalid_version_error() : io_error("invalid_version_error") {}
};

/// A value, from a file or from the host, that the tester cannot work with. The message names it.
class invalid_setting_error : public std::invalid_argument {
public:
    using invalid_argument::invalid_argument;
};

class font_error : public std::runtime_error {
public:
    font_error() : runtime_error("font_error") {}
};

}  // namespace vft
