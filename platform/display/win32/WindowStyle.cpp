#include "WindowStyle.h"

#include <windows.h>

namespace BPrivate {

static bool is_modal(window_feel feel) {
    return feel == B_MODAL_APP_WINDOW_FEEL || feel == B_MODAL_SUBSET_WINDOW_FEEL ||
           feel == B_MODAL_ALL_WINDOW_FEEL;
}

WindowStyle window_style(window_look look, window_feel feel, uint32 flags) {
    bool modal = is_modal(feel);
    bool noClose = (flags & B_NOT_CLOSABLE) != 0;
    bool resizable = (flags & B_NOT_RESIZABLE) == 0;
    // A modal window is owned by the one it blocks: a pop-up that never shows in the task bar.
    uint32 style = modal ? WS_POPUP : WS_OVERLAPPED;
    uint32 exStyle = modal ? WS_EX_DLGMODALFRAME : WS_EX_APPWINDOW;
    if (look == B_NO_BORDER_WINDOW_LOOK)
        return {WS_POPUP, exStyle, noClose};
    if (look == B_BORDERED_WINDOW_LOOK || look == B_MODAL_WINDOW_LOOK)
        return {WS_POPUP | WS_BORDER, exStyle, noClose};
    style |= WS_CAPTION;
    if (resizable)
        style |= WS_THICKFRAME;
    // Windows shows the boxes only beside a window menu, which is where its close box lives.
    if (!noClose) {
        style |= WS_SYSMENU;
        // A modal window is minimised together with the window it blocks, so it offers none.
        if ((flags & B_NOT_MINIMIZABLE) == 0 && !modal)
            style |= WS_MINIMIZEBOX;
        if ((flags & B_NOT_ZOOMABLE) == 0 && resizable)
            style |= WS_MAXIMIZEBOX;
    }
    return {style, exStyle, noClose};
}

} // namespace BPrivate
