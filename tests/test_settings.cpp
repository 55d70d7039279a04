// The key box and the settings window: what they show, how the highlight moves, the trip
// of the roster in and out, and the modal feel.
#include <Application.h>
#include <Button.h>
#include <CheckBox.h>
#include <InterfaceDefs.h>
#include <StringView.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include "Game.h"
#include "GameWindow.h"
#include "NewSetWindow.h"
#include "app/AppCore.h"
#include "interface/WindowCore.h"

#include <gtest/gtest.h>

#include "support/GlyphInk.h"
#include "support/KitTest.h"
#include "support/RecordingWindow.h"
#include "support/Screen.h"
#include "support/TextFit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

::testing::Environment* const sEnvironment =
    ::testing::AddGlobalTestEnvironment(new AppEnvironment("application/x-vnd.test-settings"));

using SettingsWindow = Recording<NewSetWindow>;
using RecordingGameWindow = Recording<GameWindow>;

// The screen's pixels of a rectangle of a window's content, row by row.
std::vector<int32> Region(BWindow* window, BRect frame) {
    // Both edges count as inside, as in any BRect, so a box 30 wide and 20 high gives 31 columns
    // by 21 rows, 651 pixels. Two regions compare equal only if their sizes agree as well as their
    // colours.
    std::vector<int32> pixels;
    for (int32 y = static_cast<int32>(frame.top); y <= static_cast<int32>(frame.bottom); y++) {
        for (int32 x = static_cast<int32>(frame.left); x <= static_cast<int32>(frame.right); x++)
            pixels.push_back(ScreenPixel(window, x, y));
    }
    return pixels;
}

bool AllBlack(BWindow* window, BRect frame) {
    // This is how the tests recognise a highlighted key box: the whole frame is filled with exact
    // black, so a single smoothed or white pixel means the box is not highlighted. An empty
    // rectangle would count as black too.
    for (int32 pixel : Region(window, frame)) {
        if (pixel != kBlack)
            return false;
    }
    return true;
}

// Text is smoothed: its core is dark, not exactly black.
// Clearly darker than the white around it: the thin stems of small text are grey.
bool Dark(int32 pixel) {
    // A negative value is not a colour and is never dark. After that each of the three low bytes
    // must be below 0xa0 on its own, so a saturated colour with one bright channel does not count
    // as text.
    return pixel >= 0 && (pixel & 0xff) < 0xa0 && ((pixel >> 8) & 0xff) < 0xa0 &&
           ((pixel >> 16) & 0xff) < 0xa0;
}

// A key box that shows a key: a black frame on white, with dark text around x 15.
::testing::AssertionResult ShowsAKey(BWindow* window, BRect frame) {
    // Coordinates are relative to the box's left top corner, so the checks below read the same
    // wherever the box sits in its window.
    auto at = [&](int32 x, int32 y) {
        return ScreenPixel(window, static_cast<int32>(frame.left) + x,
                           static_cast<int32>(frame.top) + y);
    };
    // IntegerWidth is right minus left, not a count of pixels: for a box from 10 to 40 it is 30,
    // which is also the index of the last column. The loops therefore run up to and including it.
    int32 right = frame.IntegerWidth(), bottom = frame.IntegerHeight();
    for (int32 x = 0; x <= right; x++) {
        if (at(x, 0) != kBlack || at(x, bottom) != kBlack)
            return ::testing::AssertionFailure() << "frame open at column " << x;
    }
    for (int32 y = 0; y <= bottom; y++) {
        if (at(0, y) != kBlack || at(right, y) != kBlack)
            return ::testing::AssertionFailure() << "frame open at row " << y;
    }
    // Two opposite corners, two pixels in from the edge, are enough to tell a framed box from a
    // filled one. They lie clear of the frame on the outside and of the centred text on the
    // inside.
    if (at(2, 2) != kWhite || at(right - 2, bottom - 2) != kWhite)
        return ::testing::AssertionFailure() << "not white inside";
    // The search covers 15 columns around x 15 and the rows down to just below the baseline. One
    // dark pixel is enough: which key is shown is settled by comparing with ExpectedInside, not
    // here.
    int text = 0;
    for (int32 y = 2; y <= 16; y++) {
        for (int32 x = 8; x <= 22; x++)
            text += Dark(at(x, y));
    }
    if (text == 0)
        return ::testing::AssertionFailure() << "no text near x 15";
    return ::testing::AssertionSuccess();
}

// Draws a name the way a key box lays its text out: on white, baseline 15, centred on 15.
class NameView : public BView {
public:
    NameView(BRect frame, const char* text)
        : BView(frame, "name", B_FOLLOW_NONE, B_WILL_DRAW), fText(text) {}
    void Draw(BRect) override {
        // The white ground has to be laid before the text, because smoothed glyph edges blend with
        // what lies under them. On another ground the grey edge pixels would differ from the key
        // box's and the comparison would fail.
        SetHighColor(255, 255, 255);
        FillRect(Bounds());
        SetHighColor(0, 0, 0);
        // Half the text's width is taken off the centre: a name 20 wide starts at x 5 and ends at
        // x 25.
        DrawString(fText.c_str(), BPoint(15 - StringWidth(fText.c_str()) / 2, 15));
    }

private:
    // A copy, so the view can redraw after the caller's string is gone.
    std::string fText;
};

