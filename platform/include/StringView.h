// A line of text that shows and does nothing else.
#ifndef KIT_STRING_VIEW_H
#define KIT_STRING_VIEW_H

#include <View.h>

class BStringView : public BView {
public:
    // The default flags leave out B_NAVIGABLE, which BTextControl includes in its own.
    BStringView(BRect frame, const char* name, const char* text,
                uint32 resizingMode = B_FOLLOW_LEFT | B_FOLLOW_TOP, uint32 flags = B_WILL_DRAW);
    virtual ~BStringView();

    virtual void AttachedToWindow();
    virtual void Draw(BRect updateRect);

    void SetText(const char* text);
    // Hands out the view's own pointer, not a copy, so don't free it or hold it across SetText.
    const char* Text() const { return fText; }
    void SetAlignment(alignment flag);
    alignment Alignment() const { return fAlignment; }

private:
    char* fText;
    alignment fAlignment;
};

#endif
