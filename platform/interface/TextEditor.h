// The editing of one line of text: the text, the caret and the selection, in bytes of
// UTF-8 that always fall between whole characters.
#ifndef TEXT_EDITOR_H
#define TEXT_EDITOR_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

class TextEditor {
public:
    // Longer text is cut at a character boundary: a field holds a line, not a file.
    static const int32 kMaxBytes = 1024;

    const std::string& Text() const { return fText; }
    // The caret goes to the end; nothing is selected.
    void SetText(const std::string& text);

    int32 Caret() const { return fCaret; }
    int32 Anchor() const { return fAnchor; }
    bool HasSelection() const { return fCaret != fAnchor; }
    int32 SelectionStart() const { return fCaret < fAnchor ? fCaret : fAnchor; }
    int32 SelectionEnd() const { return fCaret < fAnchor ? fAnchor : fCaret; }
    std::string Selection() const;

    // Replaces the selection. Any bytes are taken: invalid UTF-8 becomes U+FFFD and
    // control characters (a pasted line break) are dropped.
    void Insert(const std::string& bytes);
    void Backspace();
    void Delete();
    void Left(bool extend);
    void Right(bool extend);
    void Home(bool extend);
    void End(bool extend);
    void SelectAll();
    // Places the caret at the character boundary nearest the offset.
    void SetCaret(int32 offset, bool extend);
    void SelectWord(int32 offset);
    std::string Cut();

    // The boundaries before and after the character at an offset.
    int32 PreviousBoundary(int32 offset) const;
    int32 NextBoundary(int32 offset) const;

private:
    void _Erase(int32 from, int32 to);

    std::string fText;
    int32 fCaret = 0;
    int32 fAnchor = 0;
};

} // namespace BPrivate

#endif