// The inside of a 30 by 20 box (the frame left out) as the name draws it.
const BRect kInside(1, 1, 29, 19);

// The reference picture comes from the same kit and font as the box under test, so no glyph shapes
// are stored in the tests. The view sits at the window's origin, which is why kInside needs no
// offset here. Drain comes before the pixels are read, so that the drawing is done, and the pixels
// are read before Close takes the window off the screen.
std::vector<int32> ExpectedInside(const std::string& name) {
    RecordingWindow* window = new RecordingWindow;
    window->AddChild(new NameView(BRect(0, 0, 30, 20), name.c_str()));
    window->Show();
    window->Drain();
    std::vector<int32> pixels = Region(window, kInside);
    window->Close();
    return pixels;
}

// Moves kInside to the box's own place: for a box at (10, 10) it reads from (11, 11) to (39, 29).
// The result has the same size and order as ExpectedInside, so the two can be compared directly.
std::vector<int32> Inside(BWindow* window, BRect frame) {
    return Region(window, kInside.OffsetByCopy(frame.LeftTop()));
}

// ---------------------------------------------------------------------------------------
// The key box alone.

const BRect kBoxFrame(10, 10, 40, 30);

// One key box in a shown window, without the settings window around it. Input goes through the
// window as mouse and key events, while state is read under the window's lock because the window
// handles its messages on a thread of its own.
class KeyBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A window needs a running application object, so without one the set-up stops here
        // instead of crashing in the constructor.
        ASSERT_NE(be_app, nullptr);
        w = new RecordingWindow;
        box = new ClickKeySet(kBoxFrame, "box");
        // Something navigable, so that a Tab the box let through would go somewhere.
        w->AddChild(new BButton(BRect(100, 10, 180, 40), "other", "Other", NULL));
        w->AddChild(box);
        w->Show();
        w->Drain();
    }
    void TearDown() override { w->Close(); }

    // The centre of kBoxFrame in window coordinates: halfway from 10 to 40 across and from 10 to
    // 30 down.
    BPoint BoxPoint() { return BPoint(25, 20); }
    void Press() { w->Mouse(B_MOUSE_DOWN, BoxPoint(), B_PRIMARY_MOUSE_BUTTON); }
    void Release() { w->Mouse(B_MOUSE_UP, BoxPoint(), 0); }
    // Calls the box's method directly instead of moving the focus by input. The lock is needed
    // because the call comes from the test's thread.
    void LoseFocus() {
        w->Lock();
        box->LoseFocus();
        w->Unlock();
    }
    char Store() {
        w->Lock();
        char store = box->store;
        w->Unlock();
        return store;
    }
    BView* Focused() {
        w->Lock();
        BView* focus = w->CurrentFocus();
        w->Unlock();
        return focus;
    }

    RecordingWindow* w = NULL;
    ClickKeySet* box = NULL;
};

TEST_F(KeyBoxTest, ANewBoxShowsATildeCentredInABlackFrameOnWhite) {
    EXPECT_EQ(Store(), '~');
    EXPECT_TRUE(ShowsAKey(w, kBoxFrame));
    EXPECT_EQ(Inside(w, kBoxFrame), ExpectedInside("~"));
    w->Lock();
    // Exactly this one flag: without B_NAVIGABLE, keyboard navigation does not stop at the box,
    // and a click is what gives it the focus.
    EXPECT_EQ(box->Flags(), B_WILL_DRAW);
    EXPECT_EQ(box->ResizingMode(), static_cast<uint32>(B_FOLLOW_NONE));
    w->Unlock();
}

enum Event { kMouseDown, kKeyDown, kLoseFocus };

// One row of the state table: the state the box starts in, the one event it gets, and what must
// hold afterwards. The store starts as '~', so a '~' afterwards means that the event stored
// nothing.
struct StateCase {
    const char* what;
    bool highlighted;
    Event event;
    bool highlightedAfter;
    char storeAfter;
    int clicks; // 'clck' messages the event posts
};

