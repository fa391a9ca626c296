#include "platform/sdl/x11.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/owned.h"
#include "platform/sdl/x11_native.h"

namespace platform::x11 {
namespace {

constexpr long kMostStates = 64;
/// Those of a screen: it covers its monitor, panels included, and has no button in a taskbar or a pager.
constexpr const char* kScreenStates[] = {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_SKIP_TASKBAR",
                                         "_NET_WM_STATE_SKIP_PAGER"};
/// What a request to change a shown window's state does with it.
enum STATE_CHANGE : long { kRemoveState = 0, kAddState = 1 };

/// Nothing comes of it without a window manager.
void AskWindowManager(const NativeWindow& window, const char* request, long first, long second) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(window.display, request, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = first;
    event.xclient.data.l[1] = second;
    XSendEvent(window.display, DefaultRootWindow(window.display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

struct PROPERTY {
    ::Window window;
    Atom name;
};

Bool IsChangeOf(Display* /*display*/, XEvent* event, XPointer property) {
    const auto& changed = *reinterpret_cast<const PROPERTY*>(property);
    return event->type == PropertyNotify && event->xproperty.window == changed.window &&
           event->xproperty.atom == changed.name;
}

/// The X server's time now: that of a change to a property of the window that nobody reads. SDL has its
/// windows report such changes.
Time ServerTime(const NativeWindow& window) {
    PROPERTY stamp{window.id, XInternAtom(window.display, "QZ715_TIMESTAMP", False)};
    XChangeProperty(window.display, window.id, stamp.name, XA_INTEGER, 8, PropModeAppend, nullptr, 0);
    // The event comes before the answer.
    XSync(window.display, False);
    XEvent event;
    if (!XCheckIfEvent(window.display, &event, &IsChangeOf, reinterpret_cast<XPointer>(&stamp)))
        return CurrentTime;
    return event.xproperty.time;
}

/// Now, by the X server's clock, or the user's latest key or click in one of the windows, whichever is later.
Time LatestUserTime(const NativeWindow& any, Time now, std::span<SDL_Window* const> windows) {
    const Atom userTime = XInternAtom(any.display, "_NET_WM_USER_TIME", False);
    Time latest = now;
    for (SDL_Window* window : windows) {
        const auto native = Native(window);
        const auto found = native ? PropertyOf(*native, userTime, XA_CARDINAL, 1) : std::vector<long>();
        if (found.empty())
            continue;
        // The clock runs round in 49 days.
        const auto time = static_cast<Time>(found.front());
        if (latest == CurrentTime || static_cast<std::int32_t>(time - latest) > 0)
            latest = time;
    }
    return latest;
}

/// The window's _NET_WM_STATE.
std::vector<Atom> StatesOf(const NativeWindow& window) {
    const auto found =
        PropertyOf(window, XInternAtom(window.display, "_NET_WM_STATE", False), XA_ATOM, kMostStates);
    return {found.begin(), found.end()};
}

/// Only while no window manager has the window: it owns the property then.
void WriteStates(const NativeWindow& window, const std::vector<Atom>& states) {
    XChangeProperty(window.display, window.id, XInternAtom(window.display, "_NET_WM_STATE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

/// Whether no window manager has the window, by the state that it leaves on a window that it has.
bool IsWithdrawn(const NativeWindow& window) {
    const Atom wmState = XInternAtom(window.display, "WM_STATE", False);
    constexpr long kWithdrawnState = 0;
    const auto found = PropertyOf(window, wmState, wmState, 1);
    return found.empty() || found.front() == kWithdrawnState;
}

/// Takes a state off the window: through the window manager while it has the window, and in the property
/// itself otherwise.
void LeaveState(const NativeWindow& window, Atom name) {
    std::vector<Atom> states = StatesOf(window);
    if (std::erase(states, name) == 0)
        return;
    if (IsWithdrawn(window))
        WriteStates(window, states);
    else
        AskWindowManager(window, "_NET_WM_STATE", kRemoveState, static_cast<long>(name));
}

/// Whether a window manager manages the window's screen: only a window manager may take over the root's
/// children as they map and move.
bool IsManaged(const NativeWindow& any) {
    XWindowAttributes root{};
    return XGetWindowAttributes(any.display, DefaultRootWindow(any.display), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

/// Whether the window manager says that it knows a hint.
bool Supports(const NativeWindow& any, Atom hint) {
    constexpr long kMostHints = 1024;
    NativeWindow root{any.display, DefaultRootWindow(any.display)};
    const auto hints =
        PropertyOf(root, XInternAtom(any.display, "_NET_SUPPORTED", False), XA_ATOM, kMostHints);
    return std::ranges::find(hints, static_cast<long>(hint)) != hints.end();
}

}  // namespace

std::vector<long> PropertyOf(const NativeWindow& window, Atom name, Atom type, long most) {
    Atom found = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* items = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(window.display, window.id, name, 0, most, False, type, &found, &format, &count,
                           &left, &items) == Success &&
        items) {
        // Xlib hands out items of 32 bits as longs.
        if (found == type && format == 32) {
            const auto* longs = reinterpret_cast<const long*>(items);
            values.assign(longs, longs + count);
        }
        XFree(items);
    }
    return values;
}

bool TakeEvent(Display* display, Bool (*matches)(Display*, XEvent*, XPointer), XPointer argument,
               std::chrono::steady_clock::time_point deadline, XEvent& event) {
    while (!XCheckIfEvent(display, &event, matches, argument)) {
        // To the nanosecond: a wait in whole milliseconds would be rounded up, and last longer than it says.
        const auto left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::nanoseconds::zero())
            return false;
        const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
        const timespec timeout{static_cast<time_t>(seconds.count()),
                               static_cast<long>((left - seconds).count())};
        pollfd socket{ConnectionNumber(display), POLLIN, 0};
        ppoll(&socket, 1, &timeout, nullptr);
    }
    return true;
}

struct MonitorWatch::Connection {
    Owned<Display, XCloseDisplay> display{XOpenDisplay(nullptr)};
    bool knowsMonitors = false;
};

MonitorWatch::MonitorWatch() : m_Connection(std::make_unique<Connection>()) {
    Display* display = m_Connection->display.get();
    if (!display)
        throw std::runtime_error("cannot connect to the X server");
    int major = 0;
    int minor = 0;
    m_Connection->knowsMonitors = XRRQueryVersion(display, &major, &minor) && (major > 1 || minor >= 5);
    if (m_Connection->knowsMonitors)
        XRRSelectInput(display, DefaultRootWindow(display),
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask);
}

MonitorWatch::~MonitorWatch() = default;

std::vector<Rect> MonitorWatch::Monitors() const {
    Display* display = m_Connection->display.get();
    std::vector<Rect> monitors;
    int count = 0;
    if (auto* list = m_Connection->knowsMonitors
                         ? XRRGetMonitors(display, DefaultRootWindow(display), True, &count)
                         : nullptr) {
        for (int i = 0; i < count; ++i) {
            monitors.insert(list[i].primary ? monitors.begin() : monitors.end(),
                            Rect::At({list[i].x, list[i].y}, {list[i].width, list[i].height}));
        }
        XRRFreeMonitors(list);
    }
    if (monitors.empty()) {
        const int screen = DefaultScreen(display);
        monitors.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
    }
    return monitors;
}

bool MonitorWatch::TakeChange() {
    Display* display = m_Connection->display.get();
    bool changed = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XRRUpdateConfiguration(&event);
        changed = true;
    }
    return changed;
}

int MonitorWatch::Socket() const {
    return XConnectionNumber(m_Connection->display.get());
}

int Socket(SDL_Window* window) {
    const auto native = Native(window);
    return native ? XConnectionNumber(native->display) : -1;
}

void SetClassName(SDL_Window* window, const std::string& name) {
    if (const auto native = Native(window)) {
        std::string text = name;
        XClassHint hint{text.data(), text.data()};
        XSetClassHint(native->display, native->id, &hint);
    }
}

void AwaitWithdrawal(SDL_Window* window) {
    const auto native = Native(window);
    if (!native)
        return;
    Display* display = native->display;
    PROPERTY state{native->id, XInternAtom(display, "WM_STATE", False)};
    // A window manager that has gone leaves the state behind, and the window is then for us to use at once.
    constexpr auto kLongestWithdrawal = std::chrono::milliseconds(500);
    const auto deadline = std::chrono::steady_clock::now() + kLongestWithdrawal;
    while (!IsWithdrawn(*native)) {
        XEvent event;
        if (!TakeEvent(display, &IsChangeOf, reinterpret_cast<XPointer>(&state), deadline, event))
            return;
    }
}

void CoverMonitorWhenMapped(SDL_Window* window) {
    const auto native = Native(window);
    if (!native)
        return;
    // A window manager drops the states of a window that it lets go of, and the window's owner sets them
    // again before it maps the window. What SDL has set there stays.
    std::vector<Atom> states = StatesOf(*native);
    for (const char* name : kScreenStates) {
        const Atom wanted = XInternAtom(native->display, name, False);
        if (std::ranges::find(states, wanted) == states.end())
            states.push_back(wanted);
    }
    WriteStates(*native, states);
}

void StampUserTime(SDL_Window* window, std::span<SDL_Window* const> tester) {
    const auto native = Native(window);
    if (!native)
        return;
    const long time = static_cast<long>(LatestUserTime(*native, ServerTime(*native), tester));
    XChangeProperty(native->display, native->id, XInternAtom(native->display, "_NET_WM_USER_TIME", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&time), 1);
}

void CoverMonitor(SDL_Window* window) {
    const auto native = Native(window);
    if (!native)
        return;
    const Atom fullScreen = XInternAtom(native->display, "_NET_WM_STATE_FULLSCREEN", False);
    AskWindowManager(*native, "_NET_WM_STATE", kAddState, static_cast<long>(fullScreen));
    XFlush(native->display);
}

void Place(SDL_Window* window, const Rect& area) {
    if (const auto native = Native(window)) {
        XMoveResizeWindow(native->display, native->id, area.left, area.top,
                          static_cast<unsigned>(area.Width()), static_cast<unsigned>(area.Height()));
    }
}

bool Raise(SDL_Window* window) {
    const auto native = Native(window);
    if (!native)
        return false;
    // SDL would also ask the window manager to activate the window, with a time of its own: none, where the
    // window has had no key yet. A window manager then takes its own time, which may be later than the
    // screen's that maps next, and marks that screen as asking for attention. TakeKeyboard asks with one.
    XRaiseWindow(native->display, native->id);
    XFlush(native->display);
    return true;
}

void TakeKeyboard(SDL_Window* window, std::span<SDL_Window* const> tester) {
    const auto native = Native(window);
    if (!native)
        return;
    // A window manager may still be working on an earlier request, and would undo a focus that we only set.
    // Without a time it would take its own, which may be later than the next key, and then keep the window
    // that that key shows from taking the focus.
    constexpr long kOnTheUsersBehalf = 2;
    const Time now = ServerTime(*native);
    AskWindowManager(*native, "_NET_ACTIVE_WINDOW", kOnTheUsersBehalf,
                     static_cast<long>(LatestUserTime(*native, now, tester)));

    // Focusing a window whose frame is not shown yet is an error, for which Xlib ends the process. The time
    // must not be later than the X server's: it would ignore the request.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(native->display, native->id, &attributes) && attributes.map_state == IsViewable)
        XSetInputFocus(native->display, native->id, RevertToPointerRoot, now);
    XFlush(native->display);
}

void KeepAbove(SDL_Window* window, SDL_Window* below) {
    const auto native = Native(window);
    if (!native)
        return;
    Display* display = native->display;
    const auto other = Native(below);
    if (other)
        XSetTransientForHint(display, native->id, other->id);
    else
        XDeleteProperty(display, native->id, XA_WM_TRANSIENT_FOR);
    // A window manager keeps a dialog above the window that it belongs to, and may keep an ordinary window
    // below one that covers a monitor, whatever their tie: marco does. SDL calls every window ordinary.
    const Atom type =
        XInternAtom(display, other ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, native->id, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&type), 1);
    if (!other)
        LeaveState(*native, XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False));
}

std::optional<PLACEMENT> PlacementOf(SDL_Window* window) {
    const auto native = Native(window);
    if (!native)
        return std::nullopt;
    Display* display = native->display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, native->id, &attributes) || attributes.map_state != IsViewable)
        return std::nullopt;
    int left = 0;
    int top = 0;
    ::Window child = None;
    XTranslateCoordinates(display, native->id, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    const auto states = StatesOf(*native);
    return PLACEMENT{Rect::At({left, top}, {attributes.width, attributes.height}),
                     std::ranges::find(states, fullScreen) != states.end(),
                     IsManaged(*native) && Supports(*native, fullScreen)};
}

bool MayHaveMoved(SDL_Window* window, const SDL_SysWMmsg& message) {
    const auto native = Native(window);
    if (!native || message.subsystem != SDL_SYSWM_X11)
        return false;
    const XEvent& event = message.msg.x11.event;
    if (event.xany.window != native->id)
        return false;
    return event.type == ConfigureNotify ||
           (event.type == PropertyNotify &&
            event.xproperty.atom == XInternAtom(native->display, "_NET_WM_STATE", False));
}

}  // namespace platform::x11
