#include "platform/sdl/quiet_alsa.h"

#include <dlfcn.h>

#include <mutex>
#include <utility>

namespace platform::sdl {
namespace {

using Handler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                         ...);

void Silent(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
            const char* /*format*/, ...) {}

/// Null without ALSA. The library is held from the first call on, so that SDL's unloading it after each
/// tone cannot take the handler away.
Handler* Current() {
    static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    static auto* const handler = library ? static_cast<Handler*>(dlsym(library, "snd_lib_error")) : nullptr;
    return handler;
}

// Two tones may look for a card at once, on different threads.
std::mutex mutex;
int quietings = 0;
Handler found = nullptr;

}  // namespace

QuietAlsa::QuietAlsa() {
    Handler* handler = Current();
    if (!handler)
        return;
    const std::scoped_lock lock(mutex);
    if (quietings++ == 0)
        found = std::exchange(*handler, Silent);
}

QuietAlsa::~QuietAlsa() {
    Handler* handler = Current();
    if (!handler)
        return;
    const std::scoped_lock lock(mutex);
    if (--quietings == 0 && *handler == Silent)
        *handler = found;
}

}  // namespace platform::sdl
