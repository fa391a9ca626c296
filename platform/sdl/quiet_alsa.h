#pragma once

namespace platform::sdl {

/// ALSA's library writes a page of its own errors to stderr each time SDL looks for a card where there is
/// none. It keeps them to itself while any of these lives, on any thread, as it has only the one handler.
/// The handler that was there before comes back when the last one ends, unless another part of the process
/// has installed one of its own meanwhile, which stays.
class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace platform::sdl
