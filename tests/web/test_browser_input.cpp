// The translation of the page's raw input into the kit's messages: what a press gives (the
// character KeyboardEvent.key carries, the special keys, shortcuts with Ctrl or left Alt
// on any layout), releases, the mouse, and the window events.
#include "display/web/BrowserInput.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::BrowserEvent;
using BPrivate::BrowserInputState;
using BPrivate::BrowserMessage;
using BPrivate::translate_browser_event;

namespace {

// An arbitrary id that Key puts into its events; the tests compare it with the window of the
// resulting messages, so a translation that lost the target would show.
const uint32 kWindow = 3;
// These five are the page's modifier bits and go into events. Expected results use the kit's B_
// masks instead, so the two sets must not be mixed in a table row.
const uint32 kShift = BPrivate::kBrowserShift;
const uint32 kCtrl = BPrivate::kBrowserControl;
const uint32 kAlt = BPrivate::kBrowserAlt;
const uint32 kAltGraph = BPrivate::kBrowserAltGraph;
const uint32 kCaps = BPrivate::kBrowserCapsLock;

// With the defaults this is a first press with no modifiers. Up goes through here too, so a press
// and its release are filled in the same way.
BrowserEvent Key(const std::string& key, const std::string& code, uint32 modifiers = 0,
                 BrowserEvent::Kind kind = BrowserEvent::kKeyDown, bool repeat = false) {
    BrowserEvent event;
    event.kind = kind;
    event.window = kWindow;
    event.key = key;
    event.code = code;
    event.modifiers = modifiers;
    event.repeat = repeat;
    return event;
}

BrowserEvent Up(const std::string& key, const std::string& code, uint32 modifiers = 0) {
    return Key(key, code, modifiers, BrowserEvent::kKeyUp);
}

// A message without the field reads as an empty string, so a comparison with real bytes fails
// instead of dereferencing NULL. The text is copied into the returned string, since the found
// pointer belongs to the message.
std::string Bytes(const BrowserMessage& message) {
    const char* bytes = NULL;
    return message.message.FindString("bytes", &bytes) == B_OK ? bytes : "";
}

// The fallback of -1 keeps a missing field apart from a mask of 0, which is a valid result for a
// press without modifiers.
int32 Modifiers(const BrowserMessage& message) {
    return message.message.GetInt32("modifiers", -1);
}

// One row of the press table: the event goes in, and bytes and modifiers are what must come out.
struct PressCase {
    const char* what;
    BrowserEvent event;
    // Empty: the press gives no message.
    std::string bytes;
    // The kit's mask expected in the message, not the page's bits, which are already inside event.
    // It is not compared when bytes is empty, as there is then no message to read it from.
    uint32 modifiers;
};

// Runs each row through a new state, so the result depends on that one event alone. This is also
// why the expected masks name the left Shift, Ctrl and Alt: no modifier key was seen going down
// that could say otherwise.
TEST(BrowserInputTest, EachPressGivesWhatItTypesOrItsCode) {
    const uint32 command = B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
    // Ctrl sets the command bit as well, so it makes shortcuts as Alt does, but the side bit is
    // that of Control. Ctrl+Q therefore expects these three bits and no B_LEFT_COMMAND_KEY.
    const uint32 control = B_CONTROL_KEY | B_COMMAND_KEY | B_LEFT_CONTROL_KEY;
    const uint32 shift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
    // AltGr counts as the right Option key and brings no command bit of its own. In the row where
    // it arrives together with Ctrl and Alt, the Control and command bits stay, yet the key still
    // types "@".
    const uint32 option = B_OPTION_KEY | B_RIGHT_OPTION_KEY;
    // Non-ASCII text is spelled as UTF-8 bytes. Without a shortcut the key's own text wins, so
    // Digit2 gives the two bytes C3 A9. With Ctrl, the Cyrillic letter D0 B9 at KeyQ has no Latin
    // text to offer, and the code supplies "q".
    const std::vector<PressCase> cases = {
        {"a letter", Key("a", "KeyA"), "a", 0},
        {"a capital", Key("A", "KeyA", kShift), "A", shift},
        {"a German umlaut", Key("\xc3\xa4", "Quote"), "\xc3\xa4", 0},
        {"a French digit-row letter", Key("\xc3\xa9", "Digit2"), "\xc3\xa9", 0},
        {"AltGr types a character", Key("\xe2\x82\xac", "KeyE", kAltGraph), "\xe2\x82\xac", option},
        {"AltGr reported as Ctrl+Alt types too", Key("@", "KeyQ", kCtrl | kAlt | kAltGraph), "@",
         option | B_CONTROL_KEY | B_COMMAND_KEY | B_LEFT_CONTROL_KEY},
        {"a character beyond the BMP", Key("\xf0\x9f\x98\x80", ""), "\xf0\x9f\x98\x80", 0},
        {"invalid UTF-8 becomes U+FFFD", Key("\xff", "KeyZ"), "\xef\xbf\xbd", 0},
        {"Alt+letter is a shortcut", Key("n", "KeyN", kAlt), "n", command},
        {"Alt+Shift+letter keeps the capital", Key("N", "KeyN", kAlt | kShift), "N",
         command | shift},
        {"Caps Lock capitalises a shortcut", Key("Q", "KeyQ", kCtrl | kCaps), "Q",
         control | B_CAPS_LOCK},
        {"Ctrl+letter is a shortcut", Key("q", "KeyQ", kCtrl), "q", control},
        {"a non-Latin layout's shortcut takes the key's US letter", Key("\xd0\xb9", "KeyQ", kCtrl),
         "q", control},
        {"Alt's dead-key character falls back to the key's letter", Key("Dead", "KeyN", kAlt), "n",
         command},
        {"Ctrl on a key with no letter gives nothing", Key("Unidentified", "", kCtrl), "", 0},
        {"Backspace", Key("Backspace", "Backspace"), "\x08", 0},
        {"Tab", Key("Tab", "Tab"), "\x09", 0},
        {"Shift+Tab", Key("Tab", "Tab", kShift), "\x09", shift},
        {"Enter", Key("Enter", "Enter"), "\x0a", 0},
        {"the keypad's Enter", Key("Enter", "NumpadEnter"), "\x0a", 0},
        {"Escape", Key("Escape", "Escape"), "\x1b", 0},
        {"left", Key("ArrowLeft", "ArrowLeft"), "\x1c", 0},
        {"right", Key("ArrowRight", "ArrowRight"), "\x1d", 0},
        {"up", Key("ArrowUp", "ArrowUp"), "\x1e", 0},
        {"down", Key("ArrowDown", "ArrowDown"), "\x1f", 0},
        {"space", Key(" ", "Space"), " ", 0},
        {"Ctrl+space stays a space", Key(" ", "Space", kCtrl), " ", control},
        {"Delete", Key("Delete", "Delete"), "\x7f", 0},
        {"Home", Key("Home", "Home"), "\x01", 0},
        {"End", Key("End", "End"), "\x04", 0},
        {"Page Up", Key("PageUp", "PageUp"), "\x0b", 0},
        {"Page Down", Key("PageDown", "PageDown"), "\x0c", 0},
        {"F5", Key("F5", "F5"), "\x10", 0},
        {"F24", Key("F24", "F24"), "\x10", 0},
        {"a dead key", Key("Dead", "BracketLeft"), "", 0},
        {"Shift alone", Key("Shift", "ShiftLeft", kShift), "", 0},
        {"an input method's key", Key("Process", "KeyA"), "", 0},
        {"a key the browser cannot name", Key("Unidentified", ""), "", 0},
        {"a named key the kit has no code for", Key("Insert", "Insert"), "", 0},
    };
    for (const PressCase& c : cases) {
        // Declared inside the loop so that keys held in one row cannot change the sides or bytes
        // of the next.
        BrowserInputState state;
        std::vector<BrowserMessage> out = translate_browser_event(c.event, state);
        // The row expects silence, and the continue matters: the checks below index out[0], which
        // does not exist here.
        if (c.bytes.empty()) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        // An ASSERT rather than an EXPECT, because reading out[0] from an empty vector would be
        // undefined. It ends the whole test, so the rows after a failing one are not run.
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_EQ(out[0].window, kWindow) << c.what;
        EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_KEY_DOWN)) << c.what;
        EXPECT_EQ(Bytes(out[0]), c.bytes) << c.what;
        EXPECT_EQ(Modifiers(out[0]), static_cast<int32>(c.modifiers)) << c.what;
    }
}

