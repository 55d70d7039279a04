/*
 * Joins a label, drawn by the control itself, to a child TextEntry that holds the text and handles
 * its editing. The divider is the x where the label's part ends and the entry begins. Text, focus
 * and enabling are passed on to the entry, so the control keeps no copy of the text.
 */
#include <TextControl.h>

#include <Window.h>

#include "ControlLook.h"
#include "TextEntry.h"

#include <cmath>

using BPrivate::TextEntry;

// Between the label and the field.
static const float kLabelGap = 5;

BTextControl::BTextControl(BRect frame, const char* name, const char* label,
                           const char* initialText, BMessage* message, uint32 resizingMode,
                           uint32 flags)
    : BControl(frame, name, label, message, resizingMode, flags), fEntry(NULL), fDivider(0) {
    // Without a label the divider stays 0 and the entry fills the control. A label 40.3 wide puts
    // it at 46.
    if (label != NULL && label[0] != 0)
        fDivider = std::ceil(StringWidth(label) + kLabelGap);
    BRect bounds = Bounds();
    fEntry = new TextEntry(BRect(fDivider, bounds.top, bounds.right, bounds.bottom), this);
    AddChild(fEntry);
    // Changed() is not called here, so the scroll stays 0 and a long text first shows its
    // beginning.
    fEntry->Editor().SetText(initialText != NULL ? initialText : "");
}

// The entry is a child view, and a BView deletes its children.
BTextControl::~BTextControl() {}

void BTextControl::AttachedToWindow() {
    BControl::AttachedToWindow();
}

void BTextControl::Draw(BRect) {
    BRect bounds = Bounds();
    BPrivate::ControlLook::DrawLabel(this, Label(), bounds.left, bounds, IsEnabled());
}

// A click on the label puts the focus in the field.
void BTextControl::MouseDown(BPoint) {
    if (IsEnabled())
        fEntry->MakeFocus(true);
}

void BTextControl::MakeFocus(bool focus) {
    fEntry->MakeFocus(focus);
}

void BTextControl::SetEnabled(bool enabled) {
    BControl::SetEnabled(enabled);
    // The entry draws and filters input by its own flag, so both must be set.
    fEntry->SetEnabled(enabled);
}

void BTextControl::SetText(const char* text) {
    fEntry->Editor().SetText(text != NULL ? text : "");
    // Scrolls to the caret, which the editor has put at the end, and redraws.
    fEntry->Changed();
}

const char* BTextControl::Text() const {
    // The pointer leads into the editor's own string, so it must not be kept across a change of
    // the text.
    return fEntry->Editor().Text().c_str();
}

void BTextControl::SetDivider(float position) {
    fDivider = std::fmax(0, position);
    BRect bounds = Bounds();
    fEntry->MoveTo(fDivider, bounds.top);
    // Keeps the right edge in place: with bounds ending at 199 and a divider of 60, the entry is
    // 139 wide.
    fEntry->ResizeTo(bounds.right - fDivider, bounds.Height());
    Invalidate();
}

BView* BTextControl::TextView() const {
    return fEntry;
}
