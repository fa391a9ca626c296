#pragma once

#include "platform/sdl/window.h"

namespace platform::sdl {

/// A quad-buffered OpenGL window, or none when the graphics driver does not offer one. `all` is as for
/// SdlWindow.
std::unique_ptr<StereoOutput> OpenStereoWindow(const WindowOptions& options, WindowListener& listener,
                                               std::vector<SdlWindow*>& all);

}  // namespace platform::sdl
