// The kit's controls: the editing of a text field, and text controls, buttons, check boxes
// and keyboard navigation as they behave in a running window.
#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <InterfaceDefs.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include "app/SystemClipboard.h"
#include "display/null/NullDisplay.h"
#include "interface/TextEditor.h"

#include <gtest/gtest.h>

#include "support/KitTest.h"
#include "support/RecordingWindow.h"
#include "support/Screen.h"

#include <functional>
#include <string>
#include <vector>

using BPrivate::TextEditor;

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment("application/x-vnd.test-controls"));

// ---------------------------------------------------------------------------------------
// The pure editing.

using Op = std::function<void(TextEditor&)>;

// The text is captured by value, so the op stays usable after the argument is gone. The table
// holds these ops from start-up until the tests run.
Op Ins(const std::string& s) {
    return [s](TextEditor& e) { e.Insert(s); };
}
// These ops are namespace-scope objects that the table below copies while it is being built.
// Objects in one source file are initialised in order of definition, so they must stay above
// kEdits.
const Op BS = [](TextEditor& e) { e.Backspace(); };
const Op DEL = [](TextEditor& e) { e.Delete(); };
// With a selection, an unextended move goes to the selection's edge and no further. On "abc", SL,
// SL, L leaves the caret at 1, not 0.
const Op L = [](TextEditor& e) { e.Left(false); };
const Op R = [](TextEditor& e) { e.Right(false); };
// Passing true moves the caret and leaves the anchor where it was. From the end of "abc", two of
// these give caret 1 and anchor 3.
const Op SL = [](TextEditor& e) { e.Left(true); };
const Op SR = [](TextEditor& e) { e.Right(true); };
const Op HOME = [](TextEditor& e) { e.Home(false); };
const Op END = [](TextEditor& e) { e.End(false); };
const Op SHOME = [](TextEditor& e) { e.Home(true); };
const Op SEND = [](TextEditor& e) { e.End(true); };
const Op ALL = [](TextEditor& e) { e.SelectAll(); };
// The offset counts bytes, not characters. The table expects 99 in "ab" to become 2, and 2 within
// a lone three-byte "€" to fall back to 0.
Op Caret(int32 offset, bool extend = false) {
    return [offset, extend](TextEditor& e) { e.SetCaret(offset, extend); };
}
// The anchor ends up at the start of the word and the caret at its end: offset 8 in "hello world"
// gives anchor 6 and caret 11. A run of spaces is selected in the same way, so offset 5 in a text
// with two spaces there gives 5 to 7.
Op Word(int32 offset) {
    return [offset](TextEditor& e) { e.SelectWord(offset); };
}
// The string that Cut returns is dropped here, since an Op returns nothing.
// CutAndSelectionReturnTheSelectedBytes checks it.
const Op CUT = [](TextEditor& e) { e.Cut(); };

// One row: the ops run in turn on the start text, then text, caret and anchor must all match. Both
// positions are byte offsets, equal when nothing is selected. The anchor is the fixed end, so a
// backwards selection has a caret smaller than its anchor.
struct EditCase {
    const char* what;
    std::string start;
    std::vector<Op> ops;
    std::string text;
    int32 caret;
    int32 anchor;
};

// "é" is 2 bytes (c3 a9), "€" 3 (e2 82 ac).
const std::vector<EditCase> kEdits = {
    {"insert into empty", "", {Ins("ab")}, "ab", 2, 2},
    {"insert in the middle", "ac", {HOME, R, Ins("b")}, "abc", 2, 2},
    {"backspace at the end", "abc", {BS}, "ab", 2, 2},
    {"backspace at the start does nothing", "abc", {HOME, BS}, "abc", 0, 0},
    {"delete at the start", "abc", {HOME, DEL}, "bc", 0, 0},
    {"delete at the end does nothing", "abc", {DEL}, "abc", 3, 3},
    {"left at the start stays", "ab", {HOME, L}, "ab", 0, 0},
    {"right at the end stays", "ab", {R}, "ab", 2, 2},
    {"end after home", "abc", {HOME, END}, "abc", 3, 3},
    {"shift+left selects backwards", "abc", {SL, SL}, "abc", 1, 3},
    {"left collapses a selection to its start", "abc", {SL, SL, L}, "abc", 1, 1},
    {"right collapses a selection to its end", "abc", {HOME, SR, SR, R}, "abc", 2, 2},
    {"shift+end from inside", "abc", {HOME, R, SEND}, "abc", 3, 1},
    {"shift+home from the end", "abc", {SHOME}, "abc", 0, 3},
    {"select all then type replaces", "abc", {ALL, Ins("x")}, "x", 1, 1},
    {"backspace removes the selection", "abcd", {HOME, R, SR, SR, BS}, "ad", 1, 1},
    {"delete removes the selection", "abcd", {HOME, R, SR, SR, DEL}, "ad", 1, 1},
    {"cut removes the selection", "abcd", {HOME, SR, SR, CUT}, "cd", 0, 0},
    {"left steps over a whole character", "a\xc3\xa9", {L}, "a\xc3\xa9", 1, 1},
    {"right steps over a whole character",
     "\xc3\xa9\xe2\x82\xac",
     {HOME, R, R},
     "\xc3\xa9\xe2\x82\xac",
     5,
     5},
    {"backspace removes a whole character", "a\xe2\x82\xac", {BS}, "a", 1, 1},
    {"delete removes a whole character", "\xe2\x82\xacx", {HOME, DEL}, "x", 0, 0},
    {"shift+left selects a whole character", "a\xc3\xa9", {SL}, "a\xc3\xa9", 1, 3},
    {"a caret set inside a character goes before it",
     "\xe2\x82\xac",
     {Caret(2)},
     "\xe2\x82\xac",
     0,
     0},
    {"a caret past the end is clamped", "ab", {Caret(99)}, "ab", 2, 2},
    {"set caret with extend selects", "abcd", {Caret(1), Caret(3, true)}, "abcd", 3, 1},
    {"invalid bytes become U+FFFD",
     "",
     {Ins("a\xff"
          "b")},
     "a\xef\xbf\xbd"
     "b",
     5,
     5},
    {"control characters are dropped",
     "",
     {Ins("a\nb\tc\x7f"
          "d\x1b")},
     "abcd",
     4,
     4},
    {"a word is selected", "hello world", {Word(2)}, "hello world", 5, 0},
    {"the second word", "hello world", {Word(8)}, "hello world", 11, 6},
    {"at the end the last word", "hello world", {Word(11)}, "hello world", 11, 6},
    {"the gap between words", "hello  world", {Word(5)}, "hello  world", 7, 5},
    {"a word with a non-ASCII letter", "na\xc3\xafve x", {Word(1)}, "na\xc3\xafve x", 6, 0},
    {"a word in empty text", "", {Word(0)}, "", 0, 0},
};

