// How controls are drawn, in the plain look: one place for their colours and frames.
#ifndef CONTROL_LOOK_H
#define CONTROL_LOOK_H

#include <GraphicsDefs.h>
#include <Rect.h>

class BView;

namespace BPrivate {

struct ControlLook {
    static const rgb_color kPanel;
    // Raised surfaces: a button's face, an open menu.
    static const rgb_color kRaised;
    static const rgb_color kText;
    static const rgb_color kDisabledText;
    static const rgb_color kEdge;
    static const rgb_color kLight;
    static const rgb_color kShadow;
    static const rgb_color kField;
    static const rgb_color kFocus;
    static const rgb_color kSelection;

    // A bevelled button face; pressed, the bevel turns inwards.
    static void DrawButton(BView* view, BRect frame, bool pressed, bool enabled);
    // A sunken white field, as text entries and check boxes have.
    static void DrawField(BView* view, BRect frame, bool enabled);
    // The mark of the keyboard focus, just inside the frame.
    static void DrawFocus(BView* view, BRect frame);
    // The baseline of a line of the view's text centred vertically in a band.
    static float Baseline(const BView* view, BRect band);
    // Text centred vertically in a band, from x.
    static void DrawLabel(BView* view, const char* label, float x, BRect band, bool enabled);
};

} // namespace BPrivate

#endif
