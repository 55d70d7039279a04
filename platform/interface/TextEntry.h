// The field of a text control: draws the text, the selection and a blinking caret, takes
// keys and the mouse, and keeps the caret in sight by scrolling.
#ifndef TEXT_ENTRY_H
#define TEXT_ENTRY_H

#include <View.h>

#include "TextEditor.h"

#include <vector>

class BTextControl;

namespace BPrivate {

class TextEntry : public BView {
public:
    TextEntry(BRect frame, BTextControl* owner);

    virtual void Draw(BRect updateRect);
    virtual void MouseDown(BPoint where);
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
    virtual void MouseUp(BPoint where);
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void MakeFocus(bool focus = true);
    virtual void Pulse();
    virtual void WindowActivated(bool active);
    virtual void MessageReceived(BMessage* message);

    TextEditor& Editor() { return fEditor; }
    void SetEnabled(bool enabled);
    // After the text changed: the caret shows at once and stays in sight.
    void Changed();

private:
    float _X(int32 offset) const;
    int32 _OffsetAt(float x) const;
    bool _Shortcut(char key);

    BTextControl* fOwner;
    TextEditor fEditor;
    float fScroll;
    bool fCaretShown;
    bool fSelecting;
    bool fEnabled;
    // Pastes asked of the desktop and not yet answered. An answer is inserted only while
    // the field keeps the focus it had when it asked.
    std::vector<uint64> fPastes;
};

} // namespace BPrivate

#endif
