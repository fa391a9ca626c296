#pragma once

namespace platform::sdl {

/// Plays a sine tone to its end. Returns false when there is nothing to play it on.
bool PlayTone(int frequencyHz, int durationMs);

}  // namespace platform::sdl
