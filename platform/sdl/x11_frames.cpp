#include "platform/sdl/x11_frames.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/scheduling.h"

namespace platform::x11 {
namespace {

/// What a compositing manager that has stopped answering may cost a picture: two frames at 60 Hz. Mutter
/// answers within one, and the first pictures after a window maps may take a little longer.
constexpr auto kLongestFrameWait = std::chrono::microseconds(33'333);

/// A counter's value, as a message carries it in two halves.
std::int64_t Value(long low, long high) {
    return static_cast<std::int64_t>((std::uint64_t{static_cast<std::uint32_t>(high)} << 32) |
                                     static_cast<std::uint32_t>(low));
}

}  // namespace

std::unique_ptr<FrameSync> FrameSync::Of(const NativeWindow& window) {
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XSyncQueryExtension(window.display, &event, &error) ||
        !XSyncInitialize(window.display, &major, &minor))
        return nullptr;
    XSyncValue zero;
    XSyncIntToValue(&zero, 0);
    const XSyncCounter basic = XSyncCreateCounter(window.display, zero);
    const XSyncCounter extended = XSyncCreateCounter(window.display, zero);
    return std::unique_ptr<FrameSync>(new FrameSync(window, basic, extended));
}

FrameSync::FrameSync(const NativeWindow& window, XSyncCounter basic, XSyncCounter extended)
    : m_Window(window),
      m_Basic(basic),
      m_Extended(extended),
      m_Protocols(XInternAtom(window.display, "WM_PROTOCOLS", False)),
      m_SyncRequest(XInternAtom(window.display, "_NET_WM_SYNC_REQUEST", False)),
      m_FrameDrawn(XInternAtom(window.display, "_NET_WM_FRAME_DRAWN", False)) {
    Display* display = window.display;
    // Two counters: the second one tells where pictures begin and end.
    const long counters[] = {static_cast<long>(basic), static_cast<long>(extended)};
    XChangeProperty(display, window.id, XInternAtom(display, "_NET_WM_SYNC_REQUEST_COUNTER", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(counters),
                    std::size(counters));
    // Those that SDL takes part in stay.
    std::vector<Atom> protocols;
    Atom* found = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window.id, &found, &count)) {
        protocols.assign(found, found + count);
        XFree(found);
    }
    if (std::ranges::find(protocols, m_SyncRequest) == protocols.end())
        protocols.push_back(m_SyncRequest);
    XSetWMProtocols(display, window.id, protocols.data(), static_cast<int>(protocols.size()));
    // The messages come through SDL's queue, and SDL hands them over as it reads them.
    SDL_AddEventWatch(&FrameSync::Watch, this);
}

FrameSync::~FrameSync() {
    SDL_DelEventWatch(&FrameSync::Watch, this);
    XSyncDestroyCounter(m_Window.display, m_Basic);
    XSyncDestroyCounter(m_Window.display, m_Extended);
}

void FrameSync::BeginPicture() {
    // Once the compositing manager has shown the picture before, it has also cleared that picture's damage,
    // and so can no longer clear this one's with it. The picture that ends an exposure never waits: the
    // exposure would last longer on the monitor by the wait. One that begins an exposure may, since the
    // exposure is timed from it.
    const auto deadline = std::chrono::steady_clock::now() + kLongestFrameWait;
    const bool mayWait = !IsForegroundHeld();
    while (m_Answers && m_Shown < m_Picture && mayWait) {
        XEvent event;
        if (!TakeEvent(m_Window.display, &FrameSync::IsShownNotice, reinterpret_cast<XPointer>(this),
                       deadline, event)) {
            // Until it answers again.
            m_Answers = false;
            break;
        }
        Take(event);
    }
    if (m_Shown < m_Picture)
        m_RepeatAfter = m_Picture;
    SetCounter(m_Extended, m_Picture + 1);
}

void FrameSync::EndPicture() {
    m_Picture += 2;
    AnswerRequest();
    SetCounter(m_Extended, m_Picture);
}

void FrameSync::AnswerRequests() {
    if (!m_Request || !m_Request->configured)
        return;
    AnswerRequest();
    SetCounter(m_Extended, m_Picture);
    XFlush(m_Window.display);
}

void FrameSync::AnswerRequest() {
    // The window manager sends its request before the new size, and waits for its value once the window has
    // been drawn at that size.
    if (!m_Request || !m_Request->configured)
        return;
    if (m_Request->extended)
        m_Picture = std::max(m_Picture, m_Request->value + m_Request->value % 2);
    else
        SetCounter(m_Basic, m_Request->value);
    m_Request.reset();
}

void FrameSync::SetCounter(XSyncCounter counter, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    XSyncValue to;
    XSyncIntsToValue(&to, static_cast<unsigned>(bits & 0xFFFF'FFFFU), static_cast<int>(bits >> 32));
    XSyncSetCounter(m_Window.display, counter, to);
}

int FrameSync::Watch(void* self, SDL_Event* event) {
    if (event->type == SDL_SYSWMEVENT && event->syswm.msg && event->syswm.msg->subsystem == SDL_SYSWM_X11)
        static_cast<FrameSync*>(self)->Take(event->syswm.msg->msg.x11.event);
    return 0;
}

Bool FrameSync::IsShownNotice(Display* /*display*/, XEvent* event, XPointer self) {
    const auto& sync = *reinterpret_cast<const FrameSync*>(self);
    return event->type == ClientMessage && event->xclient.window == sync.m_Window.id &&
           event->xclient.message_type == sync.m_FrameDrawn;
}

void FrameSync::Take(const XEvent& event) {
    if (event.xany.window != m_Window.id)
        return;
    const auto& message = event.xclient;
    if (event.type == ClientMessage && message.message_type == m_FrameDrawn) {
        m_Shown = std::max(m_Shown, Value(message.data.l[0], message.data.l[1]));
        m_Answers = true;
    } else if (event.type == ClientMessage && message.message_type == m_Protocols &&
               static_cast<Atom>(message.data.l[0]) == m_SyncRequest) {
        m_Request = REQUEST{Value(message.data.l[2], message.data.l[3]), message.data.l[4] != 0, false};
    } else if (event.type == ConfigureNotify && m_Request) {
        m_Request->configured = true;
    } else if (event.type == UnmapNotify) {
        // Nothing shows the pictures of a window that is not mapped, and the whole of it goes as it maps.
        m_Shown = m_Picture;
        m_RepeatAfter.reset();
    }
}

}  // namespace platform::x11
