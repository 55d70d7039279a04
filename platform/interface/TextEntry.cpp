/*
 * Turns keys, mouse presses and pastes into edits of fEditor, then calls Changed to scroll the
 * caret into sight and repaint. Horizontal positions come from _X, which maps a byte offset to
 * view coordinates; _OffsetAt inverts it for the mouse. Modifiers and click counts are read from
 * the window's current message, so MouseDown and KeyDown rely on running while that message is
 * handled. A paste is answered at once or later through MessageReceived, which matches the answer
 * by its id in fPastes.
 */
#include "TextEntry.h"

#include <TextControl.h>
#include <Window.h>

#include "../app/SystemClipboard.h"
#include "ControlLook.h"
#include "WindowCore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace BPrivate {

// Room between the field's edge and its text.
static const float kInset = 3;

TextEntry::TextEntry(BRect frame, BTextControl* owner)
    : BView(frame, "_input_", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP, B_WILL_DRAW | B_PULSE_NEEDED),
      fOwner(owner), fScroll(0), fCaretShown(false), fSelecting(false), fEnabled(true) {
    SetViewColor(ControlLook::kField);
}

float TextEntry::_X(int32 offset) const {
    // The offset is a length in bytes and must fall between characters. With fScroll at 10, offset
    // 0 lies at 3 - 10 = -7, left of the view.
    return kInset - fScroll + StringWidth(fEditor.Text().c_str(), offset);
}

int32 TextEntry::_OffsetAt(float x) const {
    // The boundary whose x is nearest. Boundaries lie left to right, so the two around `x`
    // are found by halving: measuring every prefix of a long text on each mouse move would
    // take time that grows with the square of its length.
    std::vector<int32> boundaries(1, 0);
    int32 size = static_cast<int32>(fEditor.Text().size());
    // The second test ends the loop when NextBoundary stops advancing. The list starts with 0, so
    // an empty text gives offset 0.
    for (int32 at = fEditor.NextBoundary(0); at <= size && at > boundaries.back();
         at = fEditor.NextBoundary(at))
        boundaries.push_back(at);
    size_t low = 0, high = boundaries.size() - 1;
    // Finds the first boundary at or right of x, or the last one. With boundaries at 3, 10 and 17
    // and x at 12 it stops on 17; the comparison below then steps back to 10, being 2 away against
    // 5. A tie also goes left.
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (_X(boundaries[middle]) < x)
            low = middle + 1;
        else
            high = middle;
    }
    if (low > 0 && std::fabs(_X(boundaries[low - 1]) - x) <= std::fabs(_X(boundaries[low]) - x))
        low--;
    return boundaries[low];
}

void TextEntry::Changed() {
    BRect bounds = Bounds();
    float caret = _X(fEditor.Caret());
    // With bounds.right at 99 the limit is 96, so a caret at 120 adds 24 to fScroll. On the left,
    // fmax keeps the scroll from going below 0.
    if (caret > bounds.right - kInset)
        fScroll += caret - (bounds.right - kInset);
    else if (caret < kInset)
        fScroll = std::fmax(0, fScroll - (kInset - caret));
    fCaretShown = true;
    Invalidate();
}

void TextEntry::Draw(BRect) {
    BRect bounds = Bounds();
    ControlLook::DrawField(this, bounds, fEnabled);
    if (IsFocus() && Window() != NULL && Window()->IsActive())
        ControlLook::DrawFocus(this, bounds.InsetByCopy(1, 1));
    const std::string& text = fEditor.Text();
    font_height height;
    GetFontHeight(&height);
    float textHeight = height.ascent + height.descent;
    // Height() is one less than the rows covered, hence the + 1: 20 rows around 14 of text leave 3
    // above.
    float top = std::floor(bounds.top + (bounds.Height() + 1 - textHeight) / 2);
    // Filled before the string is drawn, or it would cover the text. The right edge is one less
    // because a filled rectangle includes its last column.
    if (fEditor.HasSelection() && IsFocus()) {
        SetHighColor(ControlLook::kSelection);
        FillRect(BRect(_X(fEditor.SelectionStart()), top, _X(fEditor.SelectionEnd()) - 1,
                       top + textHeight - 1));
    }
    SetHighColor(fEnabled ? ControlLook::kText : ControlLook::kDisabledText);
    DrawString(text.c_str(), BPoint(_X(0), top + height.ascent));
    if (fCaretShown && IsFocus() && Window() != NULL && Window()->IsActive()) {
        float x = std::floor(_X(fEditor.Caret()));
        SetHighColor(ControlLook::kText);
        StrokeLine(BPoint(x, top), BPoint(x, top + textHeight - 1));
    }
}

