// Puts a window's picture on an X11 screen without waiting for the server: the picture is
// kept in the window's own pixel format, and each frame's changed rectangles are sent with
// XPutImage and flushed, where SDL's window surface would wait for a round trip each time.
// Large updates go through memory shared with a local server instead, with one round trip.
#ifndef X11_PRESENTER_H
#define X11_PRESENTER_H

#include "SurfaceCopy.h"

#include <GraphicsDefs.h>

#include <SDL.h>

#include <memory>
#include <vector>

namespace BPrivate {

class X11Presenter {
public:
    // NULL when the window is no X11 one or its pixels are in no format SDL can convert into.
    // The server paints what lies beyond the picture (a window made larger than its frame)
    // in the background colour.
    static std::unique_ptr<X11Presenter> For(SDL_Window* window, rgb_color background);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Copies the changed rectangles into the window's picture; returns what to send.
    std::vector<SDL_Rect> Copy(const PublishedPixels& from, const std::vector<IntRect>& changed,
                               int32 scale);
    // Sends rectangles of the picture to the server, without waiting for it.
    void Send(const std::vector<SDL_Rect>& rects);

private:
    X11Presenter() = default;
    bool _Fit(int width, int height);
    void _Release();

    struct Handles;
    std::unique_ptr<Handles> fX;
    SDL_Window* fWindow = NULL;
    Uint32 fFormat = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Surface* fPicture = NULL;
};

} // namespace BPrivate

#endif
