#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

namespace fuzz {

using Input = std::span<const std::uint8_t>;

/// Each target defines it. An exception that leaves it is a finding, like a crash or a sanitizer's report.
void Run(Input input);

/// No `catch` of a target or of the tester's own errors takes this for a refusal of bad input.
struct Finding : std::exception {
    explicit Finding(const char* broken) : promise(broken) {}
    [[nodiscard]] const char* what() const noexcept override { return promise; }

    const char* promise;
};

inline void Require(bool kept, const char* promise) {
    if (!kept)
        throw Finding(promise);
}

}  // namespace fuzz