TEST(TextEditorTable, KeySequences) {
    for (const EditCase& c : kEdits) {
        SCOPED_TRACE(c.what);
        TextEditor editor;
        // Setting the text leaves the caret at its end with nothing selected, and the rows count
        // on it: a lone BS on "abc" gives "ab". Rows that work from the front therefore begin with
        // HOME.
        editor.SetText(c.start);
        for (const Op& op : c.ops)
            op(editor);
        EXPECT_EQ(editor.Text(), c.text);
        EXPECT_EQ(editor.Caret(), c.caret);
        EXPECT_EQ(editor.Anchor(), c.anchor);
    }
}

TEST(TextEditor, CutAndSelectionReturnTheSelectedBytes) {
    TextEditor editor;
    editor.SetText("x\xe2\x82\xacy");
    editor.Home(false);
    editor.Right(false);
    // The caret goes from 1 to 4 here, over the three bytes of "€", while the anchor stays at 1.
    editor.Right(true);
    EXPECT_EQ(editor.Selection(), "\xe2\x82\xac");
    EXPECT_EQ(editor.Cut(), "\xe2\x82\xac");
    EXPECT_EQ(editor.Text(), "xy");
    // With nothing selected, a cut returns an empty string and must leave the text alone. The
    // first cut removed the selection, so this second one meets that case.
    EXPECT_EQ(editor.Cut(), "");
    EXPECT_EQ(editor.Text(), "xy");
}

// Whether every character of the text is whole, valid UTF-8.
bool WholeCharacters(const std::string& text) {
    // The header has no increment because the step differs per character: i moves on by the
    // character's whole length, so it stands on a lead byte at each turn.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xe2 means 3 bytes, 0xc3 means 2. A byte from 0x80 to
        // 0xbf can only continue a character, so finding one here gives 0 and the text is
        // rejected.
        size_t n = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        // The bytes after the lead must each have the form 10xxxxxx, which the mask 0xc0 isolates.
        // The length check above keeps i + k inside the text.
        for (size_t k = 1; k < n; k++) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        }
        i += n;
    }
    return true;
}

TEST(TextEditor, AHugePasteIsCutAtACharacterBoundary) {
    std::string euros;
    for (int i = 0; i < 100000; i++)
        euros += "\xe2\x82\xac";
    // The paste is 300000 bytes of three-byte characters, so a cut at a plain byte count could
    // fall inside one. The two bytes of "ab" in front shift where the characters lie against the
    // limit.
    TextEditor editor;
    editor.SetText("ab");
    editor.Insert(euros);
    const std::string& text = editor.Text();
    EXPECT_LE(text.size(), static_cast<size_t>(TextEditor::kMaxBytes));
    // Fewer than three bytes may stay free. With three or more left, another whole "€" would have
    // fitted, and the paste would have been cut too early.
    EXPECT_GT(text.size(), static_cast<size_t>(TextEditor::kMaxBytes) - 3);
    EXPECT_EQ(text.substr(0, 2), "ab");
    EXPECT_TRUE(WholeCharacters(text));
    EXPECT_EQ(editor.Caret(), static_cast<int32>(text.size()));

    // What still fits goes in; a character that does not fit whole stays out.
    std::string before = text;
    editor.Insert("z");
    EXPECT_EQ(editor.Text(), before + "z");
    std::string full = editor.Text();
    // The premise of the next insert: one byte is free, too few for "€". It holds only while
    // kMaxBytes is one more than a multiple of three, so that "ab" and whole euros leave two bytes
    // and the "z" takes one of them. Another limit needs other filler characters.
    ASSERT_EQ(full.size(), static_cast<size_t>(TextEditor::kMaxBytes) - 1);
    editor.Insert("\xe2\x82\xac");
    EXPECT_EQ(editor.Text(), full);
    // Back to the text that ends in "€", with the caret at the end, so that the backspace takes
    // off a whole character of three bytes even at the limit.
    editor.SetText(before);
    editor.Backspace();
    EXPECT_EQ(editor.Text().size(), before.size() - 3);

    // The limit belongs to SetText as well as to Insert, and so does the rule of cutting between
    // characters.
    editor.SetText(euros);
    EXPECT_LE(editor.Text().size(), static_cast<size_t>(TextEditor::kMaxBytes));
    EXPECT_TRUE(WholeCharacters(editor.Text()));
}

