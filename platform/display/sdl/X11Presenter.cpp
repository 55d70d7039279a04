#include "X11Presenter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace BPrivate {

struct X11Presenter::Handles {
    ::Display* display = NULL;
    ::Window window = 0;
    Visual* visual = NULL;
    int depth = 0;
    GC gc = NULL;
    XImage* image = NULL;
};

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

std::unique_ptr<X11Presenter> X11Presenter::For(SDL_Window* window) {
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
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (x.gc == NULL || !presenter->_Fit(width, height))
        return NULL;
    return presenter;
}

X11Presenter::~X11Presenter() {
    if (fX != NULL && fX->image != NULL) {
        // The pixels are the picture's, not the image's.
        fX->image->data = NULL;
        XDestroyImage(fX->image);
    }
    if (fX != NULL && fX->gc != NULL)
        XFreeGC(fX->display, fX->gc);
    if (fPicture != NULL)
        SDL_FreeSurface(fPicture);
}

// Makes the picture as large as the window; a new one starts white.
bool X11Presenter::_Fit(int width, int height) {
    if (fPicture != NULL && fPicture->w == width && fPicture->h == height)
        return true;
    if (fX->image != NULL) {
        fX->image->data = NULL;
        XDestroyImage(fX->image);
        fX->image = NULL;
    }
    if (fPicture != NULL)
        SDL_FreeSurface(fPicture);
    fPicture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 0, fFormat);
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
    for (const SDL_Rect& r : rects)
        XPutImage(fX->display, fX->window, fX->gc, fX->image, r.x, r.y, r.x, r.y,
                  static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    XFlush(fX->display);
}

} // namespace BPrivate
