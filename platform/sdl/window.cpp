#include "platform/sdl/window.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/pixel_format.h"
#include "platform/report.h"
#include "platform/sdl/keys.h"
#include "platform/sdl/wayland.h"
#include "platform/sdl/x11.h"

namespace platform::sdl {
namespace {

/// How long a screen is to be left alone before it is looked at, after the last sign that it may have been
/// moved: a window manager moves, resizes and restates it in several steps.
constexpr auto kPlacementSettles = std::chrono::milliseconds(300);
/// So that a window manager that will not have it costs a few flickers, not a loop.
constexpr int kMostPlacementTries = 3;

[[noreturn]] void ThrowPresentError(std::string_view failed) {
    const std::string why = SDL_GetError();
    throw std::runtime_error(std::string("cannot draw on the window through SDL's ") +
                             SDL_GetCurrentVideoDriver() + " video driver: " + std::string(failed) +
                             (why.empty() ? "" : ": " + why));
}

std::unique_ptr<Framebuffer> FramebufferOf(SDL_Window* window) {
    if (auto pixels = x11::Framebuffer::Of(window))
        return pixels;
    return wayland::Framebuffer::Of(window);
}

void CopyToSurface(const Canvas& picture, bool mirrored, const SDL_Rect& rows, SDL_Surface& surface) {
    const int width = std::min(picture.Width(), surface.w);
    const int bottom = std::min(picture.Height(), rows.y + rows.h);
    if (width < surface.w || bottom < rows.y + rows.h)
        SDL_FillRect(&surface, &rows, SDL_MapRGB(surface.format, 0, 0, 0));

    const bool direct = surface.format->format == SDL_PIXELFORMAT_XRGB8888;
    std::vector<std::uint8_t> widened(direct ? 0 : width * 4);
    for (int y = rows.y; y < bottom; ++y) {
        const std::uint8_t* from = picture.Row(y) + (mirrored ? picture.Width() - width : 0) * 3;
        std::uint8_t* to = static_cast<std::uint8_t*>(surface.pixels) + y * surface.pitch;
        detail::WidenRow(from, direct ? to : widened.data(), width, mirrored);
        if (!direct && SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_XRGB8888, widened.data(), width * 4,
                                         surface.format->format, to, surface.pitch) != 0)
            ThrowPresentError("the picture cannot be converted to the window's pixels");
    }
}

}  // namespace

SdlWindow::SdlWindow(SDL_Window* handle, const WindowOptions& options, WindowListener& listener,
                     std::vector<SdlWindow*>& all)
    : m_Handle(handle),
      m_Framebuffer(FramebufferOf(handle)),
      m_Wayland(wayland::IsWayland(handle)),
      m_Kind(options.kind),
      m_Bounds(options.bounds),
      m_Listener(listener),
      m_All(all) {
    x11::SetClassName(m_Handle, options.className);
    m_All.push_back(this);
}

SdlWindow::~SdlWindow() {
    std::erase(m_All, this);
    m_Framebuffer.reset();
    SDL_DestroyWindow(m_Handle);
}

void SdlWindow::SetVisible(bool visible) {
    m_PlacementTries = 0;
    m_PlacementCheck.reset();
    m_PlacedAgain = false;
    Place(visible);
}

void SdlWindow::Place(bool visible) {
    const bool shown = std::exchange(m_Visible, visible);
    m_ShowsBlack = false;
    if (visible) {
        if (!shown)
            x11::AwaitWithdrawal(m_Handle);
        // A window manager leaves a hidden window where it last put it.
        if (m_Kind == WindowKind::Screen) {
            // SDL keeps the position of a window that covers a monitor for when it no longer does.
            if (m_Wayland)
                SDL_SetWindowFullscreen(m_Handle, 0);
            SDL_SetWindowSize(m_Handle, m_Bounds.Width(), m_Bounds.Height());
            SDL_SetWindowPosition(m_Handle, m_Bounds.left, m_Bounds.top);
            x11::Place(m_Handle, m_Bounds);
            // A Wayland client cannot place its windows: it can only ask to cover the monitor where SDL
            // takes the window to be.
            if (m_Wayland)
                SDL_SetWindowFullscreen(m_Handle, SDL_WINDOW_FULLSCREEN_DESKTOP);
            else
                x11::CoverMonitorWhenMapped(m_Handle);
            x11::StampUserTime(m_Handle, Handles());
        }
        SDL_ShowWindow(m_Handle);
        m_Settling = m_Wayland && m_Kind == WindowKind::Screen;
        if (m_Settling)
            wayland::WarnIfScaled(m_Handle);
        if (m_Kind == WindowKind::Screen)
            x11::CoverMonitor(m_Handle);
    } else {
        SDL_HideWindow(m_Handle);
    }
    RaisePanels();
}

std::vector<SDL_Window*> SdlWindow::Handles() const {
    std::vector<SDL_Window*> handles;
    for (const SdlWindow* window : m_All)
        handles.push_back(window->m_Handle);
    return handles;
}

void SdlWindow::KeepAboveScreens() {
    // The newest screen is the topmost.
    const auto below = std::find_if(m_All.rbegin(), m_All.rend(), [this](const SdlWindow* window) {
        return window != this && window->m_Kind == WindowKind::Screen && window->m_Visible &&
               !window->m_Bounds.Intersect(m_Bounds).Empty();
    });
    SDL_Window* const screen = below == m_All.rend() ? nullptr : (*below)->m_Handle;
    if (m_Wayland)
        wayland::KeepAbove(m_Handle, screen);
    else
        x11::KeepAbove(m_Handle, screen);
}