TEST_F(KeyBoxTest, StatesAndEvents) {
    const StateCase cases[] = {
        {"not highlighted, mouse down", false, kMouseDown, true, '~', 1},
        {"not highlighted, key down", false, kKeyDown, false, '~', 0},
        {"not highlighted, lose focus", false, kLoseFocus, false, '~', 0},
        {"highlighted, mouse down", true, kMouseDown, true, '~', 1},
        {"highlighted, key down", true, kKeyDown, false, 'a', 0},
        {"highlighted, lose focus", true, kLoseFocus, false, '~', 0},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework sets the fixture up once per test, not once per row. Closing the window
        // and building another gives each row a box that still holds '~', and the framework's own
        // TearDown closes the last one.
        TearDown();
        SetUp();
        // The highlighted state is reached by a real click, and checked before the event so that a
        // row cannot pass from the wrong starting state.
        if (c.highlighted) {
            Press();
            Release();
            w->Drain();
            ASSERT_TRUE(AllBlack(w, kBoxFrame));
        }
        // Drops the codes recorded so far. Without this the click that highlighted the box would
        // be counted too, and the row "highlighted, mouse down" would see two 'clck' messages
        // instead of one.
        w->TakeCodes();
        switch (c.event) {
        case kMouseDown:
            Press();
            Release();
            break;
        case kKeyDown:
            w->Key("a");
            break;
        case kLoseFocus:
            LoseFocus();
            break;
        }
        w->Drain();
        EXPECT_EQ(AllBlack(w, kBoxFrame), c.highlightedAfter);
        // Not being all black is a weak check, since a half drawn box would pass it. A box that
        // lost its highlight must also be back to a full frame, white inside and text.
        if (!c.highlightedAfter) {
            EXPECT_TRUE(ShowsAKey(w, kBoxFrame));
        }
        EXPECT_EQ(Store(), c.storeAfter);
        EXPECT_EQ(w->Count('clck'), c.clicks);
        if (c.clicks > 0) {
            EXPECT_EQ(Focused(), box);
        }
    }
}

TEST_F(KeyBoxTest, TheClickMessageNamesTheBox) {
    Press();
    // The second press comes without a release and on a box that is already highlighted. It must
    // post a message of its own and leave the box black, not toggle it.
    Press();
    w->Drain();
    EXPECT_EQ(w->Count('clck'), 2);
    // The pointer in the message is how a receiver tells one box from another. It starts as NULL,
    // so a failed lookup cannot match the box by accident.
    void* whose = NULL;
    EXPECT_EQ(w->Last('clck').FindPointer("whose", &whose), B_OK);
    EXPECT_EQ(whose, static_cast<void*>(box));
    EXPECT_TRUE(AllBlack(w, kBoxFrame));
}

TEST_F(KeyBoxTest, OnlyTheFirstKeyAfterAClickIsStoredAndTheBoxKeepsTheFocus) {
    Press();
    w->Key("a");
    // The first key ended the highlight, so this one finds the box unhighlighted and must change
    // neither the store nor the picture, although the box still has the focus.
    w->Key("b");
    w->Drain();
    EXPECT_EQ(Store(), 'a');
    EXPECT_EQ(Focused(), box);
    EXPECT_EQ(Inside(w, kBoxFrame), ExpectedInside("a"));
}

// The bytes are what the key event carries, the store is the single byte the box keeps, and the
// last string is what must be drawn for it. For control characters and the space the drawn name
// differs from the byte.
struct NameCase {
    std::string bytes;
    char store;
    std::string shown;
};

TEST_F(KeyBoxTest, EveryKeyIsShownByItsName) {
    const NameCase cases[] = {
        {"\x08", 8, "<-"},
        {"\x09", 9, "[TAB]"},
        {"\x0a", 10, "[ENT]"},
        {"\x1b", 27, "[ESC]"},
        {"\x1c", 28, "LEFT"},
        {"\x1d", 29, "RIGHT"},
        {"\x1e", 30, "UP"},
        {"\x1f", 31, "DOWN"},
        {" ", 32, "[SPC]"},
        {"j", 'j', "j"},
        {"4", '4', "4"},
        {"~", '~', "~"},
        {"W", 'W', "W"},
        // Only the first byte of a character of several.
        {"\xc3\xa9", static_cast<char>(0xc3), "\xc3"},
        {"\xe2\x82\xac", static_cast<char>(0xe2), "\xe2"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.shown);
        // Drawn before the click, so that the reference window has come and gone before the box is
        // highlighted and waits for its key.
        std::vector<int32> expected = ExpectedInside(c.shown);
        // The same box serves all the rows, so each pass must click again: the key of the pass
        // before ended the highlight, and an unhighlighted box would ignore the next one.
        Press();
        Release();
        w->Drain();
        ASSERT_TRUE(AllBlack(w, kBoxFrame));
        w->Key(c.bytes.c_str());
        w->Drain();
        EXPECT_EQ(Store(), c.store);
        // Tab too is taken as a key, not as navigation.
        EXPECT_EQ(Focused(), box);
        EXPECT_FALSE(AllBlack(w, kBoxFrame));
        EXPECT_EQ(Inside(w, kBoxFrame), expected);
        // The first byte of a longer character is not valid text alone and need not leave dark
        // ink, so for those rows the comparison with the reference has to do. The cast matters:
        // where char is signed, 0xc3 would be negative and pass as below 0x80.
        if (static_cast<unsigned char>(c.store) < 0x80) {
            EXPECT_TRUE(ShowsAKey(w, kBoxFrame));
        }
    }
}

// ---------------------------------------------------------------------------------------
// The settings window.

struct Roster {
    std::string name;
    bool human;
    // In the order of kColumns: left, right, mine, jump. The four bytes have no terminating zero,
    // so a comparison as a string must give the length.
    char keys[4];
};

