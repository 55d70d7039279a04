#include "X11Presenter.h"
#include "X11Startup.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace BPrivate {

struct X11Presenter::Handles {
    ::Display* display = NULL;
    // The connection is the presenter's, not SDL's.
    bool own = false;
    // What may wait in the socket for the server to read, updates that can go at once
    // included: the kernel's buffer for it holds several times as much.
    long room = 0;
    // What may still be sent at once without asking the kernel how much the server has yet
    // to read, which costs a frame as much as copying it: between two asks, everything
    // sent counts as unread.
    long credit = 0;
    ::Window window = 0;
    Visual* visual = NULL;
    int depth = 0;
    GC gc = NULL;
    // Small updates are written to the connection's socket straight, taken from its xcb
    // (which would poll the socket before each write, Xlib besides reading it); only where
    // the server's images are laid out as the picture is. xcb asks for the socket back
    // before anything else is sent on the connection.
    xcb_connection_t* xcb = NULL;
    std::atomic<bool> taken{false};
    // A frame's requests, one after another.
    std::vector<uint8_t> packed;
    XImage* image = NULL;
    // The same pixels, shared with the server when it can: a large update then goes out
    // without being written through the socket.
    XImage* shared = NULL;
    XShmSegmentInfo segment{};
};

// Updates this large go through shared memory: written through the socket they would fill
// it and block the sender several times over.
static const long kSharedBytes = 64 * 1024;
// What the kernel counts a write as, besides its bytes, at most.
static const long kPerWrite = 4096;

ssize_t (*x11_socket_send)(int, const void*, size_t, int) = send;

// Writes all of `bytes`, waiting for room only if the socket has none. A server that has
// gone or stopped reading ends the program: nothing else may ever write to the connection.
static void write_all(int socket, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        ssize_t wrote = x11_socket_send(socket, bytes, size, MSG_NOSIGNAL);
        if (wrote > 0) {
            bytes += wrote;
            size -= static_cast<size_t>(wrote);
        } else if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd room{socket, POLLOUT, 0};
            poll(&room, 1, -1);
        } else if (wrote < 0 && errno != EINTR) {
            lose_display();
        }
    }
}

static bool gAttachFailed = false;
static int note_attach_error(::Display*, XErrorEvent*) {
    gAttachFailed = true;
    return 0;
}

// Shared memory the server has attached, or none: a server elsewhere on the network, or
// one that refuses, gets the pixels through the socket instead.
static bool share_pixels(::Display* display, XShmSegmentInfo* segment, size_t bytes) {
    if (!XShmQueryExtension(display))
        return false;
    segment->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment->shmid < 0)
        return false;
    void* address = shmat(segment->shmid, NULL, 0);
    // Gone once both sides let go, whatever happens to this process.
    shmctl(segment->shmid, IPC_RMID, NULL);
    if (reinterpret_cast<intptr_t>(address) == -1)
        return false;
    segment->shmaddr = static_cast<char*>(address);
    segment->readOnly = True;
    XSync(display, False);
    gAttachFailed = false;
    XErrorHandler previous = XSetErrorHandler(note_attach_error);
    Status attached = XShmAttach(display, segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!attached || gAttachFailed) {
        shmdt(segment->shmaddr);
        segment->shmaddr = NULL;
        return false;
    }
    return true;
}

static void release_pixels(::Display* display, XShmSegmentInfo* segment) {
    if (segment->shmaddr == NULL)
        return;
    XShmDetach(display, segment);
    // The server must let go before the memory goes.
    XSync(display, False);
    shmdt(segment->shmaddr);
    segment->shmaddr = NULL;
}

// The pixel format of a window's visual, as the server lays out its images.
static Uint32 window_format(::Display* display, const XWindowAttributes& attributes, int* pad) {
    const Visual* visual = attributes.visual;
    if (visual == NULL || (visual->c_class != TrueColor && visual->c_class != DirectColor))
        return SDL_PIXELFORMAT_UNKNOWN;
    int bits = 0;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; i++) {
        if (formats[i].depth == attributes.depth) {
            bits = formats[i].bits_per_pixel;
            *pad = formats[i].scanline_pad;
        }
    }
    if (formats != NULL)
        XFree(formats);
    if (bits != 16 && bits != 32)
        return SDL_PIXELFORMAT_UNKNOWN;
    unsigned long colours = visual->red_mask | visual->green_mask | visual->blue_mask;
    Uint32 alpha = attributes.depth == 32 ? static_cast<Uint32>(~colours) : 0;
    return SDL_MasksToPixelFormatEnum(bits, static_cast<Uint32>(visual->red_mask),
                                      static_cast<Uint32>(visual->green_mask),
                                      static_cast<Uint32>(visual->blue_mask), alpha);
}

