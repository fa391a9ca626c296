#include "platform/sdl/keys.h"

namespace platform::sdl {
namespace {

struct KeyMapping {
    SDL_Keycode code;
    std::optional<Key> key;
    std::optional<Key> withoutNumLock = key;
};

constexpr KeyMapping kKeys[] = {
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Return},
    {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},
    {SDLK_END, Key::End},
    {SDLK_HOME, Key::Home},
    {SDLK_LEFT, Key::Left},
    {SDLK_UP, Key::Up},
    {SDLK_RIGHT, Key::Right},
    {SDLK_DOWN, Key::Down},
    {SDLK_INSERT, Key::Insert},
    {SDLK_DELETE, Key::Delete},
    {SDLK_F1, Key::F1},
    {SDLK_F2, Key::F2},
    {SDLK_F3, Key::F3},
    {SDLK_KP_ENTER, Key::Return},
    {SDLK_KP_MULTIPLY, Key::KeypadMultiply},
    {SDLK_KP_MINUS, Key::KeypadMinus},
    {SDLK_KP_DIVIDE, Key::KeypadDivide},
    {SDLK_KP_PERIOD, std::nullopt, Key::Delete},
    {SDLK_KP_0, std::nullopt, Key::Insert},
    {SDLK_KP_1, Key::Keypad1, Key::End},
    {SDLK_KP_2, Key::Keypad2, Key::Down},
    {SDLK_KP_3, Key::Keypad3, Key::PageDown},
    {SDLK_KP_4, Key::Keypad4, Key::Left},
    {SDLK_KP_5, Key::Keypad5, std::nullopt},
    {SDLK_KP_6, Key::Keypad6, Key::Right},
    {SDLK_KP_7, Key::Keypad7, Key::Home},
    {SDLK_KP_8, Key::Keypad8, Key::Up},
    {SDLK_KP_9, Key::Keypad9, Key::PageUp},
};

}  // namespace

std::optional<Key> TranslateKey(const SDL_Keysym& key) {
    const auto* found = std::ranges::find(kKeys, key.sym, &KeyMapping::code);
    if (found == std::end(kKeys) || (key.mod & KMOD_ALT) != 0)
        return std::nullopt;
    return (key.mod & KMOD_NUM) != 0 ? found->key : found->withoutNumLock;
}

}  // namespace platform::sdl
