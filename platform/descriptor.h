#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

/// Owns a file descriptor.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int descriptor) : m_Descriptor(descriptor) {}
    Descriptor(Descriptor&& other) noexcept : m_Descriptor(std::exchange(other.m_Descriptor, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        Descriptor taken(std::move(other));
        std::swap(m_Descriptor, taken.m_Descriptor);
        return *this;
    }
    ~Descriptor() {
        if (m_Descriptor >= 0)
            close(m_Descriptor);
    }

    [[nodiscard]] int Get() const { return m_Descriptor; }
    explicit operator bool() const { return m_Descriptor >= 0; }

private:
    int m_Descriptor = -1;
};

}  // namespace platform
