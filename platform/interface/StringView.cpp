/*
 * Shows one line of text at the left, centre or right of its view, on its parent's background
 * colour. The view keeps its own copy of the text; both setters invalidate it, and Draw works out
 * the position afresh.
 */
#include <StringView.h>

#include "ControlLook.h"

#include <cstdlib>
#include <cstring>

BStringView::BStringView(BRect frame, const char* name, const char* text, uint32 resizingMode,
                         uint32 flags)
    : BView(frame, name, resizingMode, flags), fText(text != NULL ? strdup(text) : NULL),
      fAlignment(B_ALIGN_LEFT) {}

BStringView::~BStringView() {
    free(fText);
}

void BStringView::AttachedToWindow() {
    if (Parent() != NULL)
        SetViewColor(Parent()->ViewColor());
}

void BStringView::Draw(BRect) {
    if (fText == NULL)
        return;
    BRect bounds = Bounds();
    float width = StringWidth(fText);
    float x = bounds.left;
    // Text 40 wide in bounds from 0 to 99 starts at 59 when aligned right, and at (99 + 1 - 40) /
    // 2 = 30 when centred.
    if (fAlignment == B_ALIGN_RIGHT)
        x = bounds.right - width;
    else if (fAlignment == B_ALIGN_CENTER)
        x = bounds.left + (bounds.Width() + 1 - width) / 2;
    BPrivate::ControlLook::DrawLabel(this, fText, x, bounds, true);
}

void BStringView::SetText(const char* text) {
    free(fText);
    fText = text != NULL ? strdup(text) : NULL;
    Invalidate();
}

void BStringView::SetAlignment(alignment flag) {
    fAlignment = flag;
    Invalidate();
}