// Every special key's code and every key's place (the USB usage, the number the desktop's
// SDL gives as its scancode), on the press and on its release; the function keys are told
// apart by their places alone.
TEST(BrowserInputTest, EachKeyGivesItsCodeAndItsPlaceOnPressAndRelease) {
    // Holds the key's strings instead of a finished event, since the loop builds both a press and
    // a release from them.
    struct Case {
        const char* key;
        const char* code;
        uint32 modifiers;
        const char* bytes;
        // Zero is a real expectation: the last row has no code and must still carry a "key" of 0,
        // as a missing field would read as -1.
        int32 place;
        uint32 mask;
    };
    const uint32 shift = B_SHIFT_KEY | B_LEFT_SHIFT_KEY;
    // The rows pick the ends of the numbered runs: letters go from 4 to 29, digits from 30 for "1"
    // to 39 for "0". The function keys have a gap, with F12 at 69 but F13 at 104. Rows that share
    // bytes, such as Enter at 40 and the keypad's at 88, show that the place comes from the code
    // and not from the text.
    const Case cases[] = {
        {"Backspace", "Backspace", 0, "\x08", 42, 0},
        {"Tab", "Tab", 0, "\x09", 43, 0},
        {"Enter", "Enter", 0, "\x0a", 40, 0},
        {"Enter", "NumpadEnter", BPrivate::kBrowserNumLock, "\x0a", 88, B_NUM_LOCK},
        {"Escape", "Escape", 0, "\x1b", 41, 0},
        {"ArrowLeft", "ArrowLeft", 0, "\x1c", 80, 0},
        {"ArrowRight", "ArrowRight", 0, "\x1d", 79, 0},
        {"ArrowUp", "ArrowUp", 0, "\x1e", 82, 0},
        {"ArrowDown", "ArrowDown", kShift, "\x1f", 81, shift},
        {" ", "Space", 0, " ", 44, 0},
        {"Delete", "Delete", 0, "\x7f", 76, 0},
        {"Home", "Home", 0, "\x01", 74, 0},
        {"End", "End", 0, "\x04", 77, 0},
        {"PageUp", "PageUp", 0, "\x0b", 75, 0},
        {"PageDown", "PageDown", 0, "\x0c", 78, 0},
        {"F1", "F1", 0, "\x10", 58, 0},
        {"F12", "F12", 0, "\x10", 69, 0},
        {"F13", "F13", 0, "\x10", 104, 0},
        {"F24", "F24", 0, "\x10", 115, 0},
        {"a", "KeyA", 0, "a", 4, 0},
        {"Z", "KeyZ", kCaps, "Z", 29, B_CAPS_LOCK},
        {"1", "Digit1", 0, "1", 30, 0},
        {"0", "Digit0", 0, "0", 39, 0},
        {"1", "Numpad1", BPrivate::kBrowserNumLock, "1", 89, B_NUM_LOCK},
        {"0", "Numpad0", BPrivate::kBrowserNumLock, "0", 98, B_NUM_LOCK},
        {"/", "NumpadDivide", 0, "/", 84, 0},
        {"-", "Minus", 0, "-", 45, 0},
        {"/", "Slash", 0, "/", 56, 0},
        {"<", "IntlBackslash", 0, "<", 100, 0},
        {"\xc3\xa4", "Quote", 0, "\xc3\xa4", 52, 0},
        {"\xf0\x9f\x98\x80", "", 0, "\xf0\x9f\x98\x80", 0, 0},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message. The code is included because the key alone is
        // ambiguous: "1", "/" and "Enter" occur twice each.
        SCOPED_TRACE(std::string(c.key) + " at " + c.code);
        // Shared by the press and the release of a row: a character's release gets its bytes from
        // what the press left here.
        BrowserInputState state;
        std::vector<BrowserMessage> out =
            translate_browser_event(Key(c.key, c.code, c.modifiers), state);
        std::vector<BrowserMessage> up =
            translate_browser_event(Up(c.key, c.code, c.modifiers), state);
        // The press's messages stay in front, so index 0 must be the key down and index 1 the key
        // up, matching the order of whats.
        out.insert(out.end(), up.begin(), up.end());
        ASSERT_EQ(out.size(), 2u);
        const uint32 whats[] = {B_KEY_DOWN, B_KEY_UP};
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(out[i].window, kWindow);
            EXPECT_EQ(out[i].message.what, whats[i]);
            EXPECT_EQ(Bytes(out[i]), c.bytes);
            EXPECT_EQ(out[i].message.GetInt32("key", -1), c.place);
            // True when the string is a single byte, as the terminator then sits at index 1. The
            // umlaut, C3 A4, has a second byte and skips the raw_char check. No row has empty
            // bytes, so the index stays inside the string.
            if (c.bytes[1] == 0) {
                EXPECT_EQ(out[i].message.GetInt32("raw_char", -1), static_cast<uint8>(c.bytes[0]));
            }
            EXPECT_EQ(Modifiers(out[i]), static_cast<int32>(c.mask));
        }
    }
}

