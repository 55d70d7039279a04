// The Windows display's pure parts: real Win32 message sequences on the us, de and fr layouts
// into the kit's key messages, the mouse and window messages, the window styles each kind of
// kit window gets, and UTF-16 text both ways.
#include "display/win32/Utf16.h"
#include "display/win32/Win32Input.h"
#include "display/win32/WindowStyle.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using BPrivate::HeldModifiers;
using BPrivate::Win32Event;
using BPrivate::Win32InputState;
using BPrivate::Win32Message;

namespace {

// Any number but 0 will do. The end of the session is expected to answer with window 0, and that
// can be told from an answer to this window only while the two differ.
const uint32 kWindow = 7;

// What held modifiers a step has: s shift, c left Ctrl, a left Alt, g AltGr (which Windows
// reports as left Ctrl with right Alt).
HeldModifiers Held(const char* keys) {
    HeldModifiers held;
    // Letters may be combined in any order, and one that is not listed is passed over without an
    // error, so a typing slip in a table row shows up only as a wrong modifier.
    for (const char* k = keys; *k != 0; k++) {
        held.leftShift |= *k == 's';
        // AltGr sets this field as well as its own. The translator gets the left Ctrl that Windows
        // reports and has to tell from altGr that no shortcut is meant.
        held.leftControl |= *k == 'c' || *k == 'g';
        held.leftAlt |= *k == 'a';
        held.altGr |= *k == 'g';
    }
    return held;
}

// A key message as Windows sends it: the scan code in bits 16-23, extended keys in bit 24,
// Alt in bit 29, a repeat in bit 30, a release in bits 30 and 31.
Win32Event Key(uint32 message, uint64 vk, uint32 scan, const char* held = "", bool repeat = false,
               bool extended = false) {
    Win32Event event;
    event.window = kWindow;
    event.message = message;
    event.wParam = vk;
    // The low word is the repeat count, 1 here. The release of A (scan 0x1e) comes out as
    // 0xC01E0001. Working in 64 bits keeps bit 31 an ordinary bit instead of the sign.
    int64 lParam = 1 | (static_cast<int64>(scan) << 16);
    if (extended)
        lParam |= 1LL << 24;
    // The Alt bit follows from the kind of message, not from the letters in held, so a step with
    // Alt down has to name both a system message and "a".
    if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP || message == WM_SYSCHAR)
        lParam |= 1LL << 29;
    if (repeat || message == WM_KEYUP || message == WM_SYSKEYUP)
        lParam |= 1LL << 30;
    if (message == WM_KEYUP || message == WM_SYSKEYUP)
        lParam |= 1LL << 31;
    event.lParam = lParam;
    // Nothing here remembers earlier presses. A sequence has to repeat "c" on each event during
    // which Ctrl is down, not just on the press of Ctrl itself.
    event.held = Held(held);
    return event;
}

// For a character message wParam is a UTF-16 unit, where a key press has the virtual key. The scan
// code should be that of the press before it, or 0 for text that came from no key. The repeat bit
// is not set here, so a repeated character can be known only by its WM_KEYDOWN.
Win32Event Char(char16_t unit, uint32 scan, const char* held = "", uint32 message = WM_CHAR) {
    return Key(message, unit, scan, held);
}

struct Expected {
    uint32 what;
    std::string bytes;
    // Compared with a lookup that gives -1 when the field is missing, so 0 means that the message
    // has to say 0 and not merely leave the key out.
    int32 key;
    // Modifier bits that must be set, and bits that must not.
    uint32 set;
    // A bit in neither mask is not checked. Rows with 0 in both say nothing about modifiers.
    uint32 clear;
    // The default lets the rows leave the field out. Filling such a struct from a braced list
    // needs C++14 or later.
    bool repeat = false;
};

struct Sequence {
    const char* name;
    std::vector<Win32Event> events;
    std::vector<Expected> expected;
};

// Both Ctrl and Alt are expected to give this bit. What separates them is B_CONTROL_KEY: Ctrl+N
// must have it and Alt+Q must not.
const uint32 kCommand = B_COMMAND_KEY;
// AltGr is expected to give this one, without the command bit.
const uint32 kOption = B_OPTION_KEY;

