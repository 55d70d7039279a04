#include "X11Presenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>

namespace BPrivate {

struct X11Presenter::Handles {
    ::Display* display = NULL;
    ::Window window = 0;
    Visual* visual = NULL;
    int depth = 0;
    GC gc = NULL;
    XImage* image = NULL;
    // The same pixels, shared with the server when it can: a large update then goes out
    // without being written through the socket.
    XImage* shared = NULL;
    XShmSegmentInfo segment{};
};

// Updates this large go through shared memory: written through the socket they would fill
// it and block the sender several times over.
static const long kSharedBytes = 64 * 1024;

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
static Uint32 window_format(::Display* display, const XWindowAttributes& attributes) {
    const Visual* visual = attributes.visual;
    if (visual == NULL || (visual->c_class != TrueColor && visual->c_class != DirectColor))
        return SDL_PIXELFORMAT_UNKNOWN;
    int bits = 0;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; i++) {
        if (formats[i].depth == attributes.depth)
            bits = formats[i].bits_per_pixel;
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
    x.display = info.info.x11.display;
    x.window = info.info.x11.window;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x.display, x.window, &attributes) == 0)
        return NULL;
    presenter->fFormat = window_format(x.display, attributes);
    if (presenter->fFormat == SDL_PIXELFORMAT_UNKNOWN)
        return NULL;
    x.visual = attributes.visual;
    x.depth = attributes.depth;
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
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (x.gc == NULL || !presenter->_Fit(width, height))
        return NULL;
    return presenter;
}

X11Presenter::~X11Presenter() {
    if (fX != NULL) {
        _Release();
        if (fX->gc != NULL)
            XFreeGC(fX->display, fX->gc);
    }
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

// Makes the picture as large as the window; a new one starts white.
bool X11Presenter::_Fit(int width, int height) {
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
    int width = 0, height = 0;
    SDL_GetWindowSize(fWindow, &width, &height);
    if (!_Fit(width, height))
        return std::vector<SDL_Rect>();
    return copy_to_surface(from, changed, scale, fPicture);
}

void X11Presenter::Send(const std::vector<SDL_Rect>& rects) {
    if (fX->image == NULL)
        return;
    long bytes = 0;
    for (const SDL_Rect& r : rects)
        bytes += static_cast<long>(r.w) * r.h * SDL_BYTESPERPIXEL(fFormat);
    if (fX->shared != NULL && bytes >= kSharedBytes) {
        for (const SDL_Rect& r : rects)
            XShmPutImage(fX->display, fX->window, fX->gc, fX->shared, r.x, r.y, r.x, r.y,
                         static_cast<unsigned>(r.w), static_cast<unsigned>(r.h), False);
        // The server reads the shared pixels later: the next frame must not change them
        // before it has. One round trip, where the socket would have blocked many times.
        XSync(fX->display, False);
        return;
    }
    for (const SDL_Rect& r : rects)
        XPutImage(fX->display, fX->window, fX->gc, fX->image, r.x, r.y, r.x, r.y,
                  static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    XFlush(fX->display);
}

} // namespace BPrivate
