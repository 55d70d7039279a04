// A press on a button-like control: armed by a mouse-down inside, following the pointer
// out and back in, and a click only when it is released inside.
#ifndef PRESS_TRACKER_H
#define PRESS_TRACKER_H

#include <Rect.h>

namespace BPrivate {

struct PressTracker {
    bool& armed;
    bool& inside;

    void Down(BRect bounds, BPoint where) {
        armed = true;
        inside = bounds.Contains(where);
    }
    // Whether the pointer crossed the edge, so the control looks different.
    bool Moved(BRect bounds, BPoint where) {
        if (!armed || bounds.Contains(where) == inside)
            return false;
        inside = !inside;
        return true;
    }
    // Whether the press was a click.
    bool Up(BRect bounds, BPoint where) {
        if (!armed)
            return false;
        armed = false;
        inside = false;
        return bounds.Contains(where);
    }
};

} // namespace BPrivate

#endif