// The caret walks only whole characters through mixed text, both ways.
TEST(TextEditor, CaretNeverSplitsACharacter) {
    TextEditor editor;
    // Five characters of 1, 2, 3, 4 and 1 bytes, so the only places a caret may stand are 0, 1, 3,
    // 6, 10 and 11.
    editor.SetText("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z");
    std::vector<int32> forward;
    editor.Home(false);
    // Two presses more than there are characters: the last two must stay at 11, the end of the
    // text.
    for (int i = 0; i < 7; i++) {
        editor.Right(false);
        forward.push_back(editor.Caret());
    }
    EXPECT_EQ(forward, (std::vector<int32>{1, 3, 6, 10, 11, 11, 11}));
    std::vector<int32> back;
    // One press more than there are characters, so the last one must stay at 0.
    for (int i = 0; i < 6; i++) {
        editor.Left(false);
        back.push_back(editor.Caret());
    }
    EXPECT_EQ(back, (std::vector<int32>{10, 6, 3, 1, 0, 0}));
}

// ---------------------------------------------------------------------------------------
// Controls in a running window.

// Takes every key and calls no base: Tab stays here.
class KeyEater : public BView {
public:
    // B_NAVIGABLE lets Tab reach this view, which the test needs in order to show that Tab comes
    // in but does not go out.
    KeyEater(BRect frame, const char* name) : BView(frame, name, B_FOLLOW_NONE, B_NAVIGABLE) {}
    void KeyDown(const char*, int32) override { keys++; }
    // Counted while the window handles keys, so the test reads it with the window locked.
    int keys = 0;
};

// A shown window with one of each control under test. Input goes in through Key, Mouse and Click,
// and a test calls Drain before it looks at the outcome. Helpers that touch views directly take
// the window's lock themselves, because the window handles its messages in a thread of its own.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(be_app, nullptr);
        w = new RecordingWindow(BRect(50, 50, 349, 249), "controls");
        // The NULL is the message: this control starts with none, and
        // EnterPostsOnlyAMessageThatWasGiven depends on that.
        text = new BTextControl(BRect(10, 10, 200, 30), "text", "Name", "", NULL);
        button = new BButton(BRect(10, 40, 90, 65), "button", "Push", new BMessage('push'));
        check = new BCheckBox(BRect(10, 70, 90, 90), "check", "Tick", new BMessage('tick'));
        // Lacks B_NAVIGABLE, so Tab should pass over it. It is added between the text control and
        // the button to make that visible.
        plain = new BView(BRect(100, 40, 140, 60), "plain", B_FOLLOW_NONE, B_WILL_DRAW);
        // The order in which the children are added is the order in which Tab visits them.
        // TabAndShiftTabMoveAmongNavigableViewsInOrder expects text, button, check.
        w->AddChild(text);
        w->AddChild(plain);
        w->AddChild(button);
        w->AddChild(check);
        w->Show();
        // Lets the window finish with its showing, then throws away the codes recorded so far, so
        // that a test sees only those its own input causes.
        w->Drain();
        w->TakeCodes();
    }
    void TearDown() override {
        // Quit needs the window locked. It deletes the window together with the views attached to
        // it, so the controls are not deleted here.
        w->Lock();
        w->Quit();
    }

    // Sends both modifiers with the key, so that a shortcut such as Ctrl("a") arrives as a command
    // and not as a typed letter.
    void Ctrl(const char* bytes) { w->Key(bytes, B_CONTROL_KEY | B_COMMAND_KEY); }

    std::string Text() {
        w->Lock();
        // Copied while the lock is held: the pointer leads into the control's own text, which the
        // next key the window handles may change.
        std::string result = text->Text();
        w->Unlock();
        return result;
    }
    void SetText(const char* value) {
        w->Lock();
        text->SetText(value);
        w->Unlock();
    }
    // Giving the text control itself is enough: the keys that follow reach the field inside it, as
    // the typing tests show.
    void Focus(BView* view) {
        w->Lock();
        view->MakeFocus(true);
        w->Unlock();
    }
    // The pointer is returned after the lock is released, so it serves for comparing with a known
    // view, not for calling into.
    BView* Focused() {
        w->Lock();
        BView* focus = w->CurrentFocus();
        w->Unlock();
        return focus;
    }
    // Window coordinates of the point in the field just after the first `chars` bytes of
    // its text: the field's inset plus the width of the text before it.
    BPoint FieldPoint(int32 chars) {
        w->Lock();
        BView* field = text->TextView();
        std::string before = std::string(text->Text()).substr(0, static_cast<size_t>(chars));
        // Half the height keeps the point well inside the field's row, whatever the font's size.
        BPoint local(3 + field->StringWidth(before.c_str()), field->Bounds().Height() / 2);
        // The field lies inside the text control, not directly in the window. Going through screen
        // coordinates takes in each parent's offset without adding the frames up here.
        BPoint where = w->ConvertFromScreen(field->ConvertToScreen(local));
        w->Unlock();
        return where;
    }
    // A frame is in its parent's coordinates. The result is good for the window because the
    // controls passed in are its direct children; the button gives (50, 52.5).
    BPoint Middle(BView* view) {
        w->Lock();
        BRect frame = view->Frame();
        w->Unlock();
        return BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    }
    int32 Value(BControl* control) {
        w->Lock();
        int32 value = control->Value();
        w->Unlock();
        return value;
    }

    // The window owns the four views below once they are added, so these pointers hold until
    // TearDown quits it.
    RecordingWindow* w = NULL;
    BTextControl* text = NULL;
    BButton* button = NULL;
    BCheckBox* check = NULL;
    BView* plain = NULL;
};

