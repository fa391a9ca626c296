#include "platform/wakeup.h"

#include <sys/eventfd.h>

#include <cerrno>
#include <system_error>

namespace platform {

Wakeup::Wakeup() : m_Event(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (!m_Event)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

void Wakeup::Set() const noexcept {
    eventfd_write(m_Event.Get(), 1);
}

void Wakeup::Clear() const noexcept {
    eventfd_t ignored = 0;
    eventfd_read(m_Event.Get(), &ignored);
}

}  // namespace platform
