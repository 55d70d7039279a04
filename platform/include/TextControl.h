// A labelled one-line text field: the label on the left, the field that edits on the right.
#ifndef KIT_TEXT_CONTROL_H
#define KIT_TEXT_CONTROL_H

#include <Control.h>

namespace BPrivate {
class TextEntry;
}

class BTextControl : public BControl {
public:
    BTextControl(BRect frame, const char* name, const char* label, const char* initialText,
                 BMessage* message, uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
                 uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    virtual ~BTextControl();

    virtual void AttachedToWindow();
    virtual void Draw(BRect updateRect);
    virtual void MouseDown(BPoint where);
    virtual void MakeFocus(bool focus = true);
    virtual void SetEnabled(bool enabled);

    // Copies the text.
    virtual void SetText(const char* text);
    const char* Text() const;

    void SetDivider(float position);
    float Divider() const { return fDivider; }

    // The field's editing view, a child of the control.
    BView* TextView() const;

private:
    BPrivate::TextEntry* fEntry;
    float fDivider;
};

#endif