// The roster is a global that all these tests share and that the settings window writes on Done.
// The copy holds its own strings and keys, so it stays as it was whatever happens to Game
// afterwards.
std::vector<Roster> SaveRoster() {
    std::vector<Roster> saved;
    for (const player& p : Game.person)
        saved.push_back({p.name.String(), p.human, {p.LTKey, p.RTKey, p.MNKey, p.JPKey}});
    return saved;
}

// Entries go back by index, so the list must not be longer than Game.person; one made by
// SaveRoster has exactly its length.
void RestoreRoster(const std::vector<Roster>& saved) {
    for (size_t i = 0; i < saved.size(); i++) {
        player& p = Game.person[i];
        p.name = saved[i].name.c_str();
        p.human = saved[i].human;
        p.LTKey = saved[i].keys[0];
        p.RTKey = saved[i].keys[1];
        p.MNKey = saved[i].keys[2];
        p.JPKey = saved[i].keys[3];
    }
}

// The trailing space belongs to the view's name: the row number is added straight after it, so
// column 0 of row 2 is "Left 2".
const char* const kColumns[4] = {"Left ", "Right ", "Mine ", "Jump "};
// The columns are 40 apart and a box is 30 wide, which leaves a gap of 10 between neighbours.
const float kColumnLeft[4] = {250, 290, 330, 370};

// Rows are 30 apart and 20 high. Row 2, column 3 gives (370, 110) to (400, 130), with its centre
// at (385, 120).
BRect BoxFrame(int row, int column) {
    return BRect(kColumnLeft[column], 50 + 30 * row, kColumnLeft[column] + 30, 70 + 30 * row);
}
BPoint Centre(BRect r) {
    return BPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Each test gets a new settings window, still hidden, and the roster as it was before. The roster
// is saved before the window is made and put back after it is closed, so changes made by a test do
// not reach the next one.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(be_app, nullptr);
        fSaved = SaveRoster();
        w = new SettingsWindow;
    }
    void TearDown() override {
        w->Close();
        RestoreRoster(fSaved);
    }

    // Import both fills the views from the roster and shows the window. Drain then waits until
    // this is handled and drawn, so a test may read pixels straight after Open.
    void Open() {
        w->Import();
        w->Drain();
    }
    // A missing view, or one of another class, is recorded as a failure but NULL is still
    // returned, and most callers use the result at once. Hold the window's lock while calling this
    // and while using the view.
    template <typename T> T* Find(const std::string& name) {
        T* view = dynamic_cast<T*>(w->FindView(name.c_str()));
        EXPECT_NE(view, nullptr) << name;
        return view;
    }
    BTextControl* Field(int row) { return Find<BTextControl>("Player " + std::to_string(row)); }
    BCheckBox* Human(int row) { return Find<BCheckBox>("Human " + std::to_string(row)); }
    ClickKeySet* Box(int row, int column) {
        return Find<ClickKeySet>(kColumns[column] + std::to_string(row));
    }
    // Judges by the screen, not by the boxes' fields, so it also catches a box whose state changed
    // without a redraw. Pairs come row by row and then by column, which fixes the order of a list
    // with several.
    std::vector<std::pair<int, int>> HighlightedBoxes() {
        std::vector<std::pair<int, int>> result;
        for (int row = 0; row < 4; row++) {
            for (int column = 0; column < 4; column++) {
                if (AllBlack(w, BoxFrame(row, column)))
                    result.emplace_back(row, column);
            }
        }
        return result;
    }
    // Takes the lock itself and gives it back, so WaitFor can call it again and again while the
    // window's thread works on between the calls.
    bool Hidden() {
        w->Lock();
        bool hidden = w->IsHidden();
        w->Unlock();
        return hidden;
    }

    SettingsWindow* w = NULL;

private:
    std::vector<Roster> fSaved;
};

struct ChildCase {
    std::string name;
    BRect frame;
    enum { kHeading, kField, kCheck, kKeyBox, kButton } kind;
    std::string text;
};