// The rows also fix what gives no message: presses of Shift, Ctrl and Alt, a dead key's press and
// its release. An ordinary letter is reported once its character arrives, as only that tells what
// the layout typed. A shortcut takes its letter from the virtual key, since the character after it
// is a control code: Ctrl+N brings 0x0e, yet "n" is expected.
std::vector<Sequence> Sequences() {
    // Joined to the scan code of an extended key, so the left arrow's 0x4b is expected as 0xe04b.
    const int32 kExtended = 0xe000;
    return {
        {"us: a types a, its release brings the same",
         {Key(WM_KEYDOWN, 'A', 0x1e), Char('a', 0x1e), Key(WM_KEYUP, 'A', 0x1e)},
         {{B_KEY_DOWN, "a", 0x1e, 0, kCommand}, {B_KEY_UP, "a", 0x1e, 0, kCommand}}},
        {"us: Shift+a types A",
         {Key(WM_KEYDOWN, VK_SHIFT, 0x2a, "s"), Key(WM_KEYDOWN, 'A', 0x1e, "s"),
          Char('A', 0x1e, "s")},
         {{B_KEY_DOWN, "A", 0x1e, B_SHIFT_KEY, kCommand}}},
        {"us: Ctrl+N is the shortcut n, the control character after it dropped",
         {Key(WM_KEYDOWN, VK_CONTROL, 0x1d, "c"), Key(WM_KEYDOWN, 'N', 0x31, "c"),
          Char(0x0e, 0x31, "c")},
         {{B_KEY_DOWN, "n", 0x31, kCommand | B_CONTROL_KEY, 0}}},
        {"us: Alt+Q comes as system keys and is the shortcut q",
         {Key(WM_SYSKEYDOWN, VK_MENU, 0x38, "a"), Key(WM_SYSKEYDOWN, 'Q', 0x10, "a"),
          Char('q', 0x10, "a", WM_SYSCHAR), Key(WM_SYSKEYUP, 'Q', 0x10, "a")},
         {{B_KEY_DOWN, "q", 0x10, kCommand, B_CONTROL_KEY}, {B_KEY_UP, "q", 0x10, kCommand, 0}}},
        {"us: Enter is the kit's enter once, not again as its character",
         {Key(WM_KEYDOWN, VK_RETURN, 0x1c), Char('\r', 0x1c)},
         {{B_KEY_DOWN, "\n", 0x1c, 0, 0}}},
        {"us: the left arrow, an extended key without a character",
         {Key(WM_KEYDOWN, VK_LEFT, 0x4b, "", false, true)},
         {{B_KEY_DOWN, std::string(1, B_LEFT_ARROW), 0x4b | kExtended, 0, 0}}},
        {"us: space is the kit's space once",
         {Key(WM_KEYDOWN, VK_SPACE, 0x39), Char(' ', 0x39)},
         {{B_KEY_DOWN, " ", 0x39, 0, 0}}},
        {"de: a dead circumflex and space type the circumflex, once",
         {Key(WM_KEYDOWN, VK_OEM_5, 0x29), Char('^', 0x29, "", WM_DEADCHAR),
          Key(WM_KEYDOWN, VK_SPACE, 0x39), Char('^', 0x39), Key(WM_KEYUP, VK_SPACE, 0x39)},
         {{B_KEY_DOWN, "^", 0x39, 0, 0}, {B_KEY_UP, "^", 0x39, 0, 0}}},
        {"us: Ctrl+Space is the kit's space at once",
         {Key(WM_KEYDOWN, VK_CONTROL, 0x1d, "c"), Key(WM_KEYDOWN, VK_SPACE, 0x39, "c"),
          Char(' ', 0x39, "c")},
         {{B_KEY_DOWN, " ", 0x39, kCommand, 0}}},
        {"us: F5 is a function key",
         {Key(WM_KEYDOWN, VK_F5, 0x3f)},
         {{B_KEY_DOWN, std::string(1, B_FUNCTION_KEY), 0x3f, 0, 0}}},
        {"us: an input method's surrogate pair is one character without a key",
         {Char(0xd83d, 0), Char(0xde00, 0)},
         {{B_KEY_DOWN, "\xf0\x9f\x98\x80", 0, 0, 0}}},
        {"de: the key at the US Y types z",
         {Key(WM_KEYDOWN, 'Z', 0x15), Char('z', 0x15)},
         {{B_KEY_DOWN, "z", 0x15, 0, 0}}},
        {"de: Ctrl with the key at the US Y is the shortcut z",
         {Key(WM_KEYDOWN, VK_CONTROL, 0x1d, "c"), Key(WM_KEYDOWN, 'Z', 0x15, "c"),
          Char(0x1a, 0x15, "c")},
         {{B_KEY_DOWN, "z", 0x15, kCommand, 0}}},
        {"de: Shift+7 types a slash",
         {Key(WM_KEYDOWN, VK_SHIFT, 0x2a, "s"), Key(WM_KEYDOWN, '7', 0x08, "s"),
          Char('/', 0x08, "s")},
         {{B_KEY_DOWN, "/", 0x08, B_SHIFT_KEY, 0}}},
        {"de: AltGr+Q types @, no shortcut for the left Ctrl Windows adds",
         {Key(WM_KEYDOWN, VK_CONTROL, 0x1d, "g"), Key(WM_KEYDOWN, VK_MENU, 0x38, "g", false, true),
          Key(WM_KEYDOWN, 'Q', 0x10, "g"), Char('@', 0x10, "g")},
         {{B_KEY_DOWN, "@", 0x10, kOption, kCommand | B_CONTROL_KEY}}},
        {"de: the key right of L types a umlaut",
         {Key(WM_KEYDOWN, VK_OEM_7, 0x28), Char(0xe4, 0x28), Key(WM_KEYUP, VK_OEM_7, 0x28)},
         {{B_KEY_DOWN, "\xc3\xa4", 0x28, 0, 0}, {B_KEY_UP, "\xc3\xa4", 0x28, 0, 0}}},
        {"de: a dead circumflex and e give one e circumflex, on the e key",
         {Key(WM_KEYDOWN, VK_OEM_5, 0x29), Char('^', 0x29, "", WM_DEADCHAR),
          Key(WM_KEYUP, VK_OEM_5, 0x29), Key(WM_KEYDOWN, 'E', 0x12), Char(0xea, 0x12)},
         {{B_KEY_DOWN, "\xc3\xaa", 0x12, 0, 0}}},
        {"de: a dead circumflex and a consonant give both characters, the second without a key",
         {Key(WM_KEYDOWN, VK_OEM_5, 0x29), Char('^', 0x29, "", WM_DEADCHAR),
          Key(WM_KEYDOWN, 'X', 0x2d), Char('^', 0x2d), Char('x', 0x2d)},
         {{B_KEY_DOWN, "^", 0x2d, 0, 0}, {B_KEY_DOWN, "x", 0, 0, 0}}},
        {"fr: the key at the US Q types a",
         {Key(WM_KEYDOWN, 'A', 0x10), Char('a', 0x10)},
         {{B_KEY_DOWN, "a", 0x10, 0, 0}}},
        {"fr: Ctrl with the key at the US A is the shortcut q",
         {Key(WM_KEYDOWN, VK_CONTROL, 0x1d, "c"), Key(WM_KEYDOWN, 'Q', 0x1e, "c"),
          Char(0x11, 0x1e, "c")},
         {{B_KEY_DOWN, "q", 0x1e, kCommand, 0}}},
        {"fr: the 2 key types e acute",
         {Key(WM_KEYDOWN, '2', 0x03), Char(0xe9, 0x03)},
         {{B_KEY_DOWN, "\xc3\xa9", 0x03, 0, 0}}},
        {"fr: a held key repeats, each press marked",
         {Key(WM_KEYDOWN, 'A', 0x10), Char('a', 0x10), Key(WM_KEYDOWN, 'A', 0x10, "", true),
          Char('a', 0x10)},
         {{B_KEY_DOWN, "a", 0x10, 0, 0}, {B_KEY_DOWN, "a", 0x10, 0, 0, true}}},
    };
}

