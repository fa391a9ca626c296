#include "platform/sdl/wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/owned.h"
#include "xdg-shell-client-protocol.h"

namespace platform::wayland {
namespace {

/// One on the monitor, one on its way and one to draw into are what a compositor needs at most.
constexpr std::size_t kMostBuffers = 3;
/// The same bound as a picture of the phone's has: an exposure must not wait for longer.
constexpr auto kLongestWait = std::chrono::seconds(2);

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("cannot draw on the window through SDL's wayland video driver: " + why);
}

struct NativeWindow {
    wl_display* display;
    wl_surface* surface;
    xdg_toplevel* toplevel;
};

std::optional<NativeWindow> Native(SDL_Window* window) {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return std::nullopt;
    return NativeWindow{info.info.wl.display, info.info.wl.surface, info.info.wl.xdg_toplevel};
}

using Queue = Owned<wl_event_queue, wl_event_queue_destroy>;
using Registry = Owned<wl_registry, wl_registry_destroy>;
using Shm = Owned<wl_shm, wl_shm_destroy>;
using Pool = Owned<wl_shm_pool, wl_shm_pool_destroy>;
using WlBuffer = Owned<wl_buffer, wl_buffer_destroy>;

void DestroyWrapper(wl_display* wrapper) {
    wl_proxy_wrapper_destroy(wrapper);
}

}  // namespace

/// The buffers' memory, and the compositor's answers about them, on a queue of the framebuffer's own:
/// SDL's queue is SDL's to dispatch.
struct Framebuffer::Connection {
    explicit Connection(const NativeWindow& window)
        : display(window.display), surface(window.surface), queue(wl_display_create_queue(display)) {
        if (!queue)
            Fail("no queue for the compositor's answers");
        const Owned<wl_display, DestroyWrapper> wrapper(
            static_cast<wl_display*>(wl_proxy_create_wrapper(display)));
        if (!wrapper)
            Fail("no queue for the compositor's answers");
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper.get()), queue.get());
        const Registry globals(wl_display_get_registry(wrapper.get()));
        static constexpr wl_registry_listener kListener{
            .global =
                [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                   std::uint32_t /*version*/) {
                    auto& self = *static_cast<Connection*>(data);
                    if (std::string_view(interface) == wl_shm_interface.name && !self.shm)
                        self.shm.reset(
                            static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1)));
                },
            .global_remove = [](void*, wl_registry*, std::uint32_t) {},
        };
        wl_registry_add_listener(globals.get(), &kListener, this);
        if (wl_display_roundtrip_queue(display, queue.get()) < 0)
            Fail("the connection to the compositor has failed");
        if (!shm)
            Fail("the compositor offers no shared memory");
    }

    /// Takes the answers that have come, and waits for more until `deadline`. Returns false when the
    /// connection has failed.
    bool TakeAnswers(std::chrono::steady_clock::time_point deadline) {
        while (wl_display_prepare_read_queue(display, queue.get()) != 0) {
            if (wl_display_dispatch_queue_pending(display, queue.get()) < 0)
                return false;
        }
        wl_display_flush(display);
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0))) > 0) {
            if (wl_display_read_events(display) < 0)
                return false;
        } else {
            wl_display_cancel_read(display);
        }
        return wl_display_dispatch_queue_pending(display, queue.get()) >= 0;
    }

    wl_display* display;
    /// SDL's, for as long as the window lives.
    wl_surface* surface;
    // Destroyed after every object that it serves.
    Queue queue;
    Shm shm;
    std::vector<std::unique_ptr<Buffer>> buffers;
    Owned<SDL_Surface, SDL_FreeSurface> picture;
};

struct Framebuffer::Buffer {
    Buffer(wl_shm& shm, const SDL_Surface& picture)
        : bytes(static_cast<std::size_t>(picture.pitch) * picture.h), staleBottom(picture.h) {
        const int memory = memfd_create("qz715-picture", MFD_CLOEXEC);
        if (memory < 0 || ftruncate(memory, static_cast<off_t>(bytes)) != 0 ||
            (pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0)) == MAP_FAILED) {
            const std::string why = std::strerror(errno);
            if (memory >= 0)
                close(memory);
            pixels = nullptr;
            Fail("no memory to share with the compositor: " + why);
        }
        const Pool pool(wl_shm_create_pool(&shm, memory, static_cast<std::int32_t>(bytes)));
        // The compositor has its own copy of the descriptor now.
        close(memory);
        buffer.reset(wl_shm_pool_create_buffer(pool.get(), 0, picture.w, picture.h, picture.pitch,
                                               WL_SHM_FORMAT_XRGB8888));
        static constexpr wl_buffer_listener kListener{
            .release = [](void* data, wl_buffer*) { static_cast<Buffer*>(data)->held = false; },
        };
        wl_buffer_add_listener(buffer.get(), &kListener, this);
    }

    ~Buffer() {
        buffer.reset();
        if (pixels)
            munmap(pixels, bytes);
    }

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    /// The rows from `top` to before `bottom` are to be copied in before it is shown again.
    void Stale(int top, int bottom) {
        if (staleTop >= staleBottom) {
            staleTop = top;
            staleBottom = bottom;
        } else {
            staleTop = std::min(staleTop, top);
            staleBottom = std::max(staleBottom, bottom);
        }
    }

    std::size_t bytes;
    void* pixels = nullptr;
    WlBuffer buffer;
    /// By the compositor, which may read it at any time until it lets go.
    bool held = false;
    int staleTop = 0;
    int staleBottom;
};

