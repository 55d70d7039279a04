// A push button: a press and a release inside it, or Space while it has the focus, invoke it.
#ifndef KIT_BUTTON_H
#define KIT_BUTTON_H

#include <Control.h>

class BButton : public BControl {
public:
    BButton(BRect frame, const char* name, const char* label, BMessage* message,
            uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP,
            uint32 flags = B_WILL_DRAW | B_NAVIGABLE);
    virtual ~BButton();

    virtual void Draw(BRect updateRect);
    virtual void MouseDown(BPoint where);
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
    virtual void MouseUp(BPoint where);
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void MakeFocus(bool focus = true);

    void MakeDefault(bool isDefault);
    bool IsDefault() const { return fDefault; }

private:
    bool fArmed;
    bool fInside;
    bool fDefault;
};

#endif
