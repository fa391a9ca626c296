#pragma once

// Stands between a program and SDL or Xlib, and notices each picture that reaches the patient's window.

namespace bench {

inline constexpr const char* kPatientWindowTitle = "QZ-715";

/// Called after each such picture. While there is none, the first picture ends the process, which is how
/// the start of a program with the probe preloaded is timed.
[[gnu::visibility("default")]] void OnPresent(void (*handler)());

}  // namespace bench
