/*
 * Edits a single line of UTF-8 by byte offsets. SetText and Insert pass incoming bytes through
 * clean, which keeps the text valid and within kMaxBytes; caret moves go through the boundary
 * functions, so no operation splits a character. The selection is the span between fAnchor and
 * fCaret, in either order, and equal offsets mean there is none. Nothing here draws or measures:
 * the owner must redraw after a change.
 */
#include "TextEditor.h"

#include "Utf8.h"

namespace BPrivate {

static bool is_continuation(char c) {
    // Bytes after the first of a multi-byte character have the form 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

static bool is_word(const std::string& text, int32 offset) {
    unsigned char c = static_cast<unsigned char>(text[static_cast<size_t>(offset)]);
    // Any character outside ASCII counts as part of a word, so accented words stay whole.
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z') || c == '_';
}

// Valid UTF-8 without control characters, at most `room` bytes, cut between characters.
static std::string clean(const std::string& bytes, size_t room) {
    // Repaired before it is measured, since a replacement character takes three bytes and can make
    // the text longer.
    std::string valid = valid_utf8(bytes.data(), static_cast<int32>(bytes.size()));
    std::string result;
    for (size_t i = 0; i < valid.size();) {
        size_t n = 1;
        while (i + n < valid.size() && is_continuation(valid[i + n]))
            n++;
        unsigned char c = static_cast<unsigned char>(valid[i]);
        if (c >= 0x20 && c != 0x7f) {
            // Stopping at the first character that does not fit keeps the result a prefix: with 2
            // bytes of room, a three-byte character ends it even if a shorter one follows.
            if (result.size() + n > room)
                break;
            result.append(valid, i, n);
        }
        i += n;
    }
    return result;
}

void TextEditor::SetText(const std::string& text) {
    fText = clean(text, kMaxBytes);
    fCaret = fAnchor = static_cast<int32>(fText.size());
}

std::string TextEditor::Selection() const {
    return fText.substr(static_cast<size_t>(SelectionStart()),
                        static_cast<size_t>(SelectionEnd() - SelectionStart()));
}

void TextEditor::_Erase(int32 from, int32 to) {
    fText.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    // Both offsets must be reset, as either could otherwise point past the shortened text.
    fCaret = fAnchor = from;
}

void TextEditor::Insert(const std::string& bytes) {
    // The selection goes first, so that its bytes count as room for the new text.
    if (HasSelection())
        _Erase(SelectionStart(), SelectionEnd());
    std::string text = clean(bytes, kMaxBytes - fText.size());
    fText.insert(static_cast<size_t>(fCaret), text);
    fCaret = fAnchor = fCaret + static_cast<int32>(text.size());
}

int32 TextEditor::PreviousBoundary(int32 offset) const {
    if (offset <= 0)
        return 0;
    offset--;
    // In "aé", é takes bytes 1 and 2: going back from 3 passes the continuation byte at 2 and
    // stops at 1.
    while (offset > 0 && is_continuation(fText[static_cast<size_t>(offset)]))
        offset--;
    return offset;
}

int32 TextEditor::NextBoundary(int32 offset) const {
    int32 size = static_cast<int32>(fText.size());
    if (offset >= size)
        return size;
    offset++;
    while (offset < size && is_continuation(fText[static_cast<size_t>(offset)]))
        offset++;
    return offset;
}

void TextEditor::Backspace() {
    if (HasSelection())
        _Erase(SelectionStart(), SelectionEnd());
    else if (fCaret > 0)
        _Erase(PreviousBoundary(fCaret), fCaret);
}

void TextEditor::Delete() {
    if (HasSelection())
        _Erase(SelectionStart(), SelectionEnd());
    else if (fCaret < static_cast<int32>(fText.size()))
        _Erase(fCaret, NextBoundary(fCaret));
}

void TextEditor::Left(bool extend) {
    // Without extending, a selection collapses to its left end and the caret goes no further.
    if (HasSelection() && !extend)
        fCaret = fAnchor = SelectionStart();
    else
        SetCaret(PreviousBoundary(fCaret), extend);
}

void TextEditor::Right(bool extend) {
    if (HasSelection() && !extend)
        fCaret = fAnchor = SelectionEnd();
    else
        SetCaret(NextBoundary(fCaret), extend);
}

void TextEditor::Home(bool extend) {
    SetCaret(0, extend);
}

void TextEditor::End(bool extend) {
    SetCaret(static_cast<int32>(fText.size()), extend);
}

void TextEditor::SelectAll() {
    fAnchor = 0;
    fCaret = static_cast<int32>(fText.size());
}

void TextEditor::SetCaret(int32 offset, bool extend) {
    int32 size = static_cast<int32>(fText.size());
    offset = offset < 0 ? 0 : (offset > size ? size : offset);
    // An offset inside a character moves back to its first byte; in "aé", 2 becomes 1.
    while (offset > 0 && offset < size && is_continuation(fText[static_cast<size_t>(offset)]))
        offset--;
    fCaret = offset;
    // When extending, the anchor stays and the selection grows or shrinks from it.
    if (!extend)
        fAnchor = offset;
}

void TextEditor::SelectWord(int32 offset) {
    SetCaret(offset, false);
    int32 size = static_cast<int32>(fText.size());
    if (size == 0)
        return;
    // At the end of the text there is no character to classify, so the last one is taken.
    int32 at = fCaret < size ? fCaret : PreviousBoundary(fCaret);
    bool word = is_word(fText, at);
    int32 start = at;
    // Grows over neighbours of the same kind, word or not. In "foo, bar", offset 1 selects "foo",
    // and offset 3 selects the comma and the space.
    while (start > 0 && is_word(fText, PreviousBoundary(start)) == word)
        start = PreviousBoundary(start);
    int32 end = NextBoundary(at);
    while (end < size && is_word(fText, end) == word)
        end = NextBoundary(end);
    fAnchor = start;
    fCaret = end;
}

std::string TextEditor::Cut() {
    // Copied before _Erase removes it; without a selection the result is empty.
    std::string cut = Selection();
    if (HasSelection())
        _Erase(SelectionStart(), SelectionEnd());
    return cut;
}

} // namespace BPrivate
