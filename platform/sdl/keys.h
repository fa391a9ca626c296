#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "platform/desktop.h"

namespace platform::sdl {

std::optional<Key> TranslateKey(const SDL_Keysym& key);

}  // namespace platform::sdl