TEST_F(SettingsTest, TheWindowAndItsChildrenInOrder) {
    EXPECT_EQ(w->Frame(), BRect(100, 100, 510, 320));
    EXPECT_STREQ(w->Title(), "Varnok! Settings");
    EXPECT_EQ(w->Look(), B_TITLED_WINDOW_LOOK);
    EXPECT_EQ(w->Feel(), B_MODAL_APP_WINDOW_FEEL);
    EXPECT_EQ(w->Flags(), 0x63u);
    // Building the window does not show it; that is left to Import.
    EXPECT_TRUE(w->IsHidden());

    std::vector<ChildCase> expected = {
        {"Name title", BRect(110, 20, 200, 40), ChildCase::kHeading, "Name"},
        {"Human title", BRect(205, 20, 245, 40), ChildCase::kHeading, "Human"},
        {"Left title", BRect(250, 20, 280, 40), ChildCase::kHeading, "Left"},
        {"Right title", BRect(290, 20, 320, 40), ChildCase::kHeading, "Right"},
        {"Mine title", BRect(330, 20, 360, 40), ChildCase::kHeading, "Mine"},
        {"Jump title", BRect(370, 20, 400, 40), ChildCase::kHeading, "Jump"},
    };
    // Six headings come first, then six views for each of the four rows and the button last, 31
    // children in all. The order is part of the check, as children are fetched by index.
    for (int n = 0; n < 4; n++) {
        float top = 50 + 30 * n, bottom = 70 + 30 * n;
        std::string row = std::to_string(n);
        expected.push_back(
            {"Player " + row, BRect(10, top, 200, bottom), ChildCase::kField, "Player " + row});
        expected.push_back({"Human " + row, BRect(210, top, 230, bottom), ChildCase::kCheck, ""});
        for (int column = 0; column < 4; column++)
            expected.push_back(
                {kColumns[column] + row, BoxFrame(n, column), ChildCase::kKeyBox, ""});
    }
    expected.push_back({"Done Button", BRect(150, 180, 250, 210), ChildCase::kButton, "Done"});

    // This has to stop the test on a mismatch, since the loop asks for a child at each expected
    // index and would otherwise go on with views that do not exist.
    ASSERT_EQ(w->CountChildren(), static_cast<int32>(expected.size()));
    const uint32 follow = B_FOLLOW_LEFT | B_FOLLOW_TOP;
    for (size_t i = 0; i < expected.size(); i++) {
        const ChildCase& c = expected[i];
        SCOPED_TRACE(c.name);
        BView* child = w->ChildAt(static_cast<int32>(i));
        EXPECT_STREQ(child->Name(), c.name.c_str());
        EXPECT_EQ(child->Frame(), c.frame);
        switch (c.kind) {
        case ChildCase::kHeading: {
            BStringView* heading = dynamic_cast<BStringView*>(child);
            ASSERT_NE(heading, nullptr);
            EXPECT_STREQ(heading->Text(), c.text.c_str());
            EXPECT_EQ(child->Flags(), B_WILL_DRAW);
            EXPECT_EQ(child->ResizingMode(), follow);
            break;
        }
        case ChildCase::kField: {
            BTextControl* field = dynamic_cast<BTextControl*>(child);
            ASSERT_NE(field, nullptr);
            EXPECT_STREQ(field->Label(), c.text.c_str());
            EXPECT_STREQ(field->Text(), "");
            EXPECT_EQ(field->Message(), nullptr);
            EXPECT_EQ(child->Flags(), B_WILL_DRAW | B_NAVIGABLE);
            EXPECT_EQ(child->ResizingMode(), follow);
            break;
        }
        case ChildCase::kCheck: {
            BCheckBox* check = dynamic_cast<BCheckBox*>(child);
            ASSERT_NE(check, nullptr);
            // A check box without a label may answer NULL or an empty string, and both are
            // accepted.
            EXPECT_TRUE(check->Label() == NULL || check->Label()[0] == 0);
            EXPECT_EQ(check->Message(), nullptr);
            EXPECT_EQ(check->Value(), 0);
            EXPECT_EQ(child->Flags(), B_WILL_DRAW | B_NAVIGABLE);
            break;
        }
        case ChildCase::kKeyBox: {
            ClickKeySet* box = dynamic_cast<ClickKeySet*>(child);
            ASSERT_NE(box, nullptr);
            // Before the first Import the boxes still hold their initial '~', not the roster's
            // keys.
            EXPECT_EQ(box->store, '~');
            EXPECT_EQ(child->Flags(), B_WILL_DRAW);
            break;
        }
        case ChildCase::kButton: {
            BButton* button = dynamic_cast<BButton*>(child);
            ASSERT_NE(button, nullptr);
            EXPECT_STREQ(button->Label(), "Done");
            ASSERT_NE(button->Message(), nullptr);
            EXPECT_EQ(button->Message()->what, static_cast<uint32>('done'));
            EXPECT_EQ(child->Flags(), B_WILL_DRAW | B_NAVIGABLE);
            break;
        }
        }
    }
}

// Player 2's Jump key, g, shows its every row: ink on each row the glyph inks around the
// baseline on row 15, the last row of its descender included (without it g reads as q).
TEST_F(SettingsTest, AKeyNameShowsItsDescenderWhole) {
    GlyphInk ink = GlyphInkOf('g', static_cast<int32>(be_plain_font->Size()), false);
    // Makes sure the font's g really goes below the baseline row; otherwise the checks below would
    // prove nothing about descenders.
    ASSERT_GT(ink.below, 1);
    Open();
    BRect box = BoxFrame(2, 3);
    // Looks at one row between the side borders, 29 pixels wide. Any pixel that is not pure white
    // counts as ink, so faint smoothing counts too.
    auto inked = [&](int32 y) {
        std::vector<int32> row =
            Region(w, BRect(box.left + 1, box.top + y, box.right - 1, box.top + y));
        return std::count(row.begin(), row.end(), kWhite) < static_cast<long>(row.size());
    };
    // With 8 rows above the baseline row and 3 from it downwards, rows 7 to 17 must have ink,
    // while rows 6 and 18 must be blank. The blank rows show that the glyph is neither shifted nor
    // smeared.
    for (int32 y = 15 - ink.above; y < 15 + ink.below; y++)
        EXPECT_TRUE(inked(y)) << "row " << y;
    EXPECT_FALSE(inked(15 + ink.below)) << "row " << 15 + ink.below;
    EXPECT_FALSE(inked(14 - ink.above)) << "row " << 14 - ink.above;
}