TEST_F(ControlsTest, TypingEditsTheFocusedField) {
    Focus(text);
    w->Key("a");
    w->Key("b");
    w->Key("\xc3\xa9");
    w->Drain();
    EXPECT_EQ(Text(), "ab\xc3\xa9");
    w->Key("\x08");
    w->Drain();
    EXPECT_EQ(Text(), "ab");
    // Key takes a string, so the one-byte arrow code needs a terminating zero after it.
    char left[] = {B_LEFT_ARROW, 0};
    w->Key(left);
    w->Key("x");
    w->Drain();
    EXPECT_EQ(Text(), "axb");
    char home[] = {B_HOME, 0};
    char end[] = {B_END, 0};
    // Home, "<", End, ">" turns "axb" into "<axb>". The End is needed because typing "<" leaves
    // the caret at 1.
    w->Key(home);
    w->Key("<");
    w->Key(end);
    w->Key(">");
    w->Drain();
    EXPECT_EQ(Text(), "<axb>");
    // Shift+Left twice from the end, then typing, replaces the two.
    w->Key(left, B_SHIFT_KEY);
    // The caret is now at 3 and the anchor at 5, so "b>" is selected and the "-" takes its place.
    w->Key(left, B_SHIFT_KEY);
    w->Key("-");
    w->Drain();
    EXPECT_EQ(Text(), "<ax-");
    Ctrl("a");
    w->Key("z");
    w->Drain();
    EXPECT_EQ(Text(), "z");
    // Control characters other than the editing keys type nothing.
    w->Key("\x1b");
    w->Key("\x05");
    w->Drain();
    EXPECT_EQ(Text(), "z");
}

TEST_F(ControlsTest, CopyAndPasteGoThroughTheClipboard) {
    SetText("hello");
    Focus(text);
    // A known text, so that a copy with nothing selected would show if it overwrote the clipboard,
    // even with an empty string.
    BPrivate::SystemClipboard::SetText("before");
    Ctrl("c"); // nothing selected: the clipboard keeps its text
    w->Drain();
    EXPECT_EQ(BPrivate::SystemClipboard::Text(), "before");
    Ctrl("a");
    Ctrl("c");
    w->Drain();
    EXPECT_EQ(BPrivate::SystemClipboard::Text(), "hello");
    EXPECT_EQ(Text(), "hello");

    // The line break must not get into the field: control characters are dropped from a paste just
    // as they are from typing.
    BPrivate::SystemClipboard::SetText(" world\n");
    char end[] = {B_END, 0};
    // Ctrl+A has left the whole text selected, and a paste would replace it. End drops the
    // selection and puts the caret after "hello".
    w->Key(end);
    Ctrl("v");
    w->Drain();
    EXPECT_EQ(Text(), "hello world");

    Ctrl("a");
    Ctrl("x");
    w->Drain();
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(BPrivate::SystemClipboard::Text(), "hello world");
}

// A paste while another program holds the clipboard: the field asks the display, which
// answers later through the side it was handed through the seam.
class PasteTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Marks the clipboard as held by another program. Without this a paste would be answered
        // from the program's own copy, and Paste would find no request.
        Desktop().DesktopTookOver();
        BPrivate::PasteRequest stale;
        // The display is shared by the tests, so its clipboard may still hold requests from an
        // earlier one. They are taken off until none is left, so that the next request is this
        // test's own.
        while (Desktop().TakePaste(&stale)) {
        }
        std::string out;
        // Empties the outgoing side too, or text copied by an earlier test would pass for
        // something this one sent.
        Desktop().TakeOutgoing(&out);
        SetText("");
        Focus(text);
    }
    static BPrivate::DisplayClipboard& Desktop() {
        return BPrivate::NullDisplay::Current()->Clipboard();
    }
    // Ctrl+V, and the paste it asked the display for.
    uint64 Paste() {
        // The request appears only when the window handles the key, hence the Drain before it is
        // taken. The check is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value. The id is what ties a later answer to this paste.
        Ctrl("v");
        w->Drain();
        BPrivate::PasteRequest request;
        EXPECT_TRUE(Desktop().TakePaste(&request)) << "the paste did not ask the display";
        return request.id;
    }
};

