/*
 * Keeps the label, value and enabled state that buttons and check boxes share, and asks for a
 * redraw when they change. Invoke sends a copy of the control's message with the time, the sender
 * and the current value added. Subclasses do their own drawing and input handling and call back
 * into this class to change the value or send.
 */
#include <Control.h>

#include <Window.h>

#include "ControlLook.h"

#include <cstdlib>
#include <cstring>

BControl::BControl(BRect frame, const char* name, const char* label, BMessage* message,
                   uint32 resizingMode, uint32 flags)
    : BView(frame, name, resizingMode, flags), BInvoker(message, NULL),
      fLabel(label != NULL ? strdup(label) : NULL), fValue(B_CONTROL_OFF), fEnabled(true) {}

BControl::~BControl() {
    free(fLabel);
}

void BControl::AttachedToWindow() {
    // The parent is known only once the control is attached, so its colour is picked up here and
    // not in the constructor.
    SetViewColor(_Background());
}

rgb_color BControl::_Background() const {
    return Parent() != NULL ? Parent()->ViewColor() : BPrivate::ControlLook::kPanel;
}

void BControl::MakeFocus(bool focus) {
    // Also called once the focus has already moved on, so that the mark goes.
    BView::MakeFocus(focus);
    Invalidate();
}

void BControl::MessageReceived(BMessage* message) {
    BView::MessageReceived(message);
}

void BControl::SetLabel(const char* label) {
    free(fLabel);
    fLabel = label != NULL ? strdup(label) : NULL;
    Invalidate();
}

void BControl::SetValue(int32 value) {
    if (value == fValue)
        return;
    fValue = value;
    Invalidate();
}

void BControl::SetEnabled(bool enabled) {
    if (enabled == fEnabled)
        return;
    fEnabled = enabled;
    // A disabled control gives up the focus. The call is virtual, so a button also drops a press
    // in progress.
    if (!enabled && IsFocus())
        MakeFocus(false);
    Invalidate();
}

BLooper* BControl::_DefaultLooper() const {
    return Window();
}

status_t BControl::Invoke(BMessage* message) {
    BMessage* base = message != NULL ? message : Message();
    if (base == NULL)
        return B_BAD_VALUE;
    // The fields go into a copy, since adding them to the control's own message would pile up
    // another set on every Invoke.
    BMessage copy(*base);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    copy.AddInt32("be:value", fValue);
    return BInvoker::Invoke(&copy);
}