TEST(Win32KeyTable, EveryLayoutsSequenceGivesOneMessagePerCharacter) {
    for (const Sequence& sequence : Sequences()) {
        SCOPED_TRACE(sequence.name);
        // One state for the whole sequence, because a dead key, the first half of a surrogate pair
        // and a held key all reach over several events. A new one for each row keeps a key left
        // down in one from showing in the next.
        Win32InputState state;
        std::vector<Win32Message> out;
        for (const Win32Event& event : sequence.events) {
            // An event may give no message or several, so they are gathered in one list and
            // compared by order. The dead circumflex with x is five events and two messages.
            for (Win32Message& message : BPrivate::translate_win32_event(event, state))
                out.push_back(message);
        }
        // This has to come before the loop, which indexes both lists by the same number. A failure
        // leaves the whole test, so the sequences after it are not run.
        ASSERT_EQ(out.size(), sequence.expected.size());
        for (size_t i = 0; i < out.size(); i++) {
            const Expected& expected = sequence.expected[i];
            BMessage& message = out[i].message;
            EXPECT_EQ(out[i].window, kWindow);
            EXPECT_EQ(message.what, expected.what);
            EXPECT_EQ(std::string(message.GetString("bytes", "")), expected.bytes);
            EXPECT_EQ(message.GetInt32("key", -1), expected.key);
            uint32 modifiers = static_cast<uint32>(message.GetInt32("modifiers", 0));
            // Comparing with the mask itself asks for all its bits. For Ctrl+N a test for nonzero
            // would be content with the command bit alone.
            EXPECT_EQ(modifiers & expected.set, expected.set);
            EXPECT_EQ(modifiers & expected.clear, 0u);
            // A message without the field counts as a first press.
            EXPECT_EQ(message.GetInt32("be:key_repeat", 0) == 1, expected.repeat);
        }
    }
}