TEST_F(PasteTest, TheDesktopsAnswerIsInsertedOnceWhenItComes) {
    uint64 id = Paste();
    EXPECT_EQ(Text(), "") << "nothing before the answer";
    // All of it, past a NUL, which the field shows as a replacement character.
    Desktop().AnswerPaste(id, std::string("pa\0sted", 7));
    w->Drain();
    // The text was built with its length, 7, since a plain literal would end at the NUL. The three
    // bytes EF BF BD are U+FFFD, standing where the NUL was.
    EXPECT_EQ(Text(), "pa\xEF\xBF\xBDsted");
    Desktop().AnswerPaste(id, "again");
    w->Drain();
    EXPECT_EQ(Text(), "pa\xEF\xBF\xBDsted") << "a second answer to the same paste";

    std::string out;
    EXPECT_FALSE(Desktop().TakeOutgoing(&out)) << "the desktop's own text is not sent back";
    SetText("copied");
    Ctrl("a");
    Ctrl("c");
    w->Drain();
    ASSERT_TRUE(Desktop().TakeOutgoing(&out));
    EXPECT_EQ(out, "copied");
    EXPECT_FALSE(Desktop().TakeOutgoing(&out)) << "a copy goes out once";
    // The program owns the clipboard now: its own copy answers at once.
    char end[] = {B_END, 0};
    // Drops the selection left by Ctrl+A, so that the paste adds a second "copied" and does not
    // replace the first with itself.
    w->Key(end);
    Ctrl("v");
    w->Drain();
    EXPECT_EQ(Text(), "copiedcopied");
    BPrivate::PasteRequest request;
    EXPECT_FALSE(Desktop().TakePaste(&request)) << "the display was asked for the program's own";
}

TEST_F(PasteTest, AFailedPasteInsertsNothingNotTheProgramsOlderCopy) {
    // The order matters: the program copies first and the desktop takes over after it, so an older
    // text exists that a failed paste could wrongly fall back to.
    BPrivate::SystemClipboard::SetText("older");
    Desktop().DesktopTookOver();
    uint64 id = Paste();
    // The failure finishes this request, so the answer sent next under the same id must find
    // nobody waiting for it.
    Desktop().FailPaste(id);
    Desktop().AnswerPaste(id, "too late");
    w->Drain();
    EXPECT_EQ(Text(), "");
}

// An answer after the field lost the focus is dropped, even when the focus came back.
TEST_F(PasteTest, AnAnswerAfterTheFieldLostTheFocusIsDropped) {
    for (bool comesBack : {false, true}) {
        SCOPED_TRACE(comesBack ? "focus back before the answer" : "focus elsewhere");
        SetText("");
        Focus(text);
        uint64 id = Paste();
        // Losing the focus is what gives up the pending paste. Bringing the focus back in the
        // second pass must not revive it.
        Focus(button);
        if (comesBack)
            Focus(text);
        Desktop().AnswerPaste(id, "late");
        w->Drain();
        EXPECT_EQ(Text(), "");
    }
}

TEST_F(PasteTest, AnAnswerAfterTheWindowClosedReachesNoOne) {
    RecordingWindow* other = new RecordingWindow(BRect(400, 50, 600, 150), "other");
    BTextControl* field = new BTextControl(BRect(10, 10, 190, 30), "field", "", "", NULL);
    other->AddChild(field);
    other->Show();
    other->Lock();
    field->MakeFocus(true);
    other->Unlock();
    // Sent by hand because Ctrl works on the fixture's window and not on this one.
    other->Key("v", B_CONTROL_KEY | B_COMMAND_KEY);
    other->Drain();
    BPrivate::PasteRequest request;
    ASSERT_TRUE(Desktop().TakePaste(&request));
    // After this neither the window nor its field is used; only the id, already copied into the
    // request, is needed to send the answer.
    other->Close();
    Desktop().AnswerPaste(request.id, "late");
    // The answer reaches no other window either.
    w->Drain();
    EXPECT_EQ(Text(), "");
}

TEST_F(ControlsTest, SetTextCopiesAndTextFollowsEditing) {
    char buffer[] = "abc";
    SetText(buffer);
    // Changes the caller's buffer after the call. The control must hold its own copy, or "Xbc"
    // would show up below.
    buffer[0] = 'X';
    EXPECT_EQ(Text(), "abc");
    Focus(text);
    w->Key("d");
    w->Drain();
    EXPECT_EQ(Text(), "abcd");
    // NULL counts as empty text.
    SetText(NULL);
    EXPECT_EQ(Text(), "");
}

TEST_F(ControlsTest, EnterPostsOnlyAMessageThatWasGiven) {
    Focus(text);
    w->Key("a");
    w->Key("\n");
    w->Drain();
    EXPECT_TRUE(w->TakeCodes().empty());
    EXPECT_EQ(Text(), "a");

    w->Lock();
    // The control takes ownership of the message. It is replaced under the lock because the window
    // may be handling input meanwhile.
    text->SetMessage(new BMessage('entr'));
    w->Unlock();
    w->Key("\n");
    w->Drain();
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{'entr'});
}

