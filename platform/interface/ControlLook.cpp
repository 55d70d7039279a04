/*
 * Holds the shared colours and the drawing of button frames, fields, focus marks and labels, so
 * that controls look alike. Each routine draws straight into the view it is given and leaves the
 * view's high colour changed, so a caller sets its own colour again before drawing more. Fills
 * come first and edges go over them.
 */
#include "ControlLook.h"

#include <View.h>

#include <cmath>

namespace BPrivate {

const rgb_color ControlLook::kPanel = {216, 216, 216, 255};
const rgb_color ControlLook::kRaised = {232, 232, 232, 255};
const rgb_color ControlLook::kText = {0, 0, 0, 255};
const rgb_color ControlLook::kDisabledText = {128, 128, 128, 255};
const rgb_color ControlLook::kEdge = {96, 96, 96, 255};
const rgb_color ControlLook::kLight = {255, 255, 255, 255};
const rgb_color ControlLook::kShadow = {153, 153, 153, 255};
const rgb_color ControlLook::kField = {255, 255, 255, 255};
const rgb_color ControlLook::kFocus = {0, 0, 229, 255};
const rgb_color ControlLook::kSelection = {184, 184, 184, 255};

void ControlLook::DrawButton(BView* view, BRect frame, bool pressed, bool enabled) {
    // Pressed takes priority over disabled when the face colour is chosen.
    view->SetHighColor(pressed ? kShadow : (enabled ? kRaised : kPanel));
    view->FillRect(frame);
    view->SetHighColor(enabled ? kEdge : kShadow);
    view->StrokeRect(frame);
    BRect inner = frame.InsetByCopy(1, 1);
    // Light on the left and top with shadow on the right and bottom looks raised; a press swaps
    // light and dark so the button looks sunken. The right and bottom lines are drawn last, so
    // they own the two corners they share with the others.
    view->SetHighColor(pressed ? kEdge : kLight);
    view->StrokeLine(inner.LeftBottom(), inner.LeftTop());
    view->StrokeLine(inner.LeftTop(), inner.RightTop());
    view->SetHighColor(pressed ? kLight : kShadow);
    view->StrokeLine(inner.RightTop(), inner.RightBottom());
    view->StrokeLine(inner.RightBottom(), inner.LeftBottom());
}

void ControlLook::DrawField(BView* view, BRect frame, bool enabled) {
    view->SetHighColor(enabled ? kField : kPanel);
    view->FillRect(frame);
    view->SetHighColor(kShadow);
    view->StrokeLine(frame.LeftBottom(), frame.LeftTop());
    view->StrokeLine(frame.LeftTop(), frame.RightTop());
    view->SetHighColor(kLight);
    view->StrokeLine(frame.RightTop(), frame.RightBottom());
    view->StrokeLine(frame.RightBottom(), frame.LeftBottom());
    view->SetHighColor(kEdge);
    // With this second line the border is two pixels deep, so contents should be inset by at least
    // 2; the check mark uses 3, which leaves a one-pixel gap.
    view->StrokeRect(frame.InsetByCopy(1, 1));
}

void ControlLook::DrawFocus(BView* view, BRect frame) {
    view->SetHighColor(kFocus);
    view->StrokeRect(frame);
}

float ControlLook::Baseline(const BView* view, BRect band) {
    font_height height;
    view->GetFontHeight(&height);
    float text = height.ascent + height.descent;
    // Centres ascent plus descent in the band, then steps down by the ascent to the baseline. A
    // band from 0 to 19 with ascent 9 and descent 3 gives (20 - 12) / 2 + 9 = 13. Rounding down
    // keeps the text on a whole pixel row.
    return std::floor(band.top + (band.Height() + 1 - text) / 2 + height.ascent);
}

void ControlLook::DrawLabel(BView* view, const char* label, float x, BRect band, bool enabled) {
    // With no text this returns before the high colour is touched, so callers may pass a NULL
    // label.
    if (label == NULL || label[0] == 0)
        return;
    view->SetHighColor(enabled ? kText : kDisabledText);
    view->DrawString(label, BPoint(x, Baseline(view, band)));
}

} // namespace BPrivate
