/*
 * Draws a box with a label beside it and flips the control's value on a completed click or on
 * Space. Mouse handling goes through PressTracker with fArmed and fInside, as in a button, but the
 * outcome is _Toggle instead of a bare Invoke. Draw reads both the value and the press state, so a
 * press shows before the value changes.
 */
#include <CheckBox.h>

#include <Window.h>

#include "ControlLook.h"
#include "PressTracker.h"

#include <cmath>

using BPrivate::ControlLook;

static const float kBoxSize = 12;

BCheckBox::BCheckBox(BRect frame, const char* name, const char* label, BMessage* message,
                     uint32 resizingMode, uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fArmed(false), fInside(false) {}

BCheckBox::~BCheckBox() {}

void BCheckBox::Draw(BRect) {
    BRect bounds = Bounds();
    // Rounded down so the box sits on whole pixels: a height of 21 pixels gives (21 - 12) / 2 =
    // 4.5, drawn at 4.
    float top = std::floor(bounds.top + (bounds.Height() + 1 - kBoxSize) / 2);
    BRect box(bounds.left + 1, top, bounds.left + kBoxSize, top + kBoxSize - 1);
    ControlLook::DrawField(this, box, IsEnabled());
    // A held press on an unchecked box previews the mark in the shadow colour; a box that is
    // already on keeps the full text colour.
    if (Value() != B_CONTROL_OFF || (fArmed && fInside)) {
        SetHighColor(fArmed && fInside && Value() == B_CONTROL_OFF ? ControlLook::kShadow
                                                                   : ControlLook::kText);
        // Insetting 3 leaves the 12-pixel box a mark 6 pixels across. Each diagonal is stroked
        // twice, the second time one pixel over, to make it thicker.
        BRect mark = box.InsetByCopy(3, 3);
        StrokeLine(mark.LeftTop(), mark.RightBottom());
        StrokeLine(mark.LeftTop() + BPoint(1, 0), mark.RightBottom() - BPoint(0, 1));
        StrokeLine(mark.LeftBottom(), mark.RightTop());
        StrokeLine(mark.LeftBottom() - BPoint(0, 1), mark.RightTop() - BPoint(1, 0));
    }
    if (IsFocus() && Window() != NULL && Window()->IsActive())
        ControlLook::DrawFocus(this, box.InsetByCopy(-2, -2));
    ControlLook::DrawLabel(this, Label(), box.right + 6, bounds, IsEnabled());
}

void BCheckBox::_Toggle() {
    // The value must change before Invoke, because BControl::Invoke copies the current value into
    // the message. Without a message the box still toggles. Any value other than B_CONTROL_OFF
    // counts as on and goes to off.
    SetValue(Value() == B_CONTROL_OFF ? B_CONTROL_ON : B_CONTROL_OFF);
    if (Message() != NULL)
        Invoke();
}

void BCheckBox::MouseDown(BPoint where) {
    BPrivate::PressTracker{fArmed, fInside}.Down(this, where);
}

void BCheckBox::MouseMoved(BPoint where, uint32, const BMessage*) {
    BPrivate::PressTracker{fArmed, fInside}.Moved(this, where);
}

void BCheckBox::MouseUp(BPoint where) {
    if (BPrivate::PressTracker{fArmed, fInside}.Up(this, where))
        _Toggle();
}

void BCheckBox::KeyDown(const char* bytes, int32 numBytes) {
    if (IsEnabled() && bytes[0] == B_SPACE) {
        _Toggle();
        return;
    }
    BControl::KeyDown(bytes, numBytes);
}