std::unique_ptr<X11Presenter> X11Presenter::For(SDL_Window* window, rgb_color background) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return NULL;
    std::unique_ptr<X11Presenter> presenter(new X11Presenter);
    presenter->fX.reset(new Handles);
    Handles& x = *presenter->fX;
    ::Display* sdl = info.info.x11.display;
    x.window = info.info.x11.window;
    // The window must exist at the server before another connection names it.
    XSync(sdl, False);
    x.display = XOpenDisplay(DisplayString(sdl));
    x.own = x.display != NULL;
    if (!x.own)
        x.display = sdl;
    int buffer = 0;
    socklen_t length = sizeof(buffer);
    if (getsockopt(ConnectionNumber(x.display), SOL_SOCKET, SO_SNDBUF, &buffer, &length) == 0)
        x.room = buffer / 4;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.display, x.window, &attributes) == 0)
        return NULL;
    int pad = 0;
    presenter->fFormat = window_format(x.display, attributes, &pad);
    if (presenter->fFormat == SDL_PIXELFORMAT_UNKNOWN)
        return NULL;
    x.visual = attributes.visual;
    x.depth = attributes.depth;
    int order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    if (x.own && ImageByteOrder(x.display) == order && pad == 32)
        x.xcb = XGetXCBConnection(x.display);
    XGCValues values;
    values.graphics_exposures = False;
    x.gc = XCreateGC(x.display, x.window, GCGraphicsExposures, &values);
    presenter->fWindow = window;
    SDL_PixelFormat* format = SDL_AllocFormat(presenter->fFormat);
    if (format != NULL) {
        XSetWindowBackground(x.display, x.window,
                             SDL_MapRGB(format, background.red, background.green, background.blue));
        SDL_FreeFormat(format);
    }
    if (x.gc == NULL || !presenter->Fit())
        return NULL;
    return presenter;
}

X11Presenter::~X11Presenter() {
    if (fX == NULL || fX->display == NULL)
        return;
    _Release();
    if (fX->gc != NULL)
        XFreeGC(fX->display, fX->gc);
    if (fX->own)
        XCloseDisplay(fX->display);
}

// xcb wants the socket back: whatever was written to it has been counted already.
void X11Presenter::_GiveBack(void* handles) {
    static_cast<Handles*>(handles)->taken.store(false);
}

bool X11Presenter::OwnConnection() const {
    return fX->own;
}

void X11Presenter::_Release() {
    // The pixels are the picture's, not the images'.
    for (XImage** image : {&fX->image, &fX->shared}) {
        if (*image != NULL) {
            (*image)->data = NULL;
            XDestroyImage(*image);
            *image = NULL;
        }
    }
    if (fPicture != NULL)
        SDL_FreeSurface(fPicture);
    fPicture = NULL;
    release_pixels(fX->display, &fX->segment);
}

// A new picture starts white.
bool X11Presenter::Fit() {
    int width = 0, height = 0;
    SDL_GetWindowSize(fWindow, &width, &height);
    if (fPicture != NULL && fPicture->w == width && fPicture->h == height)
        return true;
    _Release();
    int bytesPerPixel = SDL_BYTESPERPIXEL(fFormat);
    int pitch = (width * bytesPerPixel + 3) & ~3;
    size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(height);
    if (bytes > 0 && share_pixels(fX->display, &fX->segment, bytes)) {
        fPicture = SDL_CreateRGBSurfaceWithFormatFrom(fX->segment.shmaddr, width, height,
                                                      bytesPerPixel * 8, pitch, fFormat);
        fX->shared = XShmCreateImage(fX->display, fX->visual, static_cast<unsigned>(fX->depth),
                                     ZPixmap, NULL, &fX->segment, static_cast<unsigned>(width),
                                     static_cast<unsigned>(height));
        if (fX->shared != NULL && fX->shared->bytes_per_line == pitch) {
            fX->shared->data = fX->segment.shmaddr;
        } else if (fX->shared != NULL) {
            XDestroyImage(fX->shared);
            fX->shared = NULL;
        }
    } else {
        fPicture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, fFormat);
    }
    if (fPicture == NULL)
        return false;
    SDL_FillRect(fPicture, NULL, SDL_MapRGB(fPicture->format, 255, 255, 255));
    fX->image = XCreateImage(fX->display, fX->visual, static_cast<unsigned>(fX->depth), ZPixmap, 0,
                             static_cast<char*>(fPicture->pixels), static_cast<unsigned>(width),
                             static_cast<unsigned>(height), 32, fPicture->pitch);
    if (fX->image == NULL)
        return false;
    // The picture is in this machine's byte order; Xlib swaps for a server of the other.
    fX->image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    return true;
}