void SdlWindow::MapPanelsAgain() {
    for (SdlWindow* panel : m_All) {
        if (panel->m_Kind != WindowKind::Panel || !panel->m_Visible || !panel->m_Wayland)
            continue;
        SDL_HideWindow(panel->m_Handle);
        SDL_ShowWindow(panel->m_Handle);
        panel->m_ShowsBlack = false;
        panel->KeepAboveScreens();
        if (panel->m_Framebuffer)
            panel->m_Framebuffer->ShowAll();
    }
}

void SdlWindow::RaisePanels() {
    for (SdlWindow* panel : m_All) {
        if (panel->m_Kind != WindowKind::Panel || !panel->m_Visible)
            continue;
        panel->KeepAboveScreens();
        panel->Focus();
    }
}

void SdlWindow::Focus() {
    // Without a window manager nothing would bring a panel back from under a raised screen.
    if (m_Kind == WindowKind::Panel && !x11::Raise(m_Handle))
        SDL_RaiseWindow(m_Handle);
    x11::TakeKeyboard(m_Handle, Handles());
}

void SdlWindow::SetBounds(const Rect& bounds) {
    // A window manager does not move a window that covers a monitor.
    const bool visible = m_Visible;
    SetVisible(false);
    m_Bounds = bounds;
    SetVisible(visible);
}

void SdlWindow::PresentRows(const Canvas& picture, bool mirrored, int top, int bottom) {
    if (!m_Visible)
        return;
    // Black once more changes nothing, and a compositing manager that is still taking the black picture may
    // lose the next one with it: mutter does, and showed the patient black after unblanking.
    if (picture.Empty() && m_ShowsBlack)
        return;
    if (!picture.Empty() && picture.Depth() != 24) {
        Canvas converted(picture.Width(), picture.Height(), 24);
        converted.Copy({}, picture);
        return PresentRows(converted, mirrored, top, bottom);
    }
    SDL_Surface* surface = m_Framebuffer ? &m_Framebuffer->Pixels() : SDL_GetWindowSurface(m_Handle);
    if (!surface)
        ThrowPresentError("SDL has no surface for it");
    top = std::clamp(top, 0, surface->h);
    const SDL_Rect rows{0, top, surface->w, std::clamp(bottom, top, surface->h) - top};
    CopyToSurface(picture, mirrored, rows, *surface);
    if (m_Framebuffer)
        m_Framebuffer->Show(rows.y, rows.y + rows.h);
    else if (SDL_UpdateWindowSurfaceRects(m_Handle, &rows, 1) != 0)
        ThrowPresentError("SDL cannot show its surface");
    m_ShowsBlack = picture.Empty() && rows.y == 0 && rows.h == surface->h;
    if (std::exchange(m_Settling, false)) {
        m_Framebuffer->ShowAll();
        MapPanelsAgain();
    }
}

void SdlWindow::Handle(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        m_ShowsBlack = false;
        return m_Listener.OnPaint();
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        m_ShowsBlack = false;
        m_Settling = m_Settling || (m_Wayland && m_Kind == WindowKind::Screen && m_Visible);
        return m_Listener.OnSize();
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return m_Listener.OnActivate(true);
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (!SDL_GetKeyboardFocus())
            m_Listener.OnActivate(false);
        return;
    case SDL_WINDOWEVENT_CLOSE:
        return m_Listener.OnClose();
    case SDL_WINDOWEVENT_ENTER:
        // SDL has one pointer for all windows.
        SDL_ShowCursor(m_Kind == WindowKind::Screen ? SDL_DISABLE : SDL_ENABLE);
        return;
    default:
        return;
    }
}

void SdlWindow::Handle(const SDL_SysWMmsg& message) {
    if (m_Kind == WindowKind::Screen && m_Visible && x11::MayHaveMoved(m_Handle, message))
        m_PlacementCheck = std::chrono::steady_clock::now() + kPlacementSettles;
}

void SdlWindow::CheckPlacement() {
    m_PlacementCheck.reset();
    const auto placement = m_Visible ? x11::PlacementOf(m_Handle) : std::nullopt;
    if (!placement)
        return;
    if (placement->area == m_Bounds && (placement->fullScreen || !placement->canBeFullScreen)) {
        m_PlacementTries = 0;
        // A window manager may have shown a picture of a size of its own last, and may have raised the screen
        // and given it the keyboard as it let it cover its monitor again: once it is still again where it
        // belongs, it is drawn anew, and the panels are put above it again.
        if (std::exchange(m_PlacedAgain, false)) {
            m_Listener.OnPaint();
            RaisePanels();
        }
        return;
    }
    if (m_PlacementTries > kMostPlacementTries)
        return;
    if (m_PlacementTries++ == kMostPlacementTries) {
        ReportError("keeping the patient's screen on its monitor",
                    "the window manager keeps moving it, or will not let it cover the monitor");
        return;
    }
    const Rect& area = placement->area;
    const Rect middle = Rect::At({(area.left + area.right) / 2, (area.top + area.bottom) / 2}, {1, 1});
    if (placement->canBeFullScreen && !placement->fullScreen && !middle.Intersect(m_Bounds).Empty()) {
        // Where it stands on its monitor, it comes back to cover that. A window manager may have raised it.
        x11::CoverMonitor(m_Handle);
        RaisePanels();
    } else {
        // A window manager moves no window that covers a monitor, and reads where a window goes as it maps
        // it. The window has then lost its picture, and an X server may not say so.
        Place(false);
        Place(true);
        m_Listener.OnPaint();
    }
    // Whether the window manager has done as asked is seen once it is still, even where it says nothing.
    m_PlacedAgain = true;
    m_PlacementCheck = std::chrono::steady_clock::now() + kPlacementSettles;
}

void SdlWindow::Handle(const SDL_KeyboardEvent& event) {
    if (const auto key = TranslateKey(event.keysym))
        m_Listener.OnKeyDown(*key);
}

}  // namespace platform::sdl
