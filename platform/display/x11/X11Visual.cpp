/*
 * Over a short-lived connection, tests whether SDL has a pixel format for the default visual and,
 * if not, ranks the screen's TrueColor visuals that it has one for. The choice reaches SDL only as
 * a hint string with the visual's id, so nothing outlives the connection.
 */
#include "X11Visual.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace BPrivate {

// The pixel format SDL's X11 window surface takes for a visual: its masks, and its depth
// as the bits per pixel, except that depth 24 takes the bits its pixmaps use.
static Uint32 surface_format(::Display* connection, const XVisualInfo& visual) {
    if (visual.c_class != TrueColor && visual.c_class != DirectColor)
        return SDL_PIXELFORMAT_UNKNOWN;
    int bits = visual.depth;
    // The masks alone do not tell packed 3-byte pixels from padded 4-byte ones. A depth of 30
    // stays 30, which matches no SDL format.
    if (bits == 24) {
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(connection, &count);
        for (int i = 0; i < count; i++) {
            if (formats[i].depth == 24) {
                bits = formats[i].bits_per_pixel;
                break;
            }
        }
        if (formats != NULL)
            XFree(formats);
    }
    unsigned long colours = visual.red_mask | visual.green_mask | visual.blue_mask;
    // The bits no colour claims are alpha: masks covering 0x00ffffff leave 0xff000000. The cast
    // drops the upper half of a 64-bit long.
    Uint32 alpha = visual.depth == 32 ? static_cast<Uint32>(~colours) : 0;
    return SDL_MasksToPixelFormatEnum(bits, static_cast<Uint32>(visual.red_mask),
                                      static_cast<Uint32>(visual.green_mask),
                                      static_cast<Uint32>(visual.blue_mask), alpha);
}

// Depth 24 shows the picture as it is; a 32-bit window is composited by the server.
static int rank(const XVisualInfo& visual) {
    return visual.depth == 24 ? 0 : (visual.depth == 32 ? 1 : 2);
}

void choose_x11_window_visual() {
    ::Display* connection = XOpenDisplay(NULL);
    if (connection == NULL)
        return;
    XVisualInfo wanted;
    wanted.screen = DefaultScreen(connection);
    wanted.visualid = XVisualIDFromVisual(DefaultVisual(connection, wanted.screen));
    int count = 0;
    XVisualInfo* visuals =
        XGetVisualInfo(connection, VisualScreenMask | VisualIDMask, &wanted, &count);
    bool describable =
        count > 0 && surface_format(connection, visuals[0]) != SDL_PIXELFORMAT_UNKNOWN;
    if (visuals != NULL)
        XFree(visuals);
    if (!describable) {
        wanted.c_class = TrueColor;
        visuals = XGetVisualInfo(connection, VisualScreenMask | VisualClassMask, &wanted, &count);
        const XVisualInfo* best = NULL;
        for (int i = 0; i < count; i++) {
            // The strict comparison keeps the server's first visual among equals.
            if (surface_format(connection, visuals[i]) != SDL_PIXELFORMAT_UNKNOWN &&
                (best == NULL || rank(visuals[i]) < rank(*best)))
                best = &visuals[i];
        }
        if (best != NULL) {
            char id[24];
            // best points into visuals, so the id is read before the list is freed.
            snprintf(id, sizeof(id), "0x%lx", best->visualid);
            // At its normal priority the hint yields to an environment variable of the same name.
            SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, id);
        }
        if (visuals != NULL)
            XFree(visuals);
    }
    XCloseDisplay(connection);
}

} // namespace BPrivate