// The state remembers what a held key typed and finds it again by the key's code. The release of
// "A" at KeyA yields "a" although its own text differs from that of the press.
TEST(BrowserInputTest, ReleasesCarryTheBytesOfTheirPress) {
    BrowserInputState state;
    translate_browser_event(Key("a", "KeyA"), state);
    translate_browser_event(Key("Shift", "ShiftLeft", kShift), state);
    // Shift came down while the key was held: its release still says what it typed.
    std::vector<BrowserMessage> out = translate_browser_event(Up("A", "KeyA", kShift), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_KEY_UP));
    EXPECT_EQ(Bytes(out[0]), "a");

    // Alt is let go before the letter here, so the release arrives without modifiers and must
    // still find the shortcut's press.
    translate_browser_event(Key("n", "KeyN", kAlt), state);
    out = translate_browser_event(Up("n", "KeyN"), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0]), "n");

    // A special key released without its press seen still gives its code.
    out = translate_browser_event(Up("Escape", "Escape"), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0]), "\x1b");
    // A character key released without its press seen gives nothing.
    EXPECT_TRUE(translate_browser_event(Up("b", "KeyB"), state).empty());
}

// The mark follows the event's own repeat flag, not the state: the second "j" comes with no
// release in between and is still unmarked, because its flag is false.
TEST(BrowserInputTest, RepeatsAreMarked) {
    BrowserInputState state;
    std::vector<BrowserMessage> out =
        translate_browser_event(Key("j", "KeyJ", 0, BrowserEvent::kKeyDown, true), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.GetInt32("be:key_repeat", 0), 1);
    out = translate_browser_event(Key("j", "KeyJ"), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.GetInt32("be:key_repeat", 0), 0);
}

