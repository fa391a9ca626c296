#pragma once

// Monitors, windows, the keyboard and the loudspeaker. All of it belongs to the host's thread.

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/stereo_output.h"
#include "platform/video_player.h"

namespace platform {

/// The keys that the tester has a use for. With Num Lock off the keypad gives its navigation keys.
// clang-format off
enum class Key {
    Escape, Return, PageUp, PageDown, End, Home, Left, Up, Right, Down, Insert, Delete, F1, F2, F3,
    Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadMultiply, KeypadMinus, KeypadDivide,
};
// clang-format on

/// Called from the message loop, never while the window is being made.
class WindowListener {
public:
    virtual ~WindowListener() = default;

    /// The window needs its picture again.
    virtual void OnPaint() {}
    /// The window's size, or the layout of the monitors, may have changed.
    virtual void OnSize() {}
    /// Repeats while the key is held. Keys pressed with Alt are the desktop's.
    virtual void OnKeyDown(Key /*key*/) {}
    /// Losing the keyboard to another of the tester's own windows does not count.
    virtual void OnActivate(bool /*active*/) {}
    /// The user asks to close the window. It stays until its owner destroys it, which it may do here.
    virtual void OnClose() {}
};

enum class WindowKind {
    /// Covers a monitor: no frame, no mouse pointer, no taskbar button.
    Screen,
    /// Framed and of fixed size. Stays above every Screen, and keeps the keyboard when one is shown.
    Panel,
};

struct WindowOptions {
    std::string className;
    std::string title;
    WindowKind kind = WindowKind::Panel;
    /// The client area, in desktop pixels.
    Rect bounds;
};

class Window {
public:
    virtual ~Window() = default;

    virtual void SetVisible(bool visible) = 0;
    /// Takes the keyboard.
    virtual void Focus() = 0;
    virtual void SetBounds(const Rect& bounds) = 0;
    /// Shows the picture pixel for pixel from the top left corner, and black where it does not reach.
    /// Returns when the window system has taken it.
    void Present(const Canvas& picture, bool mirrored) { PresentRows(picture, mirrored, 0, INT_MAX); }
    /// The same for the rows from `top` up to `bottom` only, which is quicker.
    virtual void PresentRows(const Canvas& picture, bool mirrored, int top, int bottom) = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;

    /// Their areas in desktop pixels, as they are now. The primary one is first; there is at least one.
    [[nodiscard]] virtual std::vector<Rect> Monitors() const = 0;
    /// A hidden window, or none when it cannot be made. It must not outlive the desktop or the listener.
    virtual std::unique_ptr<Window> OpenWindow(const WindowOptions& options, WindowListener& listener) = 0;
    /// Shown at once, over the other screens, or none when the machine cannot drive shutter glasses.
    virtual std::unique_ptr<StereoOutput> OpenStereoOutput(const WindowOptions& options,
                                                           WindowListener& listener) = 0;
    /// It must not outlive the listener.
    virtual std::unique_ptr<VideoPlayer> CreateVideoPlayer(VideoListener& listener) = 0;
    /// Returns when the tone has ended, or at once on a machine without sound.
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

/// The real desktop, shared by all who hold it. Throws std::runtime_error when there is no screen, unless
/// SDL_VIDEODRIVER asks to do without.
std::shared_ptr<Desktop> OpenDesktop();

}  // namespace platform