TEST_F(ControlsTest, MousePlacesTheCaretDragsSelectAndADoubleClickTakesAWord) {
    SetText("hello world");
    w->Click(FieldPoint(2));
    w->Key("X");
    w->Drain();
    EXPECT_EQ(Text(), "heXllo world");
    EXPECT_EQ(Focused(), text->TextView());

    SetText("hello world");
    // The points are worked out from the text as it is now, before the drag starts. Offsets 1 and
    // 4 enclose "ell", so typing "_" gives "h_o world".
    BPoint from = FieldPoint(1);
    BPoint to = FieldPoint(4);
    w->Mouse(B_MOUSE_DOWN, from, B_PRIMARY_MOUSE_BUTTON);
    w->Mouse(B_MOUSE_MOVED, to, B_PRIMARY_MOUSE_BUTTON);
    w->Mouse(B_MOUSE_UP, to, 0);
    // Moving after the release selects nothing more.
    w->Mouse(B_MOUSE_MOVED, FieldPoint(10), 0);
    w->Key("_");
    w->Drain();
    EXPECT_EQ(Text(), "h_o world");

    SetText("hello world");
    // Offset 8 lies inside "world", which covers 6 to 11, so the double click must reach out to
    // both ends of the word.
    BPoint inWorld = FieldPoint(8);
    // The last argument is the click count. The second press carries 2, and that makes it a double
    // click however fast the test runs.
    w->Mouse(B_MOUSE_DOWN, inWorld, B_PRIMARY_MOUSE_BUTTON, 1);
    w->Mouse(B_MOUSE_UP, inWorld, 0, 1);
    w->Mouse(B_MOUSE_DOWN, inWorld, B_PRIMARY_MOUSE_BUTTON, 2);
    w->Mouse(B_MOUSE_UP, inWorld, 0, 2);
    w->Key("there");
    w->Drain();
    EXPECT_EQ(Text(), "hello there");
}

// The editing keys as the window delivers them, from a field whose caret is at the end of
// its text. "é" is 2 bytes (c3 a9), "€" 3 (e2 82 ac).
TEST_F(ControlsTest, EditingKeysWorkAnywhereInTheField) {
    struct Press {
        std::string bytes;
        int32 modifiers;
    };
    // A string of exactly one byte; c_str() supplies the terminating zero when the key is sent.
    const Press kLeft = {std::string(1, B_LEFT_ARROW), 0};
    const Press kRight = {std::string(1, B_RIGHT_ARROW), 0};
    const Press kUp = {std::string(1, B_UP_ARROW), 0};
    const Press kDown = {std::string(1, B_DOWN_ARROW), 0};
    const Press kHome = {std::string(1, B_HOME), 0};
    const Press kEnd = {std::string(1, B_END), 0};
    const Press kBack = {std::string(1, B_BACKSPACE), 0};
    const Press kDel = {std::string(1, B_DELETE), 0};
    const Press kShiftLeft = {std::string(1, B_LEFT_ARROW), B_SHIFT_KEY};
    const Press kShiftRight = {std::string(1, B_RIGHT_ARROW), B_SHIFT_KEY};
    const Press kShiftHome = {std::string(1, B_HOME), B_SHIFT_KEY};
    const Press kShiftEnd = {std::string(1, B_END), B_SHIFT_KEY};
    auto type = [](const char* bytes) { return Press{bytes, 0}; };
    struct Case {
        const char* what;
        const char* start;
        std::vector<Press> keys;
        const char* want;
    };
    const Case cases[] = {
        {"backspace in the middle", "abcd", {kLeft, kLeft, kBack}, "acd"},
        {"delete in the middle", "abcd", {kLeft, kLeft, kDel}, "abd"},
        {"backspace at the start", "abcd", {kHome, kBack}, "abcd"},
        {"delete at the start", "abcd", {kHome, kDel}, "bcd"},
        {"delete at the end", "abcd", {kDel}, "abcd"},
        {"backspace at the end", "abcd", {kBack}, "abc"},
        {"right from the start", "abcd", {kHome, kRight, type("x")}, "axbcd"},
        {"right at the end stays", "ab", {kRight, type("x")}, "abx"},
        {"left at the start stays", "ab", {kHome, kLeft, type("x")}, "xab"},
        {"up and down go to the ends", "ab", {kUp, type("<"), kDown, type(">")}, "<ab>"},
        {"home then end", "ab", {kHome, kEnd, type("!")}, "ab!"},
        {"typing a character of two bytes in the middle",
         "ac",
         {kLeft, type("\xc3\xa9")},
         "a\xc3\xa9"
         "c"},
        {"backspace takes a whole character",
         "a\xc3\xa9\xe2\x82\xac",
         {kLeft, kBack},
         "a\xe2\x82\xac"},
        {"delete takes a whole character",
         "a\xc3\xa9\xe2\x82\xac",
         {kHome, kRight, kRight, kDel},
         "a\xc3\xa9"},
        {"arrows step over whole characters",
         "\xe2\x82\xac\xc3\xa9",
         {kLeft, kLeft, type("x"), kRight, type("y")},
         "x\xe2\x82\xacy\xc3\xa9"},
        {"shift+right selects, typing replaces",
         "abcd",
         {kHome, kShiftRight, kShiftRight, type("x")},
         "xcd"},
        {"shift+home selects to the start, delete removes it",
         "abcd",
         {kLeft, kShiftHome, kDel},
         "d"},
        {"shift+end selects to the end, backspace removes it",
         "abcd",
         {kHome, kRight, kShiftEnd, kBack},
         "a"},
        {"shift+left over a character of three bytes",
         "a\xe2\x82\xac",
         {kShiftLeft, type("b")},
         "ab"},
    };
    // Done once for the table: SetText changes the text and not the focus, so each case goes on
    // typing into the same field.
    Focus(text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also puts the caret back at the end and drops any selection from the case before. For
        // "€é" that means two lefts go from 5 to 3 to 0, "x" lands in front, and one right steps
        // over "€" before the "y".
        SetText(c.start);
        for (const Press& press : c.keys)
            w->Key(press.bytes.c_str(), press.modifiers);
        w->Drain();
        EXPECT_EQ(Text(), c.want);
    }
}

