#pragma once

#include "platform/descriptor.h"

namespace platform {

/// A flag that poll() can wait for: its descriptor is readable from Set to Clear. Set may be called on
/// any thread, and in a signal handler.
class Wakeup {
public:
    Wakeup();

    void Set() const noexcept;
    void Clear() const noexcept;
    [[nodiscard]] int Get() const { return m_Event.Get(); }

private:
    Descriptor m_Event;
};

}  // namespace platform