TEST_F(SettingsTest, TheFirstOpeningShowsTheDefaultRoster) {
    const char* names[4] = {"Tolbraith", "Vexhal", "Dremik", "Quornelby"};
    // One string per player, one character per column, with the fifth byte for the terminating
    // zero. Player 2's "vnbg" means v for left, n for right, b for mine and g for jump.
    const char keys[4][5] = {"jlki", "adsw", "vnbg", "4658"};
    // Sixteen reference pictures, made before the settings window opens and stored row by row: row
    // 2, column 3 is at index 2 * 4 + 3 = 11.
    std::vector<std::vector<int32>> expected;
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++)
            expected.push_back(ExpectedInside(std::string(1, keys[row][column])));
    }
    Open();
    EXPECT_FALSE(Hidden());
    w->Lock();
    for (int row = 0; row < 4; row++) {
        EXPECT_STREQ(Field(row)->Text(), names[row]);
        EXPECT_EQ(Human(row)->Value(), row == 0 ? 1 : 0);
        for (int column = 0; column < 4; column++)
            EXPECT_EQ(Box(row, column)->store, keys[row][column]);
    }
    w->Unlock();
    for (int row = 0; row < 4; row++) {
        for (int column = 0; column < 4; column++) {
            SCOPED_TRACE(kColumns[column] + std::to_string(row));
            EXPECT_TRUE(ShowsAKey(w, BoxFrame(row, column)));
            EXPECT_EQ(Inside(w, BoxFrame(row, column)), expected[row * 4 + column]);
        }
    }
    // The tick shows on player 0's box alone.
    auto human = [&](int row) { return Region(w, BRect(210, 50 + 30 * row, 230, 70 + 30 * row)); };
    // No picture of a tick is needed: the three boxes without one must look the same, and player
    // 0's must differ from them.
    EXPECT_NE(human(0), human(1));
    EXPECT_EQ(human(1), human(2));
    EXPECT_EQ(human(1), human(3));
}

TEST_F(SettingsTest, AClickLeavesOnlyTheClickedBoxHighlighted) {
    Open();
    EXPECT_TRUE(HighlightedBoxes().empty());
    // The list moves between rows, moves within a row, and comes back to a box used before, so the
    // old highlight has to be cleared in each of these cases.
    const std::pair<int, int> clicks[] = {{0, 0}, {2, 3}, {2, 1}, {3, 2}, {0, 0}, {1, 3}};
    for (auto click : clicks) {
        SCOPED_TRACE(std::to_string(click.first) + "," + std::to_string(click.second));
        w->Click(Centre(BoxFrame(click.first, click.second)));
        w->Drain();
        EXPECT_EQ(HighlightedBoxes(), (std::vector<std::pair<int, int>>{click}));
    }
    // A key goes to the highlighted box and clears it.
    w->Key("z");
    w->Drain();
    EXPECT_TRUE(HighlightedBoxes().empty());
    w->Lock();
    // The key reached row 1, column 3, the last box clicked, and not one of those highlighted
    // earlier.
    EXPECT_EQ(Box(1, 3)->store, 'z');
    w->Unlock();
}

TEST_F(SettingsTest, AHighlightSurvivesTheFocusMovingToANameField) {
    Open();
    w->Click(Centre(BoxFrame(1, 1)));
    w->Lock();
    BPoint field = Centre(Field(2)->Frame());
    w->Unlock();
    // The centre of the field is at x 105; 60 further right, at 165, the click lands in the text
    // part and not on the label.
    w->Click(BPoint(field.x + 60, field.y));
    w->Key("q");
    w->Drain();
    EXPECT_EQ(HighlightedBoxes(), (std::vector<std::pair<int, int>>{{1, 1}}));
    w->Lock();
    // The q went to the name field that has the focus, so the box keeps the roster's key although
    // it is still drawn highlighted.
    EXPECT_EQ(Box(1, 1)->store, Game.person[1].RTKey);
    EXPECT_EQ(std::string(Field(2)->Text()), std::string(Game.person[2].name.String()) + "q");
    w->Unlock();
}