// Every special key: its code, at once, on its press and its release, with its scan code
// as its number (the extended keys' with their prefix); the character Windows sends after
// some of them is no second press.
TEST(Win32KeyTable, EverySpecialKeyGivesItsCodeOnPressAndRelease) {
    struct Case {
        const char* what;
        uint64 vk;
        uint32 scan;
        // The only difference between the two Enter keys, which share virtual key and scan code:
        // one is expected as 0x1c, the other as 0xe01c.
        bool extended;
        char16_t character; // what WM_CHAR brings after the press, 0 for none
        // Checked both as the single byte of the text and as raw_char. The function keys share one
        // code, so a receiver can tell F1 from F12 only by the key number.
        char code;
    };
    const Case cases[] = {
        {"Backspace", VK_BACK, 0x0e, false, 8, 8},
        {"Tab", VK_TAB, 0x0f, false, 9, 9},
        {"Enter", VK_RETURN, 0x1c, false, '\r', 10},
        {"the keypad's Enter", VK_RETURN, 0x1c, true, '\r', 10},
        {"Escape", VK_ESCAPE, 0x01, false, 27, 27},
        {"left", VK_LEFT, 0x4b, true, 0, 28},
        {"right", VK_RIGHT, 0x4d, true, 0, 29},
        {"up", VK_UP, 0x48, true, 0, 30},
        {"down", VK_DOWN, 0x50, true, 0, 31},
        {"space", VK_SPACE, 0x39, false, ' ', 32},
        {"Delete", VK_DELETE, 0x53, true, 0, 127},
        {"Home", VK_HOME, 0x47, true, 0, 1},
        {"End", VK_END, 0x4f, true, 0, 4},
        {"Page Up", VK_PRIOR, 0x49, true, 0, 11},
        {"Page Down", VK_NEXT, 0x51, true, 0, 12},
        {"F1", VK_F1, 0x3b, false, 0, 0x10},
        {"F12", VK_F12, 0x58, false, 0, 0x10},
        {"F24", VK_F24, 0x76, false, 0, 0x10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Win32InputState state;
        // Unlike a letter, a special key has to be reported by this press alone, as many of them
        // bring no character to wait for.
        std::vector<Win32Event> events = {Key(WM_KEYDOWN, c.vk, c.scan, "", false, c.extended)};
        if (c.character != 0)
            events.push_back(Char(c.character, c.scan));
        events.push_back(Key(WM_KEYUP, c.vk, c.scan, "", false, c.extended));
        std::vector<Win32Message> out;
        for (const Win32Event& event : events) {
            for (Win32Message& message : BPrivate::translate_win32_event(event, state))
                out.push_back(message);
        }
        // Tab sends three events, press, character and release, and still two messages are wanted.
        // A third would mean that the character was taken for another press.
        ASSERT_EQ(out.size(), 2u);
        const uint32 whats[] = {B_KEY_DOWN, B_KEY_UP};
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(out[i].window, kWindow);
            EXPECT_EQ(out[i].message.what, whats[i]);
            EXPECT_EQ(std::string(out[i].message.GetString("bytes", "")), std::string(1, c.code));
            EXPECT_EQ(out[i].message.GetInt32("raw_char", -1), c.code);
            EXPECT_EQ(out[i].message.GetInt32("key", -1),
                      static_cast<int32>(c.extended ? 0xe000 | c.scan : c.scan));
        }
    }
}

BPoint Where(const BMessage& message) {
    // A point that no test here expects, so a lookup that leaves it untouched cannot pass for a
    // real place.
    BPoint where(-99, -99);
    message.FindPoint("where", &where);
    return where;
}