// One state runs through the whole test, so the order of events is part of it: the right Shift is
// never released, and the right Alt is released before the last press.
TEST(BrowserInputTest, SidesOfModifiersFollowTheKeysHeld) {
    BrowserInputState state;
    translate_browser_event(Key("Shift", "ShiftRight", kShift), state);
    std::vector<BrowserMessage> out = translate_browser_event(Key("A", "KeyA", kShift), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Modifiers(out[0]), static_cast<int32>(B_SHIFT_KEY | B_RIGHT_SHIFT_KEY));

    // The right Alt is the option key, so it types rather than making a shortcut.
    translate_browser_event(Key("Alt", "AltRight", kAlt), state);
    // This event has the same kAlt bit as the "q" press further down. What differs is the state,
    // which knows at this point that AltRight is held.
    out = translate_browser_event(Key("e", "KeyE", kAlt), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0]), "e");
    // Masks off everything but the two bits in question, so the side bits and the Shift still
    // recorded as held do not matter.
    EXPECT_EQ(Modifiers(out[0]) & (B_OPTION_KEY | B_COMMAND_KEY), B_OPTION_KEY);
    // Called for its effect on the state: without it the next Alt press would still count as
    // Option.
    translate_browser_event(Up("Alt", "AltRight"), state);

    // Once released, an Alt the page did not see go down is the left one: a shortcut.
    out = translate_browser_event(Key("q", "KeyQ", kAlt), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Modifiers(out[0]) & (B_OPTION_KEY | B_COMMAND_KEY), B_COMMAND_KEY);
}

