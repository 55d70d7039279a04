// The Win32 window styles that offer what a kit window's look, feel and flags allow: a title
// bar only for titled looks, a close box only when it may close, minimise and maximise only
// when it may do them.
#ifndef WINDOW_STYLE_H
#define WINDOW_STYLE_H

#include <Window.h>

namespace BPrivate {

struct WindowStyle {
    uint32 style;
    uint32 exStyle;
    // Its close box and the window menu's Close are off (the class style CS_NOCLOSE).
    bool noClose;
};

WindowStyle window_style(window_look look, window_feel feel, uint32 flags);

} // namespace BPrivate

#endif
