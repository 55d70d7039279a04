// Puts a window's picture on an X11 screen without waiting for the server: the picture is
// kept in the window's own pixel format, and each frame's changed rectangles are sent with
// XPutImage and flushed, where SDL's window surface would wait for a round trip each time.
// Large updates go through memory shared with a local server instead, with one round trip.
// It sends on a connection of its own where it can get one, so that the window's own thread
// may send its small updates itself, between the main thread's sends, in one order.
#ifndef X11_PRESENTER_H
#define X11_PRESENTER_H

#include "../../support/Mutex.h"
#include "../sdl/SurfaceCopy.h"

#include <GraphicsDefs.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include <sys/types.h>

namespace BPrivate {

// What small updates are written to the connection's socket with: send(2) in the program,
// the one place where a write that falls short, is interrupted or fails can be brought about.
extern ssize_t (*x11_socket_send)(int socket, const void* bytes, size_t size, int flags);

class X11Presenter {
public:
    // NULL when the window is no X11 one or its pixels are in no format SDL can convert into.
    // The server paints what lies beyond the picture (a window made larger than its frame)
    // in the background colour.
    static std::unique_ptr<X11Presenter> For(SDL_Window* window, rgb_color background);
    ~X11Presenter();
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;

    // Whether threads besides the main one may send: the connection is the presenter's own.
    bool OwnConnection() const;
    // Held by whoever copies or sends, so that the updates reach the server in the order
    // they were copied. A thread that may not wait for the server only tries it.
    Mutex& Sending() { return fSending; }

    // The main thread: makes the picture as large as the window is now.
    bool Fit();
    // Copies the changed rectangles into the window's picture; returns what to send.
    std::vector<SDL_Rect> Copy(const PublishedPixels& from, const std::vector<IntRect>& changed,
                               int32 scale);
    // Whether Send of these rectangles returns without waiting for the server: they are
    // few pixels, and the server has read nearly all it was sent before.
    bool SendsAtOnce(const std::vector<IntRect>& changed, int32 scale);
    // Sends rectangles of the picture to the server; only a large update waits for it.
    void Send(const std::vector<SDL_Rect>& rects);
    // Waits until the server has handled everything sent.
    void Sync();

private:
    X11Presenter() = default;
    void _Release();
    static void _GiveBack(void* handles);

    struct Handles;
    std::unique_ptr<Handles> fX;
    Mutex fSending;
    SDL_Window* fWindow = NULL;
    Uint32 fFormat = SDL_PIXELFORMAT_UNKNOWN;
    SDL_Surface* fPicture = NULL;
};

} // namespace BPrivate

#endif
