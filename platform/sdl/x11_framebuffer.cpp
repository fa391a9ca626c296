#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/owned.h"
#include "platform/sdl/x11.h"
#include "platform/sdl/x11_frames.h"
#include "platform/sdl/x11_native.h"

namespace platform::x11 {
namespace {

constexpr int kOwnByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

[[noreturn]] void Fail(const std::string& why) {
    throw std::runtime_error("cannot draw on the window through SDL's x11 video driver: " + why);
}

// Xlib's handler of errors is one for the process, and the host's unless it set none, in which case it ends
// the process. The one error that is expected, a server that cannot reach our memory, is caught here.
int g_SharingOpcode = 0;
bool g_SharingRefused = false;
XErrorHandler g_HostsHandler = nullptr;

int CatchRefusedSharing(Display* display, XErrorEvent* error) {
    if (error->request_code == g_SharingOpcode) {
        g_SharingRefused = true;
        return 0;
    }
    return g_HostsHandler ? g_HostsHandler(display, error) : 0;
}

/// Memory of ours that the X server reads the pictures from, as it does on the same machine. Else none.
class SharedMemory {
public:
    SharedMemory(Display* display, std::size_t bytes) : m_Display(display) {
        int event = 0;
        int error = 0;
        if (!XQueryExtension(display, "MIT-SHM", &g_SharingOpcode, &event, &error))
            return;
        // The patient's picture is for this user alone.
        m_Info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (m_Info.shmid < 0)
            return;
        void* address = shmat(m_Info.shmid, nullptr, 0);
        if (reinterpret_cast<std::intptr_t>(address) != -1) {
            m_Info.shmaddr = static_cast<char*>(address);
            m_Info.readOnly = True;
            XSync(display, False);  // The errors of earlier requests are the host's.
            g_SharingRefused = false;
            g_HostsHandler = XSetErrorHandler(CatchRefusedSharing);
            XShmAttach(display, &m_Info);
            XSync(display, False);
            XSetErrorHandler(g_HostsHandler);
            m_Attached = !g_SharingRefused;
        }
        // It lasts until both sides let go of it, and no longer, however the process ends.
        shmctl(m_Info.shmid, IPC_RMID, nullptr);
    }

    ~SharedMemory() {
        if (m_Attached)
            XShmDetach(m_Display, &m_Info);
        if (m_Info.shmaddr)
            shmdt(m_Info.shmaddr);
    }

    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    explicit operator bool() const { return m_Attached; }
    XShmSegmentInfo& Info() { return m_Info; }

private:
    Display* m_Display;
    XShmSegmentInfo m_Info{.shmseg = 0, .shmid = -1, .shmaddr = nullptr, .readOnly = False};
    bool m_Attached = false;
};

/// Its pixels are not its own.
void DestroyImage(XImage* image) {
    image->data = nullptr;
    XDestroyImage(image);
}

}  // namespace

struct Framebuffer::Target {
    Target(const NativeWindow& window, const XWindowAttributes& attributes)
        : display(window.display), id(window.id), visual(attributes.visual), depth(attributes.depth) {
        XGCValues values{};
        values.graphics_exposures = False;
        gc = XCreateGC(display, id, GCGraphicsExposures, &values);
    }
    ~Target() { XFreeGC(display, gc); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    Display* display;
    ::Window id;
    Visual* visual;
    int depth;
    GC gc;
};

struct Framebuffer::Image {
    Image(const Target& target, int width, int height) {
        XShmSegmentInfo unshared{};
        // Made first for its row length, which the memory then follows. It asks nothing of the server.
        if (ImageByteOrder(target.display) == kOwnByteOrder) {
            picture.reset(XShmCreateImage(target.display, target.visual, target.depth, ZPixmap, nullptr,
                                          &unshared, width, height));
        }
        if (picture) {
            shared.emplace(target.display, static_cast<std::size_t>(picture->bytes_per_line) * height);
            if (*shared) {
                picture->obdata = reinterpret_cast<char*>(&shared->Info());
                picture->data = shared->Info().shmaddr;
            } else {
                shared.reset();
                picture.reset();
            }
        }
        if (!picture) {
            picture.reset(XCreateImage(target.display, target.visual, target.depth, ZPixmap, 0, nullptr,
                                       width, height, 32, 0));
            if (!picture)
                Fail("the X server's picture cannot be made");
            // Xlib turns the bytes round where the server has them the other way.
            picture->byte_order = kOwnByteOrder;
            own = std::make_unique<char[]>(static_cast<std::size_t>(picture->bytes_per_line) * height);
            picture->data = own.get();
        }

        const Visual& visual = *target.visual;
        const Uint32 format =
            visual.c_class != TrueColor && visual.c_class != DirectColor
                ? Uint32{SDL_PIXELFORMAT_UNKNOWN}
                : SDL_MasksToPixelFormatEnum(picture->bits_per_pixel, static_cast<Uint32>(visual.red_mask),
                                             static_cast<Uint32>(visual.green_mask),
                                             static_cast<Uint32>(visual.blue_mask), 0);
        if (format == SDL_PIXELFORMAT_UNKNOWN)
            Fail("the X server's visual has no colour format that is known here");
        surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(
            picture->data, width, height, picture->bits_per_pixel, picture->bytes_per_line, format));
        if (!surface)
            Fail(SDL_GetError());
    }