TEST_F(SettingsTest, DoneCopiesEveryRowBackAndHides) {
    Open();
    // Edits reach the roster only with Done.
    w->Lock();
    Field(0)->SetText("Zed");
    Field(3)->SetText("");
    Human(0)->SetValue(0);
    Human(2)->SetValue(1);
    w->Unlock();
    // The third kind of edit: the byte 28, the left arrow, is given to player 3's Mine box, whose
    // default key is '5'.
    w->Click(Centre(BoxFrame(3, 2)));
    w->Key("\x1c");
    w->Drain();
    Roster before = SaveRoster()[0];
    EXPECT_EQ(before.name, std::string(Game.person[0].name.String()));
    EXPECT_NE(std::string(Game.person[0].name.String()), "Zed");
    EXPECT_EQ(Game.person[3].MNKey, '5');

    w->PostMessage('done');
    // The message is handled on the window's own thread, so the test has to wait for the effect
    // before it reads the roster.
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
    w->Drain();
    EXPECT_STREQ(Game.person[0].name.String(), "Zed");
    EXPECT_STREQ(Game.person[3].name.String(), "");
    EXPECT_FALSE(Game.person[0].human);
    EXPECT_TRUE(Game.person[2].human);
    EXPECT_EQ(Game.person[3].MNKey, 28);
    EXPECT_EQ(Game.person[0].LTKey, 'j');

    // The roster holds copies: editing the field later leaves it alone.
    w->Lock();
    // This compares the two addresses, not the texts, which are equal at this point. The roster
    // must not point into the field's buffer, or the next edit would change the player's name.
    EXPECT_NE(Game.person[0].name.String(), Field(0)->Text());
    Field(0)->SetText("Later");
    w->Unlock();
    EXPECT_STREQ(Game.person[0].name.String(), "Zed");
}

TEST_F(SettingsTest, OpeningAndDoneWithoutChangesKeepsTheRoster) {
    std::vector<Roster> before = SaveRoster();
    Open();
    w->Lock();
    BPoint done = Centre(w->FindView("Done Button")->Frame());
    w->Unlock();
    // Goes through the button itself, where other tests post 'done' directly, so the button's link
    // to the window is covered as well.
    w->Click(done);
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
    std::vector<Roster> after = SaveRoster();
    for (size_t i = 0; i < before.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].human, before[i].human);
        EXPECT_EQ(std::string(after[i].keys, 4), std::string(before[i].keys, 4));
    }
}

TEST_F(SettingsTest, AHighlightedBoxGivesItsOldKeyAndStaysHighlighted) {
    Open();
    w->Click(Centre(BoxFrame(0, 1)));
    w->Drain();
    w->PostMessage('done');
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
    // Highlighting alone does not touch the store: player 0's Right key is still the default 'l'.
    EXPECT_EQ(Game.person[0].RTKey, 'l');
    Open();
    EXPECT_EQ(HighlightedBoxes(), (std::vector<std::pair<int, int>>{{0, 1}}));
    // No new click comes first. The box kept its highlight while the window was hidden, so it
    // takes the next key after the reopening.
    w->Key("m");
    w->Drain();
    w->PostMessage('done');
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
    EXPECT_EQ(Game.person[0].RTKey, 'm');
}

TEST_F(SettingsTest, EveryOpeningFillsAfreshFromTheRoster) {
    Open();
    w->Lock();
    Field(1)->SetText("Typed");
    Human(1)->SetValue(1);
    w->Unlock();
    // Done has now written "Typed" to the roster, and the window's views hold it too. The roster
    // is then changed behind the window's back, so the next opening passes only if it reads the
    // roster again.
    w->PostMessage('done');
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));

    Game.person[1].name = "Fresh";
    Game.person[1].human = false;
    Game.person[2].JPKey = 'x';
    std::vector<int32> x = ExpectedInside("x");
    Open();
    w->Lock();
    EXPECT_STREQ(Field(1)->Text(), "Fresh");
    EXPECT_EQ(Human(1)->Value(), 0);
    EXPECT_EQ(Box(2, 3)->store, 'x');
    w->Unlock();
    EXPECT_EQ(Inside(w, BoxFrame(2, 3)), x);
}

// Every heading and label, and every name a key box can show, fits its frame in the kit's
// font: nothing is cut at an edge or drawn over by its neighbour.
TEST_F(SettingsTest, EveryHeadingLabelAndKeyNameFitsItsFrame) {
    // Measures the views against their frames without showing the window, so the whole check can
    // run under a single lock.
    w->Lock();
    // Misfits are collected and compared with an empty list at the end, so one failing run names
    // them all.
    std::vector<std::string> misfits;
    for (int32 i = 0; i < w->CountChildren(); i++) {
        std::vector<std::string> inner = TextOutsideFrames(w->ChildAt(i));
        misfits.insert(misfits.end(), inner.begin(), inner.end());
    }
    // A key box centres its key's name on x = 15 with its baseline on row 15, clear of its
    // border at 0 and 30 across, 0 and 20 down.
    ClickKeySet* box = Box(0, 0);
    BRect inside = box->Bounds().InsetByCopy(1, 1);
    const char* const names[] = {"<-",   "[TAB]", "[ENT]", "[ESC]", "LEFT", "RIGHT", "UP",
                                 "DOWN", "[SPC]", "W",     "@",     "~",    "m",     "g"};
    // Text centred on x 15 may reach 14 to either side before it touches the border, from 1 to 29,
    // which is where the limit of 28 comes from.
    for (const char* name : names)
        Fit(misfits, box, name, 2 * (15 - 1), inside.top, inside.bottom, 15);
    w->Unlock();
    EXPECT_EQ(misfits, std::vector<std::string>());
}

