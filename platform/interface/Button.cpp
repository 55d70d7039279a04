/*
 * Draws a push button and turns a completed click, or Space or Enter, into Invoke. The state of a
 * press lives in fArmed and fInside, which each mouse handler hands to a short-lived PressTracker.
 * Draw shows the button as pressed only while both are set, and Escape or loss of focus clears
 * fArmed to abandon the press.
 */
#include <Button.h>

#include <Window.h>

#include "ControlLook.h"
#include "PressTracker.h"

using BPrivate::ControlLook;

BButton::BButton(BRect frame, const char* name, const char* label, BMessage* message,
                 uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fArmed(false), fInside(false),
      fDefault(false) {}

BButton::~BButton() {}

void BButton::Draw(BRect) {
    BRect bounds = Bounds();
    bool pressed = fArmed && fInside;
    ControlLook::DrawButton(this, bounds, pressed, IsEnabled());
    if (IsFocus() && Window() != NULL && Window()->IsActive())
        ControlLook::DrawFocus(this, bounds.InsetByCopy(3, 3));
    const char* label = Label() != NULL ? Label() : "";
    // Width() is one less than the pixel count, hence the + 1: bounds 0 to 79 with a label 40 wide
    // start the text at (80 - 40) / 2 = 20.
    float x = bounds.left + (bounds.Width() + 1 - StringWidth(label)) / 2;
    ControlLook::DrawLabel(this, label, x, bounds, IsEnabled());
}

void BButton::MouseDown(BPoint where) {
    BPrivate::PressTracker{fArmed, fInside}.Down(this, where);
}

void BButton::MouseMoved(BPoint where, uint32, const BMessage*) {
    BPrivate::PressTracker{fArmed, fInside}.Moved(this, where);
}

void BButton::MouseUp(BPoint where) {
    if (BPrivate::PressTracker{fArmed, fInside}.Up(this, where))
        Invoke();
}

void BButton::KeyDown(const char* bytes, int32 numBytes) {
    if (IsEnabled() && (bytes[0] == B_SPACE || bytes[0] == B_ENTER)) {
        Invoke();
        return;
    }
    // Escape is used up only while there is a press to cancel; otherwise it goes on to the base
    // class like other keys.
    if (bytes[0] == B_ESCAPE && fArmed) {
        fArmed = false;
        Invalidate();
        return;
    }
    BControl::KeyDown(bytes, numBytes);
}

void BButton::MakeFocus(bool focus) {
    // Losing the focus cancels a press.
    if (!focus)
        fArmed = false;
    // The base class also invalidates, so the cancelled press is redrawn without a call here.
    BControl::MakeFocus(focus);
}

void BButton::MakeDefault(bool isDefault) {
    fDefault = isDefault;
    Invalidate();
}