std::unique_ptr<Framebuffer> Framebuffer::Of(SDL_Window* window) {
    if (!IsWayland(window))
        return nullptr;
    return std::unique_ptr<Framebuffer>(new Framebuffer(window));
}

Framebuffer::Framebuffer(SDL_Window* window) : m_Window(window) {}

Framebuffer::~Framebuffer() = default;

SDL_Surface& Framebuffer::Pixels() {
    // Made at the first picture: the window may be one that draws through OpenGL and needs none.
    if (!m_Connection) {
        const auto native = Native(m_Window);
        if (!native)
            Fail("SDL does not say which Wayland window this is");
        m_Connection = std::make_unique<Connection>(*native);
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(m_Window, &width, &height);
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto& picture = m_Connection->picture;
    if (!picture || picture->w != width || picture->h != height) {
        // Those that the compositor holds still show the last picture until the next one is there.
        m_Connection->buffers.clear();
        picture.reset();
        picture.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888));
        if (!picture)
            Fail(SDL_GetError());
    }
    return *picture;
}

void Framebuffer::Show(int top, int bottom) {
    if (!m_Connection || !m_Connection->picture)
        return;
    Connection& connection = *m_Connection;
    const SDL_Surface& picture = *connection.picture;
    top = std::clamp(top, 0, picture.h);
    bottom = std::clamp(bottom, top, picture.h);
    for (const auto& buffer : connection.buffers)
        buffer->Stale(top, bottom);

    // Where the connection has failed, the loop ends with the reason as it next looks for events.
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    Buffer* free = nullptr;
    while (true) {
        if (wl_display_dispatch_queue_pending(connection.display, connection.queue.get()) < 0)
            return;
        const auto found =
            std::ranges::find(connection.buffers, false, [](const auto& buffer) { return buffer->held; });
        if (found != connection.buffers.end()) {
            free = found->get();
            break;
        }
        if (connection.buffers.size() < kMostBuffers) {
            free = connection.buffers.emplace_back(std::make_unique<Buffer>(*connection.shm, picture)).get();
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            Fail("the compositor holds on to every picture");
        if (!connection.TakeAnswers(deadline))
            return;
    }

    if (free->staleTop < free->staleBottom) {
        const auto offset = static_cast<std::size_t>(free->staleTop) * picture.pitch;
        std::memcpy(static_cast<std::uint8_t*>(free->pixels) + offset,
                    static_cast<const std::uint8_t*>(picture.pixels) + offset,
                    static_cast<std::size_t>(free->staleBottom - free->staleTop) * picture.pitch);
        free->staleTop = free->staleBottom = 0;
    }
    wl_surface* surface = connection.surface;
    wl_surface_attach(surface, free->buffer.get(), 0, 0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION)
        wl_surface_damage_buffer(surface, 0, top, picture.w, bottom - top);
    else
        wl_surface_damage(surface, 0, top, picture.w, bottom - top);
    wl_surface_commit(surface);
    free->held = true;
    wl_display_roundtrip_queue(connection.display, connection.queue.get());
}

bool IsWayland(SDL_Window* window) {
    return Native(window).has_value();
}

int Socket(SDL_Window* window) {
    const auto native = Native(window);
    return native ? wl_display_get_fd(native->display) : -1;
}

std::optional<std::string> LostConnection(SDL_Window* window) {
    const auto native = Native(window);
    const int error = native ? wl_display_get_error(native->display) : 0;
    if (error == 0)
        return std::nullopt;
    return std::string("lost the connection to the Wayland compositor: ") + std::strerror(error);
}

void KeepAbove(SDL_Window* window, SDL_Window* below) {
    if (below) {
        // Fails where either is hidden, which the next showing mends.
        SDL_SetWindowModalFor(window, below);
        return;
    }
    const auto native = Native(window);
    if (native && native->toplevel) {
        xdg_toplevel_set_parent(native->toplevel, nullptr);
        wl_display_flush(native->display);
    }
}

void WarnIfScaled(SDL_Window* window) {
    static std::atomic<bool> warned = false;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode desktop{};
    SDL_DisplayMode largest{};
    if (warned || display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0 || desktop.w <= 0 ||
        SDL_GetDisplayMode(display, 0, &largest) != 0 || largest.w <= desktop.w || warned.exchange(true))
        return;
    std::fprintf(stderr,
                 "QZ715: the compositor enlarges the patient's screen %g times on its monitor, so the "
                 "calibration does not hold, and interlaced stereo shows both eyes in every row. Turn the "
                 "monitor's scaling off.\n",
                 static_cast<double>(largest.w) / desktop.w);
}

}  // namespace platform::wayland