TEST_F(ControlsTest, TheDividerPlacesTheFieldBesideTheLabel) {
    // Held over the whole block, because the layout is read and changed directly here and not
    // through the helpers.
    w->Lock();
    BRect bounds = text->Bounds();
    BView* field = text->TextView();
    // At first the field starts past the label.
    EXPECT_GT(text->Divider(), text->StringWidth("Name"));
    // Both numbers are in the text control's own coordinates, so the divider is simply the field's
    // left edge.
    EXPECT_EQ(field->Frame().left, text->Divider());
    for (float divider : {60.0f, 0.0f, 100.0f}) {
        SCOPED_TRACE(divider);
        text->SetDivider(divider);
        EXPECT_EQ(text->Divider(), divider);
        EXPECT_EQ(field->Frame().left, divider);
        EXPECT_EQ(field->Frame().right, bounds.right);
        EXPECT_EQ(field->Frame().top, bounds.top);
        EXPECT_EQ(field->Frame().bottom, bounds.bottom);
    }
    // A negative divider is taken as 0, which keeps the field inside the control.
    text->SetDivider(-5);
    EXPECT_EQ(text->Divider(), 0);
    w->Unlock();

    // Without a label the field takes the whole control.
    BTextControl bare(BRect(0, 0, 99, 19), "bare", NULL, "start", NULL);
    // This control is a local that is never added to a window, so no lock is needed. A NULL label
    // and an empty one, tried next, both leave no room for a label.
    EXPECT_EQ(bare.Divider(), 0);
    EXPECT_EQ(bare.TextView()->Frame(), bare.Bounds());
    EXPECT_STREQ(bare.Text(), "start");
    BTextControl empty(BRect(0, 0, 99, 19), "empty", "", NULL, NULL);
    EXPECT_EQ(empty.Divider(), 0);
    EXPECT_STREQ(empty.Text(), "");
}

// A click on the label focuses the field too.
TEST_F(ControlsTest, AClickOnTheLabelFocusesTheField) {
    w->Lock();
    // Two pixels in from the control's left edge lies on the label, since the field starts only
    // past the label's width.
    BPoint label(text->Frame().left + 2, text->Frame().top + 10);
    w->Unlock();
    w->Click(label);
    w->Key("q");
    w->Drain();
    EXPECT_EQ(Focused(), text->TextView());
    EXPECT_EQ(Text(), "q");
}

struct PressCase {
    const char* what;
    bool release_inside;
    bool invoked;
};

TEST_F(ControlsTest, ButtonsAndCheckBoxesActOnlyOnAReleaseInside) {
    const PressCase cases[] = {
        {"press and release inside", true, true},
        {"press inside, release outside", false, false},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Inside the window but on none of its views, so the release still reaches the window
        // while missing the control.
        BPoint outside(250, 150);

        BPoint b = Middle(button);
        w->Mouse(B_MOUSE_DOWN, b, B_PRIMARY_MOUSE_BUTTON);
        if (!c.release_inside)
            w->Mouse(B_MOUSE_MOVED, outside, B_PRIMARY_MOUSE_BUTTON);
        // The release reports no buttons held. In the second case the pointer has already moved
        // off with the button down, as in a real drag.
        w->Mouse(B_MOUSE_UP, c.release_inside ? b : outside, 0);
        w->Drain();
        EXPECT_EQ(w->TakeCodes(), c.invoked ? std::vector<uint32>{'push'} : std::vector<uint32>{});

        // Compared with the value before the click rather than with a fixed one, since the first
        // case leaves the box ticked for the second.
        int32 before = Value(check);
        BPoint k = Middle(check);
        w->Mouse(B_MOUSE_DOWN, k, B_PRIMARY_MOUSE_BUTTON);
        if (!c.release_inside)
            w->Mouse(B_MOUSE_MOVED, outside, B_PRIMARY_MOUSE_BUTTON);
        w->Mouse(B_MOUSE_UP, c.release_inside ? k : outside, 0);
        w->Drain();
        EXPECT_EQ(w->TakeCodes(), c.invoked ? std::vector<uint32>{'tick'} : std::vector<uint32>{});
        EXPECT_EQ(Value(check) != before, c.invoked);
    }
}