float WheelY(const BMessage& message) {
    float delta = 0;
    message.FindFloat("be:wheel_delta_y", &delta);
    return delta;
}

Win32Event Mouse(uint32 message, int32 x, int32 y, uint32 time = 0, int32 scale = 1) {
    Win32Event event;
    event.window = kWindow;
    event.message = message;
    // Each coordinate is cut to 16 bits before they are joined: -1, -3 becomes 0xfffdffff. Without
    // the cut a negative x would fill the upper bits with ones and wipe out y.
    event.lParam = (static_cast<int64>(static_cast<uint16>(y)) << 16) | static_cast<uint16>(x);
    event.time = time;
    // Positions are in screen pixels and the scale says how many of them make one window unit.
    event.scale = scale;
    return event;
}

BMessage Only(const Win32Event& event, Win32InputState& state) {
    std::vector<Win32Message> out = BPrivate::translate_win32_event(event, state);
    // The ASSERT macros cannot be used in a function that returns a value. The check therefore
    // lets the code go on, and the next line must cope with an empty list.
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? BMessage() : out[0].message;
}

TEST(Win32Mouse, ButtonsClicksAndPlacesInWindowUnits) {
    Win32InputState state;
    BMessage down = Only(Mouse(WM_LBUTTONDOWN, 41, 21, 1000, 2), state);
    EXPECT_EQ(down.what, static_cast<uint32>(B_MOUSE_DOWN));
    // 41 and 21 at scale 2 are 20.5 and 10.5, rounded down.
    EXPECT_EQ(Where(down), BPoint(20, 10));
    EXPECT_EQ(down.GetInt32("buttons", 0), B_PRIMARY_MOUSE_BUTTON);
    EXPECT_EQ(down.GetInt32("clicks", 0), 1);
    // The result is dropped, but the call is needed: it tells the state that the button is up, and
    // it checks that a release gives one message.
    Only(Mouse(WM_LBUTTONUP, 41, 21, 1100, 2), state);
    // Pressed 200 ms after the first and one pixel away in both directions, which still counts as
    // a double click.
    EXPECT_EQ(Only(Mouse(WM_LBUTTONDOWN, 42, 22, 1200, 2), state).GetInt32("clicks", 0), 2);
    Only(Mouse(WM_LBUTTONUP, 42, 22, 1250, 2), state);
    // Too late, and then another button: a first click each time.
    EXPECT_EQ(Only(Mouse(WM_LBUTTONDOWN, 42, 22, 3000, 2), state).GetInt32("clicks", 0), 1);
    // Only 50 ms later and at the same place, so the other button is the one reason for the count
    // to start again.
    BMessage right = Only(Mouse(WM_RBUTTONDOWN, 42, 22, 3050, 2), state);
    EXPECT_EQ(right.GetInt32("clicks", 0), 1);
    // The left button pressed at 3000 has not been released, so both are down. The events carry no
    // button flags, and the state has to remember it.
    EXPECT_EQ(right.GetInt32("buttons", 0), B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON);
    // A captured mouse left of and above the window is outside it, not at its edge.
    BMessage moved = Only(Mouse(WM_MOUSEMOVE, -1, -3, 3100, 2), state);
    // -0.5 and -1.5 rounded down. Cutting off the fraction would give 0 and -1, and 0 lies inside
    // the window.
    EXPECT_EQ(Where(moved), BPoint(-1, -2));
}

TEST(Win32Mouse, TheWheelTurnsTheKitsWay) {
    Win32InputState state;
    Win32Event wheel;
    wheel.window = kWindow;
    wheel.message = WM_MOUSEWHEEL;
    // The turn is in the high word of wParam, and WHEEL_DELTA is one notch.
    wheel.wParam = static_cast<uint64>(static_cast<uint16>(WHEEL_DELTA)) << 16;
    BMessage up = Only(wheel, state);
    EXPECT_EQ(up.what, static_cast<uint32>(B_MOUSE_WHEEL_CHANGED));
    // Windows counts a turn away from the user as positive, the kit as negative, and one notch is
    // one unit.
    EXPECT_EQ(WheelY(up), -1.0f);
}