TEST(BrowserInputTest, FocusChangesForgetHeldKeys) {
    // Gaining and losing the focus must both clear the state, since a key let go while another
    // window had the focus sends its release elsewhere.
    for (BrowserEvent::Kind kind : {BrowserEvent::kFocus, BrowserEvent::kBlur}) {
        BrowserInputState state;
        translate_browser_event(Key("Shift", "ShiftRight", kShift), state);
        translate_browser_event(Key("a", "KeyA"), state);
        BrowserEvent focus;
        focus.kind = kind;
        focus.window = kWindow;
        std::vector<BrowserMessage> out = translate_browser_event(focus, state);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].window, kWindow);
        EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_WINDOW_ACTIVATED));
        // The fallback is the opposite of the expected value, true for a blur and false for a
        // focus, so a missing "active" field fails in both rounds.
        EXPECT_EQ(out[0].message.GetBool("active", kind != BrowserEvent::kFocus),
                  kind == BrowserEvent::kFocus);
        // The "a" went down before the focus change. Its release now counts as one without a press
        // and gives nothing.
        EXPECT_TRUE(translate_browser_event(Up("a", "KeyA"), state).empty());
        out = translate_browser_event(Key("B", "KeyB", kShift), state);
        ASSERT_EQ(out.size(), 1u);
        // The right Shift is forgotten as well, so the page's Shift bit falls back to the left
        // side.
        EXPECT_EQ(Modifiers(out[0]), static_cast<int32>(B_SHIFT_KEY | B_LEFT_SHIFT_KEY));
    }
}

TEST(BrowserInputTest, MouseAndWindowEvents) {
    BrowserInputState state;
    BrowserEvent down;
    down.kind = BrowserEvent::kMouseDown;
    down.window = kWindow;
    // A point left of the window's edge must come through as it is, not clamped to 0.
    down.x = -1;
    down.y = 440;
    // The page's bits, of which 1 and 2 have a counterpart in the expected mask. The 8 must be
    // dropped without disturbing the others.
    down.buttons = 1 | 2 | 8;
    down.clicks = 2;
    down.modifiers = kShift;
    std::vector<BrowserMessage> out = translate_browser_event(down, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_MOUSE_DOWN));
    BPoint where;
    ASSERT_EQ(out[0].message.FindPoint("where", &where), B_OK);
    EXPECT_EQ(where, BPoint(-1, 440));
    // The browser's back button is none of the kit's.
    EXPECT_EQ(out[0].message.GetInt32("buttons", 0),
              static_cast<int32>(B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON));
    EXPECT_EQ(out[0].message.GetInt32("clicks", 0), 2);
    // Mouse messages take their modifiers by the same rule as keys: no Shift press was seen, so it
    // is the left one.
    EXPECT_EQ(Modifiers(out[0]), static_cast<int32>(B_SHIFT_KEY | B_LEFT_SHIFT_KEY));

    BrowserEvent up = down;
    up.kind = BrowserEvent::kMouseUp;
    // The field holds the buttons still down after the event, so releasing the last one leaves 0.
    // The check below falls back to -1 to make sure that the 0 was really sent.
    up.buttons = 0;
    out = translate_browser_event(up, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_MOUSE_UP));
    EXPECT_EQ(out[0].message.GetInt32("buttons", -1), 0);

    BrowserEvent wheel;
    wheel.kind = BrowserEvent::kWheel;
    wheel.window = kWindow;
    wheel.deltaY = 2;
    out = translate_browser_event(wheel, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_MOUSE_WHEEL_CHANGED));
    float delta = 0;
    ASSERT_EQ(out[0].message.FindFloat("be:wheel_delta_y", &delta), B_OK);
    // The delta passes through unscaled and with its sign kept. An exact comparison works because
    // 2 has an exact float value.
    EXPECT_EQ(delta, 2.0f);

    BrowserEvent close;
    close.kind = BrowserEvent::kClose;
    close.window = kWindow;
    out = translate_browser_event(close, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].window, kWindow);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_QUIT_REQUESTED));

    // A kind that yields no message, so callers must be ready for an empty vector and not read its
    // first element unchecked.
    BrowserEvent moved;
    moved.kind = BrowserEvent::kMoved;
    EXPECT_TRUE(translate_browser_event(moved, state).empty());
}

} // namespace
