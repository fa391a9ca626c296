#pragma once

namespace Telepad {

/// What every terminal device delivers. Codes travel as plain ints: a peer may send any number.
enum KEY_CODE : int {
    KEY_2ND_F = 1,
    KEY_LEFT = 2,
    KEY_RIGHT = 3,
    KEY_UP = 4,
    KEY_DOWN = 5,
    KEY_ENTER = 6,
    KEY_RANDOM = 8,
    KEY_PROGRAM = 9,
    KEY_OPTIONS = 10,
    KEY_BLANK = 11,
    KEY_MENU = 12,
    KEY_FIXATION = 13,
    KEY_XCYL = 14,
    KEY_ACUITY = 15,
    KEY_BINOCULAR = 16,
    KEY_DUOCHROME = 17,
    KEY_FOG = 18,
    KEY_LEVEL_1 = 19,
    KEY_LEVEL_2 = 20,
    KEY_LEVEL_3 = 21,
    KEY_LEVEL_4 = 22,
    KEY_LEVEL_5 = 23,
    KEY_LEVEL_6 = 24,
    KEY_F1 = 25,
    KEY_F2 = 26,
    KEY_F3 = 27,
    KEY_SHIFTED = 256,
};

/// The code of a key pressed after "2nd F".
constexpr int Shifted(int key) {
    // Unsigned, so that a peer's largest code wraps instead of overflowing.
    return static_cast<int>(static_cast<unsigned>(key) + KEY_SHIFTED);
}

}  // namespace Telepad