TEST(Win32WindowMessages, CloseActivationAndTheSessionsEnd) {
    Win32InputState state;
    Win32Event close;
    close.window = kWindow;
    close.message = WM_CLOSE;
    EXPECT_EQ(Only(close, state).what, static_cast<uint32>(B_QUIT_REQUESTED));

    // A key held while the keyboard went elsewhere is forgotten: its release gives nothing.
    BPrivate::translate_win32_event(Key(WM_KEYDOWN, 'A', 0x1e), state);
    // The character completes the press, so that the state really holds the key when the window
    // loses the keyboard.
    BPrivate::translate_win32_event(Char('a', 0x1e), state);
    Win32Event deactivate;
    deactivate.window = kWindow;
    deactivate.message = WM_ACTIVATE;
    deactivate.wParam = WA_INACTIVE;
    BMessage inactive = Only(deactivate, state);
    EXPECT_EQ(inactive.what, static_cast<uint32>(B_WINDOW_ACTIVATED));
    // The fallback is the opposite of what is expected, here and in the activation below, so a
    // message without the field fails.
    EXPECT_FALSE(inactive.GetBool("active", true));
    EXPECT_TRUE(BPrivate::translate_win32_event(Key(WM_KEYUP, 'A', 0x1e), state).empty());
    deactivate.wParam = WA_CLICKACTIVE;
    // WA_CLICKACTIVE is 2, so a translator that compared with 1 would miss an activation by mouse.
    EXPECT_TRUE(Only(deactivate, state).GetBool("active", false));

    Win32Event ending;
    ending.window = kWindow;
    ending.message = WM_ENDSESSION;
    // With wParam 0 the message says that the session is not ending after all, and the program
    // must go on running.
    EXPECT_TRUE(BPrivate::translate_win32_event(ending, state).empty());
    ending.wParam = TRUE;
    std::vector<Win32Message> quit = BPrivate::translate_win32_event(ending, state);
    ASSERT_EQ(quit.size(), 1u);
    // The event named kWindow, but the request is expected for no single window, unlike the one
    // from WM_CLOSE.
    EXPECT_EQ(quit[0].window, 0u);
    EXPECT_EQ(quit[0].message.what, static_cast<uint32>(B_QUIT_REQUESTED));
}

TEST(Win32WindowStyle, EachWindowOffersWhatItsFlagsAllow) {
    struct Case {
        const char* name;
        window_look look;
        window_feel feel;
        // The flags take abilities away, so 0 allows everything. The feel still counts: a modal
        // window gets no minimize box even with 0.
        uint32 flags;
        uint32 has;
        uint32 lacks;
    } cases[] = {
        {"the game window", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL,
         B_NOT_RESIZABLE | B_NOT_ZOOMABLE, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
         WS_THICKFRAME | WS_MAXIMIZEBOX | WS_POPUP},
        {"the settings window", B_TITLED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL,
         B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE, WS_CAPTION | WS_POPUP,
         WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME},
        {"a window that may do anything", B_TITLED_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0,
         WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME, WS_POPUP},
        {"a modal one that may close", B_TITLED_WINDOW_LOOK, B_MODAL_APP_WINDOW_FEEL, 0,
         WS_CAPTION | WS_SYSMENU, WS_MINIMIZEBOX},
        {"no border", B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0, WS_POPUP,
         WS_CAPTION | WS_BORDER | WS_SYSMENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BPrivate::WindowStyle style = BPrivate::window_style(c.look, c.feel, c.flags);
        // WS_CAPTION is made of two bits, one of them WS_BORDER. A test for nonzero would accept a
        // window with a border and no title bar.
        EXPECT_EQ(style.style & c.has, c.has);
        EXPECT_EQ(style.style & c.lacks, 0u);
    }
}

TEST(Win32Text, Utf16AndUtf8BothWays) {
    // One character of each UTF-8 length, from one byte to four: ten bytes that become five units,
    // as the last needs a surrogate pair.
    std::string text = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
    std::u16string units = BPrivate::utf16_of_utf8(text);
    EXPECT_EQ(units, (std::u16string{u'a', 0xe9, 0x20ac, 0xd83d, 0xde00}));
    EXPECT_EQ(BPrivate::utf8_of_utf16(units), text);
    // Lone surrogates and invalid bytes are replaced, never passed on.
    EXPECT_EQ(BPrivate::utf8_of_utf16(std::u16string{0xde00, u'b', 0xd83d}), "\xef\xbf\xbd"
                                                                             "b\xef\xbf\xbd");
    // 0xff occurs nowhere in valid UTF-8, and one such byte gives one replacement character.
    EXPECT_EQ(BPrivate::utf16_of_utf8("\xff"), std::u16string{0xfffd});
}

} // namespace