std::vector<SDL_Rect> X11Presenter::Copy(const PublishedPixels& from,
                                         const std::vector<IntRect>& changed, int32 scale) {
    if (fPicture == NULL)
        return std::vector<SDL_Rect>();
    return copy_to_surface(from, changed, scale, fPicture);
}

bool X11Presenter::SendsAtOnce(const std::vector<IntRect>& changed, int32 scale) {
    if (fX->image == NULL)
        return false;
    long bytes = 0;
    for (const IntRect& r : changed)
        bytes += static_cast<long>(r.Width()) * r.Height() * scale * scale;
    bytes *= SDL_BYTESPERPIXEL(fFormat);
    if (bytes >= kSharedBytes)
        return false;
    if (bytes + kPerWrite < fX->credit)
        return true;
    int queued = 0;
    if (ioctl(ConnectionNumber(fX->display), SIOCOUTQ, &queued) != 0)
        return false;
    // What the server answers to small updates is only ever an error, which nobody reads:
    // now and then it is taken off the socket, so that it never fills.
    if (fX->xcb != NULL) {
        while (xcb_generic_event_t* ignored = xcb_poll_for_event(fX->xcb))
            free(ignored);
    }
    fX->credit = fX->room - queued;
    return bytes + kPerWrite < fX->credit;
}

void X11Presenter::Sync() {
    XSync(fX->display, False);
}

void X11Presenter::Send(const std::vector<SDL_Rect>& rects) {
    if (fX->image == NULL)
        return;
    long bytes = 0;
    for (const SDL_Rect& r : rects)
        bytes += static_cast<long>(r.w) * r.h * SDL_BYTESPERPIXEL(fFormat);
    fX->credit -= bytes + kPerWrite * static_cast<long>(rects.size());
    if (fX->shared != NULL && bytes >= kSharedBytes) {
        for (const SDL_Rect& r : rects)
            XShmPutImage(fX->display, fX->window, fX->gc, fX->shared, r.x, r.y, r.x, r.y,
                         static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
        // The server reads the shared pixels later: the next frame must not change them
        // before it has. One round trip, where the socket would have blocked many times.
        XSync(fX->display, False);
        return;
    }
    // Xlib splits what is too long for one request.
    if (fX->xcb == NULL || bytes >= kSharedBytes) {
        for (const SDL_Rect& r : rects)
            XPutImage(fX->display, fX->window, fX->gc, fX->image, r.x, r.y, r.x, r.y,
                      static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
        XFlush(fX->display);
        return;
    }
    if (!fX->taken.load()) {
        uint64_t sent = 0;
        if (xcb_take_socket(fX->xcb, _GiveBack, fX.get(), 0, &sent) == 0)
            return;
        fX->taken.store(true);
    }
    int bytesPerPixel = SDL_BYTESPERPIXEL(fFormat);
    fX->packed.clear();
    for (const SDL_Rect& r : rects) {
        // Rows padded to 32 bits, as the server reads them.
        size_t row = static_cast<size_t>(r.w) * static_cast<size_t>(bytesPerPixel);
        size_t padded = (row + 3) & ~static_cast<size_t>(3);
        xcb_put_image_request_t request{};
        request.major_opcode = XCB_PUT_IMAGE;
        request.format = XCB_IMAGE_FORMAT_Z_PIXMAP;
        request.length =
            static_cast<uint16_t>((sizeof(request) + padded * static_cast<size_t>(r.h)) / 4);
        request.drawable = static_cast<xcb_drawable_t>(fX->window);
        request.gc = static_cast<xcb_gcontext_t>(XGContextFromGC(fX->gc));
        request.width = static_cast<uint16_t>(r.w);
        request.height = static_cast<uint16_t>(r.h);
        request.dst_x = static_cast<int16_t>(r.x);
        request.dst_y = static_cast<int16_t>(r.y);
        request.depth = static_cast<uint8_t>(fX->depth);
        size_t at = fX->packed.size();
        fX->packed.resize(at + sizeof(request) + padded * static_cast<size_t>(r.h));
        memcpy(&fX->packed[at], &request, sizeof(request));
        at += sizeof(request);
        const uint8_t* from = static_cast<const uint8_t*>(fPicture->pixels);
        for (int y = 0; y < r.h; y++, at += padded)
            memcpy(&fX->packed[at],
                   from + static_cast<size_t>(r.y + y) * static_cast<size_t>(fPicture->pitch) +
                       static_cast<size_t>(r.x) * static_cast<size_t>(bytesPerPixel),
                   row);
    }
    write_all(xcb_get_file_descriptor(fX->xcb), fX->packed.data(), fX->packed.size());
    xcb_writev(fX->xcb, NULL, 0, rects.size());
}

} // namespace BPrivate