// A second click queued on a button that hides its window must not act again.
TEST_F(ControlsTest, AHiddenWindowTakesNoInput) {
    Focus(text);
    w->Hide();
    w->Click(Middle(button));
    w->Key("x");
    w->Drain();
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{});
    EXPECT_EQ(Text(), "");
    w->Show();
    // Just one 'push' is expected: input sent while the window was hidden is dropped, not kept for
    // the next showing.
    w->Click(Middle(button));
    w->Drain();
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{'push'});
}

// A press the window hides during ends there: at the next showing the button is not drawn
// pressed, a stray release does not click it, and its next click counts once.
TEST_F(ControlsTest, APressEndsWhenItsWindowHides) {
    BPoint b = Middle(button);
    // Reads the button's whole frame, 81 by 26 pixels with both edges included, so that any change
    // in its look makes the lists differ.
    auto look = [&] {
        std::vector<int32> pixels;
        for (int32 y = 40; y <= 65; y++) {
            for (int32 x = 10; x <= 90; x++)
                pixels.push_back(ScreenPixel(w, x, y));
        }
        return pixels;
    };
    std::vector<int32> idle = look();
    w->Mouse(B_MOUSE_DOWN, b, B_PRIMARY_MOUSE_BUTTON);
    w->Drain();
    // Without a visible difference the later comparisons with idle would prove nothing, so the
    // test stops here if there is none.
    ASSERT_NE(look(), idle) << "a pressed button looks pressed";

    // The window hides with the mouse button still down and no release sent; the hiding alone has
    // to end the press.
    w->Hide();
    w->Show();
    w->Drain();
    EXPECT_EQ(look(), idle);
    w->Mouse(B_MOUSE_MOVED, b, B_PRIMARY_MOUSE_BUTTON);
    w->Mouse(B_MOUSE_UP, b, 0);
    w->Drain();
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{});
    EXPECT_EQ(look(), idle);
    w->Click(b);
    w->Drain();
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{'push'});
}

TEST_F(ControlsTest, SpaceOnTheFocusedControlInvokesOrToggles) {
    Focus(button);
    w->Key(" ");
    w->Drain();
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{'push'});

    Focus(check);
    w->Key(" ");
    w->Drain();
    EXPECT_EQ(Value(check), B_CONTROL_ON);
    w->Key(" ");
    w->Drain();
    EXPECT_EQ(Value(check), B_CONTROL_OFF);
    // The message goes out on each toggle, for switching off as well as for switching on.
    EXPECT_EQ(w->TakeCodes(), (std::vector<uint32>{'tick', 'tick'}));

    // Other keys do nothing to either.
    w->Key("x");
    Focus(button);
    w->Key("x");
    w->Drain();
    EXPECT_EQ(Value(check), B_CONTROL_OFF);
    EXPECT_TRUE(w->TakeCodes().empty());
}

TEST_F(ControlsTest, TabAndShiftTabMoveAmongNavigableViewsInOrder) {
    BView* field = text->TextView();
    const char tab[] = {B_TAB, 0};
    // From nowhere, Tab takes the first; the field stands for its text control, and the
    // plain view, not navigable, is skipped.
    std::vector<BView*> seen;
    // Three views can take the focus, so the fourth Tab shows the wrap from the last back to the
    // first.
    for (int i = 0; i < 4; i++) {
        w->Key(tab);
        w->Drain();
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<BView*>{field, button, check, field}));

    seen.clear();
    // Starts from the field, the first in order, so the very first Shift+Tab has to wrap round to
    // the check box.
    for (int i = 0; i < 3; i++) {
        w->Key(tab, B_SHIFT_KEY);
        w->Drain();
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (std::vector<BView*>{check, button, field}));

    // Tab in the field moves on and types nothing.
    w->Key(tab);
    w->Drain();
    EXPECT_EQ(Focused(), button);
    EXPECT_EQ(Text(), "");
}

TEST_F(ControlsTest, AViewThatTakesEveryKeyKeepsTab) {
    KeyEater* eater = new KeyEater(BRect(150, 70, 190, 90), "eater");
    w->Lock();
    // Added after the others, which makes it the last in the Tab order, right behind the check
    // box.
    w->AddChild(eater);
    w->Unlock();
    Focus(eater);
    const char tab[] = {B_TAB, 0};
    w->Key(tab);
    w->Key(tab, B_SHIFT_KEY);
    w->Drain();
    EXPECT_EQ(Focused(), eater);
    w->Lock();
    // Both Tab and Shift+Tab must arrive as ordinary keys. The count rules out that they were lost
    // on the way, which would leave the focus unchanged too.
    EXPECT_EQ(eater->keys, 2);
    w->Unlock();

    // From the check box, which calls the base, Tab reaches the eater, the last.
    Focus(check);
    w->Key(tab);
    w->Drain();
    EXPECT_EQ(Focused(), eater);
}

} // namespace
