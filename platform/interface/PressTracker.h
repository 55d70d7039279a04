// A press on a button-like control: armed by a mouse-down inside an enabled control,
// following the pointer out and back in (the control redraws as it crosses), and a click
// only when it is released inside.
#ifndef PRESS_TRACKER_H
#define PRESS_TRACKER_H

#include <Control.h>

namespace BPrivate {

struct PressTracker {
    bool& armed;
    bool& inside;

    void Down(BControl* control, BPoint where) {
        if (!control->IsEnabled())
            return;
        armed = true;
        inside = control->Bounds().Contains(where);
        control->Invalidate();
    }
    void Moved(BControl* control, BPoint where) {
        if (!armed || control->Bounds().Contains(where) == inside)
            return;
        inside = !inside;
        control->Invalidate();
    }
    // Whether the press was a click.
    bool Up(BControl* control, BPoint where) {
        if (!armed)
            return false;
        armed = false;
        inside = false;
        control->Invalidate();
        return control->Bounds().Contains(where);
    }
};

} // namespace BPrivate

#endif