void TextEntry::MouseDown(BPoint where) {
    if (!fEnabled)
        return;
    MakeFocus(true);
    int32 clicks = 1;
    uint32 modifiers = 0;
    if (Window() != NULL && Window()->CurrentMessage() != NULL) {
        clicks = Window()->CurrentMessage()->GetInt32("clicks", 1);
        modifiers = static_cast<uint32>(Window()->CurrentMessage()->GetInt32("modifiers", 0));
    }
    int32 offset = _OffsetAt(where.x);
    // A double click starts no drag, so moving the mouse afterwards doesn't reshape the selected
    // word.
    if (clicks >= 2) {
        fEditor.SelectWord(offset);
    } else {
        fEditor.SetCaret(offset, (modifiers & B_SHIFT_KEY) != 0);
        fSelecting = true;
    }
    Changed();
}

void TextEntry::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (!fSelecting)
        return;
    fEditor.SetCaret(_OffsetAt(where.x), true);
    Changed();
}

void TextEntry::MouseUp(BPoint) {
    fSelecting = false;
}

// True means the key was a shortcut, even if there was nothing to copy or cut; in that case the
// clipboard keeps what it had.
bool TextEntry::_Shortcut(char key) {
    switch (key) {
    case 'a':
    case 'A':
        fEditor.SelectAll();
        return true;
    case 'c':
    case 'C':
        if (fEditor.HasSelection())
            SystemClipboard::SetText(fEditor.Selection());
        return true;
    case 'x':
    case 'X':
        if (fEditor.HasSelection())
            SystemClipboard::SetText(fEditor.Cut());
        return true;
    case 'v':
    case 'V': {
        std::string text;
        // An id of 0 means text is already filled in; another id is kept until its answer arrives.
        uint64 id = SystemClipboard::Paste(BMessenger(this), &text);
        if (id == 0)
            fEditor.Insert(text);
        else
            fPastes.push_back(id);
        return true;
    }
    default:
        return false;
    }
}

void TextEntry::KeyDown(const char* bytes, int32 numBytes) {
    uint32 modifiers = 0;
    if (Window() != NULL && Window()->CurrentMessage() != NULL)
        modifiers = static_cast<uint32>(Window()->CurrentMessage()->GetInt32("modifiers", 0));
    bool shift = (modifiers & B_SHIFT_KEY) != 0;
    // The base still gets the keys, so Tab can leave a disabled field.
    if (!fEnabled) {
        BView::KeyDown(bytes, numBytes);
        return;
    }
    if ((modifiers & B_COMMAND_KEY) != 0 && bytes[1] == 0) {
        if (_Shortcut(bytes[0]))
            Changed();
        return;
    }
    switch (bytes[0]) {
    case B_BACKSPACE:
        fEditor.Backspace();
        break;
    case B_DELETE:
        fEditor.Delete();
        break;
    case B_LEFT_ARROW:
        fEditor.Left(shift);
        break;
    case B_RIGHT_ARROW:
        fEditor.Right(shift);
        break;
    case B_HOME:
    case B_UP_ARROW:
    case B_PAGE_UP:
        fEditor.Home(shift);
        break;
    case B_END:
    case B_DOWN_ARROW:
    case B_PAGE_DOWN:
        fEditor.End(shift);
        break;
    case B_ENTER:
        if (fOwner->Message() != NULL)
            fOwner->Invoke();
        return;
    case B_TAB:
    case B_ESCAPE:
    case B_FUNCTION_KEY:
        BView::KeyDown(bytes, numBytes);
        return;
    default:
        // Without the unsigned cast, bytes of UTF-8 above 127 could count as negative and be
        // dropped as control characters.
        if (static_cast<unsigned char>(bytes[0]) < B_SPACE)
            return;
        fEditor.Insert(bytes);
        break;
    }
    Changed();
}

void TextEntry::MessageReceived(BMessage* message) {
    if (message->what != SystemClipboard::kPasted) {
        BView::MessageReceived(message);
        return;
    }
    auto asked =
        std::find(fPastes.begin(), fPastes.end(), static_cast<uint64>(message->GetInt64("id", 0)));
    const void* data = NULL;
    ssize_t size = 0;
    if (asked == fPastes.end() || message->FindData("text", B_RAW_TYPE, &data, &size) != B_OK)
        return;
    // Forgotten before the focus test, so an answer that comes too late is used up as well.
    fPastes.erase(asked);
    if (!fEnabled || !IsFocus())
        return;
    fEditor.Insert(std::string(static_cast<const char*>(data), static_cast<size_t>(size)));
    Changed();
}

void TextEntry::MakeFocus(bool focus) {
    BView::MakeFocus(focus);
    // Also called after the focus moved elsewhere: what counts is where it is now.
    bool focused = IsFocus();
    // Clearing fPastes keeps a late answer out even if the focus has returned by then.
    if (!focused) {
        fSelecting = false;
        fPastes.clear();
    }
    fCaretShown = focused;
    Invalidate();
}

void TextEntry::Pulse() {
    if (!IsFocus())
        return;
    fCaretShown = !fCaretShown;
    Invalidate();
}

void TextEntry::WindowActivated(bool) {
    Invalidate();
}

void TextEntry::SetEnabled(bool enabled) {
    fEnabled = enabled;
    Invalidate();
}

} // namespace BPrivate