// A second "New Set" before Done refills the window while it is shown: the boxes show the
// roster's keys at once, and one Done still closes it; then it opens again.
TEST_F(SettingsTest, AnOpeningWhileShownRedrawsTheKeysAndOneDoneHides) {
    Open();
    Game.person[2].JPKey = 'x';
    std::vector<int32> x = ExpectedInside("x");
    Open();
    EXPECT_EQ(Inside(w, BoxFrame(2, 3)), x);

    w->PostMessage('done');
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
    // BWindow counts nested calls of Show and Hide. If the second opening had added a Show of its
    // own, one Done would not hide the window, and an extra Hide would keep the next opening from
    // showing it.
    w->Drain();
    EXPECT_TRUE(Hidden());
    Open();
    EXPECT_FALSE(Hidden());
}

// A double click on Done whose second click is queued before the first is handled: the
// button posts 'done' twice. The window hides once, and the next New Set shows it filled.
TEST_F(SettingsTest, ADoubleClickOnDoneHidesOnceAndTheNextOpeningShows) {
    Open();
    // Holding the lock keeps the window's thread from handling anything, so all four mouse
    // messages are waiting before the first 'done' can be posted.
    w->Lock();
    BPoint done = Centre(w->FindView("Done Button")->Frame());
    uint32 id = w->_Core()->DisplayId();
    // Both clicks come through the window stack, as the display hands them over, while the
    // window is busy.
    for (int32 clicks = 1; clicks <= 2; clicks++) {
        for (uint32 what : {B_MOUSE_DOWN, B_MOUSE_UP}) {
            BMessage message(what);
            message.AddPoint("where", done);
            message.AddInt32("buttons", what == B_MOUSE_DOWN ? B_PRIMARY_MOUSE_BUTTON : 0);
            message.AddInt32("clicks", clicks);
            BPrivate::AppCore::Current()->Deliver(id, message);
        }
    }
    w->Unlock();
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
    w->Drain();
    // Both clicks did reach the button, so the window really handled a second 'done' while it was
    // hidden.
    EXPECT_EQ(w->Count('done'), 2);
    EXPECT_TRUE(Hidden());

    Game.person[1].name = "Again";
    Game.person[2].JPKey = 'x';
    std::vector<int32> x = ExpectedInside("x");
    Open();
    // A second Hide would have to be matched by a second Show, and this one opening would then
    // leave the window hidden.
    EXPECT_FALSE(Hidden());
    w->Lock();
    EXPECT_STREQ(Field(1)->Text(), "Again");
    EXPECT_EQ(Box(2, 3)->store, 'x');
    w->Unlock();
    EXPECT_EQ(Inside(w, BoxFrame(2, 3)), x);
    // And one Done closes it again.
    w->PostMessage('done');
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
}

// While the settings are up, the other windows of the application take no input.
TEST_F(SettingsTest, OtherWindowsTakeNoInputWhileItIsShown) {
    RecordingGameWindow* game = new RecordingGameWindow(BRect(20, 30, 620, 470));
    game->swallow = 'nwgm'; // a game would start pulsing
    RecordingWindow* other = new RecordingWindow;
    other->AddChild(new BButton(BRect(10, 10, 90, 40), "b", "B", new BMessage('push')));
    game->Show();
    other->Show();
    game->Drain();
    other->Drain();
    // Forgets what the two windows received while they were being shown, so the counts below cover
    // just the input sent by this test.
    game->TakeCodes();
    other->TakeCodes();

    const BPoint menuTitle(20, 9);
    const int32 ctrl = B_CONTROL_KEY | B_COMMAND_KEY;
    // An open menu is recognised by the window having a menu tracker; the pointer is read under
    // the lock because the window's thread changes it.
    auto menuOpen = [&] {
        game->Lock();
        bool open = game->_Core()->menuTracker != NULL;
        game->Unlock();
        return open;
    };

    Open();
    game->Key("n", ctrl);
    game->Click(menuTitle);
    other->Click(BPoint(50, 25));
    // Both windows must have worked through their queues before the counts are read, or a message
    // that slipped through could still be on its way and the zeros would mean nothing.
    game->Drain();
    other->Drain();
    EXPECT_EQ(game->Count('nwgm'), 0);
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(other->Count('push'), 0);

    w->PostMessage('done');
    ASSERT_TRUE(WaitFor([&] { return Hidden(); }));
    // The same key and click again, now that the settings are hidden. They show that the zeros
    // above came from the modal window and not from a wrong key or a missed button. A count of
    // exactly one also shows that the blocked input was dropped, not kept for later.
    game->Key("n", ctrl);
    other->Click(BPoint(50, 25));
    game->Drain();
    other->Drain();
    EXPECT_EQ(game->Count('nwgm'), 1);
    EXPECT_EQ(other->Count('push'), 1);
    game->Click(menuTitle);
    game->Drain();
    EXPECT_TRUE(menuOpen());
    // Escape closes the menu, so the game window is not closed with a menu still being tracked.
    game->Key("\x1b");
    game->Drain();
    EXPECT_FALSE(menuOpen());

    other->Close();
    game->Close();
}

} // namespace