    // In this order, so that each goes before what it refers to.
    std::optional<SharedMemory> shared;
    std::unique_ptr<char[]> own;
    Owned<XImage, DestroyImage> picture;
    Owned<SDL_Surface, SDL_FreeSurface> surface;
};

std::unique_ptr<Framebuffer> Framebuffer::Of(SDL_Window* window) {
    const auto native = x11::Native(window);
    if (!native)
        return nullptr;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(native->display, native->id, &attributes))
        return nullptr;
    return std::unique_ptr<Framebuffer>(new Framebuffer(std::make_unique<Target>(*native, attributes)));
}

Framebuffer::Framebuffer(std::unique_ptr<Target> target)
    : m_Target(std::move(target)), m_Frames(FrameSync::Of({m_Target->display, m_Target->id})) {}

Framebuffer::~Framebuffer() = default;

SDL_Surface& Framebuffer::Pixels() {
    // The X server's, not SDL's: SDL may yet take a size that is no longer the window's from an event that it
    // has still to read, and a window that is placed meanwhile would then show only part of its picture.
    ::Window root = None;
    int left = 0;
    int top = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!XGetGeometry(m_Target->display, m_Target->id, &root, &left, &top, &width, &height, &border, &depth))
        Fail("the window's size cannot be read");
    const int wide = std::max(static_cast<int>(width), 1);
    const int high = std::max(static_cast<int>(height), 1);
    if (!m_Image || m_Image->picture->width != wide || m_Image->picture->height != high) {
        m_Image.reset();  // Two of the screen's size at once would be twice the memory for nothing.
        m_Image = std::make_unique<Image>(*m_Target, wide, high);
    }
    return *m_Image->surface;
}

void Framebuffer::Show(int top, int bottom) {
    if (!m_Image)
        return;
    XImage* picture = m_Image->picture.get();
    top = std::clamp(top, 0, picture->height);
    bottom = std::clamp(bottom, top, picture->height);
    const auto width = static_cast<unsigned>(picture->width);
    const auto height = static_cast<unsigned>(bottom - top);
    if (m_Frames)
        m_Frames->BeginPicture();
    if (height > 0 && m_Image->shared)
        XShmPutImage(m_Target->display, m_Target->id, m_Target->gc, picture, 0, top, 0, top, width, height,
                     False);
    else if (height > 0)
        XPutImage(m_Target->display, m_Target->id, m_Target->gc, picture, 0, top, 0, top, width, height);
    if (m_Frames)
        m_Frames->EndPicture();
    // Also so that the next picture is not drawn into memory that the server still reads.
    XSync(m_Target->display, False);
}

bool Framebuffer::CaughtUp() {
    if (!m_Frames)
        return false;
    m_Frames->AnswerRequests();
    if (!m_Frames->MustRepeat())
        return false;
    ShowAll();
    m_Frames->Repeated();
    return true;
}

}  // namespace platform::x11
