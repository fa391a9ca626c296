#pragma once

// EWMH's frame synchronisation, for the windows whose pixels the tester puts on the X server itself.

#include <X11/Xlib.h>
#include <X11/extensions/sync.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/sdl/x11_native.h"

union SDL_Event;

namespace platform::x11 {

/// Tells the window manager where each picture of a window begins and ends, and keeps a compositing manager
/// from losing the last one: one that reads the window after a picture's damage may clear the damage of the
/// next one with it, and keep showing the first one. Mutter does. A picture therefore waits, for a little
/// while, until the compositing manager has shown the one before; one that could not wait goes again once
/// the compositing manager has caught up. It also answers the window manager's requests to tell when the
/// window has been drawn at a new size. Host's thread only.
class FrameSync {
public:
    /// Before the window is mapped. None where the X server has no counters.
    static std::unique_ptr<FrameSync> Of(const NativeWindow& window);
    ~FrameSync();
    FrameSync(const FrameSync&) = delete;
    FrameSync& operator=(const FrameSync&) = delete;

    /// Before a picture goes to the window. Waits for the compositing manager to show the one before: only
    /// where it has said that it shows this window's pictures, never while a timed exposure is on, and two
    /// frames at 60 Hz at most.
    void BeginPicture();
    void EndPicture();
    /// Whether the whole picture is to go again: one went before the compositing manager had shown the one
    /// before, and it has now shown that one, and so has either shown this one as well or lost it.
    [[nodiscard]] bool MustRepeat() const { return m_RepeatAfter && m_Shown >= *m_RepeatAfter; }
    /// After the whole picture has gone again. It cannot be lost to the one before, which showed the same.
    void Repeated() { m_RepeatAfter.reset(); }
    /// For when all the events that have come have been handled, and so any new size has been drawn.
    void AnswerRequests();

private:
    FrameSync(const NativeWindow& window, XSyncCounter basic, XSyncCounter extended);
    static int Watch(void* self, SDL_Event* event);
    static Bool IsShownNotice(Display* display, XEvent* event, XPointer self);
    void Take(const XEvent& event);
    void SetCounter(XSyncCounter counter, std::int64_t value);
    void AnswerRequest();

    NativeWindow m_Window;
    XSyncCounter m_Basic;
    /// Odd while a picture is being drawn.
    XSyncCounter m_Extended;
    std::int64_t m_Picture = 0;
    /// The newest picture that the compositing manager has said it has shown.
    std::int64_t m_Shown = 0;
    /// Whether the compositing manager has answered the last picture that was waited for.
    bool m_Answers = false;
    /// The picture that the compositing manager is to show before the last one goes again, where that one
    /// went before it had.
    std::optional<std::int64_t> m_RepeatAfter;
    /// The value that the window manager has asked to find once the window has been drawn at its new size.
    struct REQUEST {
        std::int64_t value;
        bool extended;
        bool configured;
    };
    std::optional<REQUEST> m_Request;
    Atom m_Protocols;
    Atom m_SyncRequest;
    Atom m_FrameDrawn;
};

}  // namespace platform::x11
