// The translation of SDL's input into the kit's messages: what a press gives on the user's
// layout (the key and the text SDL sends after it, or the layout's character when no text
// comes), shortcuts, the special keys, the mouse and the window events.
#include "display/sdl/EventTranslator.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using BPrivate::finish_pending_key;
using BPrivate::InputMessage;
using BPrivate::InputState;
using BPrivate::translate_event;

namespace {

const uint32 kWindow = 7;

// The place of a letter or of a key without a character on a US keyboard; SDL sends no key
// without one.
SDL_Scancode UsPlace(SDL_Keycode sym) {
    if ((sym & SDLK_SCANCODE_MASK) != 0)
        return static_cast<SDL_Scancode>(sym & ~SDLK_SCANCODE_MASK);
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (sym - SDLK_a));
    return SDL_SCANCODE_UNKNOWN;
}

SDL_Event Key(SDL_Keycode sym, uint16 mod = KMOD_NONE, Uint32 type = SDL_KEYDOWN, Uint8 repeat = 0,
              SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
    if (scancode == SDL_SCANCODE_UNKNOWN)
        scancode = UsPlace(sym);
    SDL_Event event{};
    event.type = type;
    event.key.windowID = kWindow;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = kWindow;
    SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
    return event;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks = 1) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = kWindow;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    return event;
}

SDL_Event Motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = kWindow;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event WindowEvent(Uint8 what, uint32 window = kWindow) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = what;
    return event;
}

std::string Bytes(const InputMessage& m) {
    const char* bytes = NULL;
    return m.message.FindString("bytes", &bytes) == B_OK ? std::string(bytes) : "<none>";
}

int32 Int(const InputMessage& m, const char* name) {
    int32 value = -1;
    EXPECT_EQ(m.message.FindInt32(name, &value), B_OK) << name;
    return value;
}

// The bytes of every key-down a sequence of events gives.
std::vector<std::string> Typed(const std::vector<SDL_Event>& events, InputState& state) {
    std::vector<std::string> typed;
    for (const SDL_Event& event : events) {
        for (const InputMessage& m : translate_event(event, state)) {
            EXPECT_EQ(m.message.what, static_cast<uint32>(B_KEY_DOWN));
            EXPECT_EQ(m.windowId, kWindow);
            typed.push_back(Bytes(m));
        }
    }
    return typed;
}

struct SpecialKey {
    SDL_Keycode sym;
    char code;
};

const SpecialKey kSpecialKeys[] = {
    {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9},       {SDLK_RETURN, 10}, {SDLK_KP_ENTER, 10},
    {SDLK_ESCAPE, 27},   {SDLK_LEFT, 28},     {SDLK_RIGHT, 29},  {SDLK_UP, 30},
    {SDLK_DOWN, 31},     {SDLK_DELETE, 127},  {SDLK_HOME, 1},    {SDLK_END, 4},
    {SDLK_PAGEUP, 11},   {SDLK_PAGEDOWN, 12}, {SDLK_F1, 0x10},   {SDLK_F12, 0x10},
};

TEST(EventTranslator, SpecialKeysGiveOneKeyDownWithTheirCode) {
    for (const SpecialKey& k : kSpecialKeys) {
        SCOPED_TRACE(SDL_GetKeyName(k.sym));
        InputState state;
        std::vector<InputMessage> out = translate_event(Key(k.sym), state);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_KEY_DOWN));
        EXPECT_EQ(out[0].windowId, kWindow);
        EXPECT_EQ(Bytes(out[0]), std::string(1, k.code));
        EXPECT_EQ(Int(out[0], "raw_char"), k.code);
    }
}

// One press as SDL sends it on a layout: the key's scancode (its place), the keycode the
// layout gives it, the modifiers, and the text that follows the key-down (NULL for none).
struct Press {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    uint16 mod;
    const char* text;
    // The bytes of the one key-down it gives, NULL for none.
    const char* bytes;
    bool shortcut;
};

// Recorded from SDL 2.26 under X11 with setxkbmap de, fr, us and ru.
const Press kPresses[] = {
    {"de Shift+7", SDL_SCANCODE_7, SDLK_7, KMOD_LSHIFT, "/", "/", false},
    {"de z, at the US y", SDL_SCANCODE_Y, SDLK_z, KMOD_NONE, "z", "z", false},
    {"de \xc3\xa4", SDL_SCANCODE_APOSTROPHE, 0xe4, KMOD_NONE, "\xc3\xa4", "\xc3\xa4", false},
    {"de \xc3\x9f", SDL_SCANCODE_MINUS, 0xdf, KMOD_NONE, "\xc3\x9f", "\xc3\x9f", false},
    {"de AltGr+q", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT, "@", "@", false},
    {"de AltGr+e", SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "\xe2\x82\xac", "\xe2\x82\xac", false},
    {"de AltGr+space", SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_RALT, " ", " ", false},
    {"de Ctrl+z, at the US y", SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, NULL, "z", true},
    {"de Ctrl+q", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL, NULL, "q", true},
    {"de Alt+z", SDL_SCANCODE_Y, SDLK_z, KMOD_LALT, "z", "z", true},
    {"de dead circumflex", SDL_SCANCODE_GRAVE, 0x40000000, KMOD_NONE, NULL, NULL, false},
    {"de AltGr+dead circumflex", SDL_SCANCODE_GRAVE, 0x40000000, KMOD_RALT, "\xe2\x80\xb2",
     "\xe2\x80\xb2", false},
    {"keypad 7 with NumLock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, "7", "7", false},
    {"keypad 7 without NumLock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, NULL, NULL, false},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, KMOD_NUM, "/", "/", false},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, NULL, "\n", false},
    {"fr a, at the US q", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, "a", "a", false},
    {"fr q, at the US a", SDL_SCANCODE_A, SDLK_q, KMOD_NONE, "q", "q", false},
    {"fr \xc3\xa9", SDL_SCANCODE_2, SDLK_2, KMOD_NONE, "\xc3\xa9", "\xc3\xa9", false},
    {"fr Shift+\xc3\xa9", SDL_SCANCODE_2, SDLK_2, KMOD_LSHIFT, "2", "2", false},
    {"fr Ctrl+a, at the US q", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, NULL, "a", true},
    {"fr Ctrl+Shift+a", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL | KMOD_LSHIFT, NULL, "A", true},
    {"fr dead circumflex", SDL_SCANCODE_LEFTBRACKET, 0x40000000, KMOD_NONE, NULL, NULL, false},
    {"us Shift+1", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, "!", "!", false},
    {"us Caps Lock q", SDL_SCANCODE_Q, SDLK_q, KMOD_CAPS, "Q", "Q", false},
    {"us Ctrl+q with Caps Lock", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_CAPS, NULL, "Q", true},
    {"us Ctrl+Shift+q with Caps Lock", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_LSHIFT | KMOD_CAPS,
     NULL, "q", true},
    {"ru \xd1\x82, at the US n", SDL_SCANCODE_N, 0x442, KMOD_NONE, "\xd1\x82", "\xd1\x82", false},
    {"ru Ctrl+\xd1\x82", SDL_SCANCODE_N, 0x442, KMOD_LCTRL, "\xd1\x82", "n", true},
    {"ru Alt+Shift+\xd1\x82", SDL_SCANCODE_N, 0x442, KMOD_LALT | KMOD_LSHIFT, "\xd0\xa2", "N",
     true},
    {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, NULL, NULL, false},
};

// Translates one press as SDL sends it (the key, its text if any, the release) and checks
// that it types its bytes once and its release the same: before the release when its text
// or the key itself gives them, with the release's event when no text comes.
void CheckPress(const Press& p, InputState& state) {
    SCOPED_TRACE(p.what);
    std::vector<InputMessage> down =
        translate_event(Key(p.sym, p.mod, SDL_KEYDOWN, 0, p.scancode), state);
    if (p.text != NULL) {
        std::vector<InputMessage> text = translate_event(Text(p.text), state);
        down.insert(down.end(), text.begin(), text.end());
    }
    std::vector<InputMessage> up =
        translate_event(Key(p.sym, KMOD_NONE, SDL_KEYUP, 0, p.scancode), state);
    if (p.text == NULL && down.empty() && !up.empty()) {
        down.push_back(up.front());
        up.erase(up.begin());
    }
    if (p.bytes == NULL) {
        EXPECT_TRUE(down.empty());
        EXPECT_TRUE(up.empty());
        return;
    }
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message.what, static_cast<uint32>(B_KEY_DOWN));
    EXPECT_EQ(down[0].windowId, kWindow);
    EXPECT_EQ(Bytes(down[0]), p.bytes);
    EXPECT_EQ(Int(down[0], "key"), p.scancode);
    EXPECT_EQ(Int(down[0], "raw_char"), static_cast<uint8>(p.bytes[0]));
    uint32 modifiers = static_cast<uint32>(Int(down[0], "modifiers"));
    EXPECT_EQ((modifiers & B_COMMAND_KEY) != 0, p.shortcut);
    EXPECT_EQ((modifiers & B_OPTION_KEY) != 0, (p.mod & KMOD_RALT) != 0);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message.what, static_cast<uint32>(B_KEY_UP));
    EXPECT_EQ(Bytes(up[0]), p.bytes);
    EXPECT_EQ(Int(up[0], "key"), p.scancode);
}

TEST(EventTranslator, APressGivesWhatTheKeyTypesOnTheLayoutOnceAndItsReleaseTheSame) {
    for (const Press& p : kPresses) {
        InputState state;
        CheckPress(p, state);
    }
}

// A dead key types nothing; the letter after it types the composed character, as its own key.
TEST(EventTranslator, ADeadKeyAndALetterGiveTheComposedCharacterOnce) {
    InputState state;
    std::vector<InputMessage> out;
    const SDL_Event events[] = {
        Key(0x40000000, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_GRAVE),
        Key(0x40000000, KMOD_NONE, SDL_KEYUP, 0, SDL_SCANCODE_GRAVE),
        Key(SDLK_e, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_E),
        Text("\xc3\xaa"),
        Key(SDLK_e, KMOD_NONE, SDL_KEYUP, 0, SDL_SCANCODE_E),
    };
    for (const SDL_Event& event : events) {
        std::vector<InputMessage> step = translate_event(event, state);
        out.insert(out.end(), step.begin(), step.end());
    }
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_KEY_DOWN));
    EXPECT_EQ(Bytes(out[0]), "\xc3\xaa");
    EXPECT_EQ(Int(out[0], "key"), SDL_SCANCODE_E);
    EXPECT_EQ(out[1].message.what, static_cast<uint32>(B_KEY_UP));
    EXPECT_EQ(Bytes(out[1]), "\xc3\xaa");
}

// Space waits for its text: after a dead key that text is the accent. Alone it is one space,
// whether SDL sends its text or none comes; with Ctrl it is a shortcut's space at once.
TEST(EventTranslator, SpaceTypesWhatItsTextSaysOrASpace) {
    const SDL_Event space = Key(SDLK_SPACE, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_SPACE);
    const SDL_Event deadKey = Key(0x40000000, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_GRAVE);
    struct Case {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<std::string> typed;
    };
    const Case cases[] = {
        {"Space and its text", {space, Text(" ")}, {" "}},
        {"Space whose text never comes", {space}, {" "}},
        {"Space, then a letter before any text", {space, Key(SDLK_a), Text("a")}, {" ", "a"}},
        {"a dead circumflex and Space", {deadKey, space, Text("^")}, {"^"}},
        {"Ctrl+Space", {Key(SDLK_SPACE, KMOD_LCTRL, SDL_KEYDOWN, 0, SDL_SCANCODE_SPACE)}, {" "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState state;
        std::vector<std::string> typed = Typed(c.events, state);
        for (const InputMessage& m : finish_pending_key(state))
            typed.push_back(Bytes(m));
        EXPECT_EQ(typed, c.typed);
    }
}

// The tr and ru keys of the rows below as the X keymap has them, at their first and their
// Shift level; every other key (a dead key, a keypad key without NumLock) types nothing.
struct LayoutKey {
    SDL_Scancode scancode;
    const char* first;
    const char* shifted;
};
const LayoutKey kLayoutKeys[] = {
    {SDL_SCANCODE_I, "\xc4\xb1", "I"},
    {SDL_SCANCODE_APOSTROPHE, "i", "\xc4\xb0"},
    {SDL_SCANCODE_SEMICOLON, "\xc5\x9f", "\xc5\x9e"},
    {SDL_SCANCODE_G, "\xd0\xbf", "\xd0\x9f"},
};

std::string LayoutText(const SDL_KeyboardEvent& press) {
    for (const LayoutKey& key : kLayoutKeys) {
        if (key.scancode == press.keysym.scancode)
            return (press.keysym.mod & (KMOD_SHIFT | KMOD_CAPS)) != 0 ? key.shifted : key.first;
    }
    return "";
}

// Recorded from SDL 2.26 under X11 with setxkbmap tr and ru and XMODIFIERS=@im=uim, an input
// method that is not running: only Latin-1 text comes.
const Press kWithoutInputMethod[] = {
    {"tr \xc4\xb1, at the US i", SDL_SCANCODE_I, 0x131, KMOD_NONE, NULL, "\xc4\xb1", false},
    {"tr Shift+\xc4\xb1", SDL_SCANCODE_I, 0x131, KMOD_LSHIFT, "I", "I", false},
    {"tr Shift+i, at the US '", SDL_SCANCODE_APOSTROPHE, SDLK_i, KMOD_LSHIFT, NULL, "\xc4\xb0",
     false},
    {"tr i, at the US '", SDL_SCANCODE_APOSTROPHE, SDLK_i, KMOD_NONE, "i", "i", false},
    {"tr \xc3\xa7", SDL_SCANCODE_PERIOD, 0xe7, KMOD_NONE, "\xc3\xa7", "\xc3\xa7", false},
    {"tr \xc5\x9f", SDL_SCANCODE_SEMICOLON, 0x15f, KMOD_NONE, NULL, "\xc5\x9f", false},
    {"ru \xd0\xbf, at the US g", SDL_SCANCODE_G, 0x43f, KMOD_NONE, NULL, "\xd0\xbf", false},
    {"ru Caps Lock \xd0\xbf", SDL_SCANCODE_G, 0x43f, KMOD_CAPS, NULL, "\xd0\x9f", false},
    {"ru Ctrl+\xd0\xbf", SDL_SCANCODE_G, 0x43f, KMOD_LCTRL, NULL, "g", true},
    {"de dead circumflex", SDL_SCANCODE_GRAVE, 0x40000000, KMOD_NONE, NULL, NULL, false},
    {"keypad 7 without NumLock", SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NONE, NULL, NULL, false},
};

TEST(EventTranslator, APressWhoseTextNeverComesTypesTheLayoutsCharacter) {
    for (const Press& p : kWithoutInputMethod) {
        InputState state;
        state.keyText = LayoutText;
        CheckPress(p, state);
    }
}

// The layout's character goes before whatever comes next, in order, and at the latest when
// the display has taken all SDL had.
TEST(EventTranslator, AnUntypedPressComesBeforeTheEventAfterIt) {
    InputState state;
    state.keyText = LayoutText;
    struct Step {
        SDL_Event event;
        std::vector<std::string> got; // "down:", "up:", then the bytes; or the code's name
    };
    const SDL_Scancode i = SDL_SCANCODE_I, s = SDL_SCANCODE_SEMICOLON, g = SDL_SCANCODE_G;
    const Step steps[] = {
        {Key(0x131, KMOD_NONE, SDL_KEYDOWN, 0, i), {}},
        {Key(0x131, KMOD_NONE, SDL_KEYDOWN, 1, i), {"down:\xc4\xb1"}},
        {Key(0x131, KMOD_NONE, SDL_KEYUP, 0, i), {"repeat:\xc4\xb1", "up:\xc4\xb1"}},
        {Key(0x15f, KMOD_NONE, SDL_KEYDOWN, 0, s), {}},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), {"down:\xc5\x9f", "mouse"}},
        {Key(0x43f, KMOD_NONE, SDL_KEYDOWN, 0, g), {}},
        {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {"down:\xd0\xbf", "focus"}},
    };
    auto name = [](const InputMessage& m) -> std::string {
        switch (m.message.what) {
        case B_KEY_DOWN:
            return (m.message.HasData("be:key_repeat", B_INT32_TYPE) ? "repeat:" : "down:") +
                   Bytes(m);
        case B_KEY_UP:
            return "up:" + Bytes(m);
        case B_MOUSE_DOWN:
            return "mouse";
        case B_WINDOW_ACTIVATED:
            return "focus";
        default:
            return "other";
        }
    };
    for (size_t n = 0; n < sizeof(steps) / sizeof(steps[0]); n++) {
        SCOPED_TRACE(testing::Message() << "step " << n);
        std::vector<std::string> got;
        for (const InputMessage& m : translate_event(steps[n].event, state))
            got.push_back(name(m));
        EXPECT_EQ(got, steps[n].got);
    }

    // Nothing more after it: the display's end of a batch gives it.
    EXPECT_TRUE(translate_event(Key(0x43f, KMOD_NONE, SDL_KEYDOWN, 0, g), state).empty());
    std::vector<InputMessage> finished = finish_pending_key(state);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(name(finished[0]), "down:\xd0\xbf");
    EXPECT_TRUE(finish_pending_key(state).empty());
    std::vector<InputMessage> up = translate_event(Key(0x43f, KMOD_NONE, SDL_KEYUP, 0, g), state);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(name(up[0]), "up:\xd0\xbf");
    // A press whose text came is finished already.
    translate_event(Key(SDLK_a, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_A), state);
    EXPECT_EQ(translate_event(Text("a"), state).size(), 1u);
    EXPECT_TRUE(finish_pending_key(state).empty());
}

TEST(EventTranslator, CharactersComeOnlyFromTheText) {
    InputState state;
    EXPECT_TRUE(Typed({Key(SDLK_a), Key(SDLK_1, KMOD_LSHIFT)}, state).empty());
    EXPECT_EQ(Typed({Key(SDLK_a), Text("a")}, state), std::vector<std::string>{"a"});

    // Text that follows no key (an input method's, after the key was released) has key 0;
    // so have the characters of a text past the first.
    InputState fresh;
    std::vector<InputMessage> out;
    for (const SDL_Event& event :
         {Key(SDLK_a, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_A),
          Key(SDLK_a, KMOD_NONE, SDL_KEYUP, 0, SDL_SCANCODE_A), Text("x"),
          Key(SDLK_b, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_B), Text("yz")}) {
        std::vector<InputMessage> step = translate_event(event, fresh);
        out.insert(out.end(), step.begin(), step.end());
    }
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(Bytes(out[0]), "x");
    EXPECT_EQ(Int(out[0], "key"), 0);
    EXPECT_EQ(Bytes(out[1]), "y");
    EXPECT_EQ(Int(out[1], "key"), SDL_SCANCODE_B);
    EXPECT_EQ(Bytes(out[2]), "z");
    EXPECT_EQ(Int(out[2], "key"), 0);

    // One message per character, a multi-byte one whole.
    EXPECT_EQ(Typed({Text("x\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")}, state),
              (std::vector<std::string>{"x", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"}));
    // Bytes that are no UTF-8 become the replacement character, one each.
    EXPECT_EQ(Typed({Text("a\xff"
                          "b")},
                    state),
              (std::vector<std::string>{"a", "\xef\xbf\xbd", "b"}));
    EXPECT_EQ(Typed({Text("\xc3")}, state), std::vector<std::string>{"\xef\xbf\xbd"});

    // A space comes once, from its key's text; one inside an input method's text is typed.
    EXPECT_EQ(Typed({Key(SDLK_SPACE), Text(" ")}, state), std::vector<std::string>{" "});
    EXPECT_EQ(Typed({Text("a b")}, state), (std::vector<std::string>{"a", " ", "b"}));
}

TEST(EventTranslator, CommandKeysGiveTheLetterAtOnce) {
    struct Case {
        uint16 mod;
        uint32 mustHave;
    };
    const Case cases[] = {
        {KMOD_LCTRL, B_COMMAND_KEY | B_CONTROL_KEY | B_LEFT_CONTROL_KEY},
        {KMOD_RCTRL, B_COMMAND_KEY | B_CONTROL_KEY | B_RIGHT_CONTROL_KEY},
        {KMOD_LALT, B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mod " << c.mod);
        InputState state;
        std::vector<InputMessage> out = translate_event(Key(SDLK_n, c.mod), state);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(Bytes(out[0]), "n");
        EXPECT_EQ(static_cast<uint32>(Int(out[0], "modifiers")) & c.mustHave, c.mustHave);
    }
    // AltGr is no command key: its key gives nothing, the text does.
    InputState state;
    std::vector<InputMessage> out = translate_event(Key(SDLK_q, KMOD_RALT), state);
    EXPECT_TRUE(out.empty());
    out = translate_event(Text("@"), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0]), "@");
    uint32 modifiers = static_cast<uint32>(Int(out[0], "modifiers"));
    EXPECT_NE(modifiers & B_OPTION_KEY, 0u);
    EXPECT_EQ(modifiers & B_COMMAND_KEY, 0u);
}

TEST(EventTranslator, TextTypedWithCtrlIsIgnoredButAltGrTextIsKept) {
    InputState state;
    // The press of Ctrl+A or Alt+A gives the letter once; the text SDL sends after it is
    // dropped.
    EXPECT_EQ(Typed({Key(SDLK_LCTRL, KMOD_LCTRL), Key(SDLK_a, KMOD_LCTRL), Text("a")}, state),
              std::vector<std::string>{"a"});
    EXPECT_EQ(Typed({Key(SDLK_LALT, KMOD_LALT), Key(SDLK_a, KMOD_LALT), Text("a")}, state),
              std::vector<std::string>{"a"});
    // Once Ctrl is released, text is text again.
    EXPECT_EQ(Typed({Key(SDLK_LCTRL, KMOD_NONE, SDL_KEYUP), Text("b")}, state),
              std::vector<std::string>{"b"});
    // Some layouts report AltGr as Ctrl with right Alt.
    EXPECT_EQ(Typed({Key(SDLK_RALT, KMOD_LCTRL | KMOD_RALT), Text("\xe2\x82\xac")}, state),
              std::vector<std::string>{"\xe2\x82\xac"});
}

TEST(EventTranslator, RepeatsAreMarkedAndReleasesGiveKeyUp) {
    InputState state;
    // SDL sends the text again with every repeat.
    auto press = [&](Uint8 repeat) {
        std::vector<InputMessage> out =
            translate_event(Key(SDLK_j, KMOD_NONE, SDL_KEYDOWN, repeat, SDL_SCANCODE_J), state);
        EXPECT_TRUE(out.empty());
        return translate_event(Text("j"), state);
    };
    std::vector<InputMessage> first = press(0);
    std::vector<InputMessage> again = press(1);
    std::vector<InputMessage> up =
        translate_event(Key(SDLK_j, KMOD_NONE, SDL_KEYUP, 0, SDL_SCANCODE_J), state);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(again.size(), 1u);
    ASSERT_EQ(up.size(), 1u);
    EXPECT_FALSE(first[0].message.HasData("be:key_repeat", B_INT32_TYPE));
    EXPECT_TRUE(again[0].message.HasData("be:key_repeat", B_INT32_TYPE));
    EXPECT_EQ(again[0].message.what, static_cast<uint32>(B_KEY_DOWN));
    EXPECT_EQ(Bytes(again[0]), "j");
    EXPECT_EQ(up[0].message.what, static_cast<uint32>(B_KEY_UP));
    EXPECT_EQ(up[0].windowId, kWindow);
    EXPECT_EQ(Bytes(up[0]), "j");
    EXPECT_FALSE(up[0].message.HasData("be:key_repeat", B_INT32_TYPE));
}

TEST(EventTranslator, MouseMessagesCarryWhereButtonsAndClicks) {
    InputState state;
    struct Step {
        SDL_Event event;
        uint32 what;
        BPoint where;
        int32 buttons;
    };
    const Step steps[] = {
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 7, 2), B_MOUSE_DOWN, BPoint(5, 7),
         B_PRIMARY_MOUSE_BUTTON},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 6, 7), B_MOUSE_DOWN, BPoint(6, 7),
         B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON},
        {Motion(40, 3), B_MOUSE_MOVED, BPoint(40, 3),
         B_PRIMARY_MOUSE_BUTTON | B_SECONDARY_MOUSE_BUTTON},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 41, 3), B_MOUSE_UP, BPoint(41, 3),
         B_SECONDARY_MOUSE_BUTTON},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 41, 4), B_MOUSE_DOWN, BPoint(41, 4),
         B_SECONDARY_MOUSE_BUTTON | B_TERTIARY_MOUSE_BUTTON},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 41, 4), B_MOUSE_UP, BPoint(41, 4),
         B_TERTIARY_MOUSE_BUTTON},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 41, 4), B_MOUSE_UP, BPoint(41, 4), 0},
        {Motion(0, 0), B_MOUSE_MOVED, BPoint(0, 0), 0},
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); i++) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        std::vector<InputMessage> out = translate_event(steps[i].event, state);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message.what, steps[i].what);
        EXPECT_EQ(out[0].windowId, kWindow);
        BPoint where;
        ASSERT_EQ(out[0].message.FindPoint("where", &where), B_OK);
        EXPECT_EQ(where, steps[i].where);
        EXPECT_EQ(Int(out[0], "buttons"), steps[i].buttons);
        if (steps[i].what == B_MOUSE_DOWN) {
            EXPECT_EQ(Int(out[0], "clicks"), steps[i].event.button.clicks);
        }
    }
}

// Each of SDL's modifiers as the kit's mask, exactly: on a key's press and release and on
// the mouse messages after it.
TEST(EventTranslator, ModifiersGiveTheKitsMaskSideBySide) {
    struct Case {
        const char* what;
        uint16 mod;
        uint32 mask;
    };
    const Case cases[] = {
        {"none", KMOD_NONE, 0},
        {"left Shift", KMOD_LSHIFT, B_SHIFT_KEY | B_LEFT_SHIFT_KEY},
        {"right Shift", KMOD_RSHIFT, B_SHIFT_KEY | B_RIGHT_SHIFT_KEY},
        {"both Shifts", KMOD_LSHIFT | KMOD_RSHIFT,
         B_SHIFT_KEY | B_LEFT_SHIFT_KEY | B_RIGHT_SHIFT_KEY},
        {"left Ctrl", KMOD_LCTRL, B_CONTROL_KEY | B_COMMAND_KEY | B_LEFT_CONTROL_KEY},
        {"right Ctrl", KMOD_RCTRL, B_CONTROL_KEY | B_COMMAND_KEY | B_RIGHT_CONTROL_KEY},
        {"left Alt", KMOD_LALT, B_COMMAND_KEY | B_LEFT_COMMAND_KEY},
        {"right Alt", KMOD_RALT, B_OPTION_KEY | B_RIGHT_OPTION_KEY},
        {"mode switch (AltGr)", KMOD_MODE, B_OPTION_KEY | B_RIGHT_OPTION_KEY},
        {"Caps Lock", KMOD_CAPS, B_CAPS_LOCK},
        {"Num Lock", KMOD_NUM, B_NUM_LOCK},
        {"Shift with Caps and Num Lock", KMOD_RSHIFT | KMOD_CAPS | KMOD_NUM,
         B_SHIFT_KEY | B_RIGHT_SHIFT_KEY | B_CAPS_LOCK | B_NUM_LOCK},
        {"AltGr reported as Ctrl and right Alt", KMOD_LCTRL | KMOD_RALT,
         B_CONTROL_KEY | B_COMMAND_KEY | B_LEFT_CONTROL_KEY | B_OPTION_KEY | B_RIGHT_OPTION_KEY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState state;
        std::vector<InputMessage> down = translate_event(Key(SDLK_TAB, c.mod), state);
        std::vector<InputMessage> up = translate_event(Key(SDLK_TAB, c.mod, SDL_KEYUP), state);
        std::vector<InputMessage> moved = translate_event(Motion(1, 1), state);
        ASSERT_EQ(down.size(), 1u);
        ASSERT_EQ(up.size(), 1u);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(static_cast<uint32>(Int(down[0], "modifiers")), c.mask);
        EXPECT_EQ(static_cast<uint32>(Int(up[0], "modifiers")), c.mask);
        EXPECT_EQ(static_cast<uint32>(Int(moved[0], "modifiers")), c.mask);
        EXPECT_EQ(BPrivate::kit_modifiers(c.mod), c.mask);
    }
}

// A special key held down: its repeats are marked and its release gives its code, whatever
// the modifiers at the release.
TEST(EventTranslator, ASpecialKeysRepeatsAndReleaseKeepItsCode) {
    for (const SpecialKey& k : kSpecialKeys) {
        SCOPED_TRACE(SDL_GetKeyName(k.sym));
        InputState state;
        std::vector<InputMessage> out;
        for (const SDL_Event& event : {Key(k.sym), Key(k.sym, KMOD_NONE, SDL_KEYDOWN, 1),
                                       Key(k.sym, KMOD_LSHIFT, SDL_KEYUP)}) {
            std::vector<InputMessage> step = translate_event(event, state);
            out.insert(out.end(), step.begin(), step.end());
        }
        ASSERT_EQ(out.size(), 3u);
        const uint32 whats[] = {B_KEY_DOWN, B_KEY_DOWN, B_KEY_UP};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(out[i].message.what, whats[i]) << i;
            EXPECT_EQ(Bytes(out[i]), std::string(1, k.code)) << i;
            EXPECT_EQ(out[i].message.HasData("be:key_repeat", B_INT32_TYPE), i == 1) << i;
        }
    }
}

// The wheel: SDL's up is the kit's negative y, each axis on its own, to the window the
// wheel turned over.
TEST(EventTranslator, TheWheelGivesItsDeltasToItsWindow) {
    struct Case {
        Sint32 x, y;
        float deltaX, deltaY;
    };
    const Case cases[] = {{0, 1, 0, -1}, {0, -1, 0, 1},  {0, -3, 0, 3},
                          {1, 0, 1, 0},  {-2, 0, -2, 0}, {1, 1, 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wheel " << c.x << "," << c.y);
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = 9;
        event.wheel.x = c.x;
        event.wheel.y = c.y;
        InputState state;
        std::vector<InputMessage> out = translate_event(event, state);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_MOUSE_WHEEL_CHANGED));
        EXPECT_EQ(out[0].windowId, 9u);
        float x = 99, y = 99;
        ASSERT_EQ(out[0].message.FindFloat("be:wheel_delta_x", &x), B_OK);
        ASSERT_EQ(out[0].message.FindFloat("be:wheel_delta_y", &y), B_OK);
        EXPECT_EQ(x, c.deltaX);
        EXPECT_EQ(y, c.deltaY);
    }
}

// On a dense screen the mouse's pixels become the windows' units, rounded down: a point
// just left of or above a window is outside it, never at its edge.
TEST(EventTranslator, TheMouseIsInWindowUnitsRoundedDown) {
    struct Case {
        int32 scale;
        int x, y;
        BPoint where;
    };
    const Case cases[] = {
        {1, 5, 7, BPoint(5, 7)},
        {2, 5, 7, BPoint(2, 3)},
        {2, 4, 6, BPoint(2, 3)},
        {2, -1, -1, BPoint(-1, -1)},
        {2, -2, 0, BPoint(-1, 0)},
        {3, -4, 8, BPoint(-2, 2)},
        {0, 5, 7, BPoint(5, 7)},
        {2, INT32_MIN, INT32_MAX,
         BPoint(static_cast<float>(INT32_MIN / 2), static_cast<float>(INT32_MAX / 2))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.x << "," << c.y);
        for (const SDL_Event& event :
             {Motion(c.x, c.y), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y),
              Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y)}) {
            InputState state;
            state.scale = c.scale;
            std::vector<InputMessage> out = translate_event(event, state);
            ASSERT_EQ(out.size(), 1u);
            BPoint where;
            ASSERT_EQ(out[0].message.FindPoint("where", &where), B_OK);
            EXPECT_EQ(where, c.where) << "event " << event.type;
        }
    }
}

TEST(EventTranslator, WindowEventsGoToTheirWindowAndQuitToTheApplication) {
    InputState state;
    std::vector<InputMessage> out = translate_event(WindowEvent(SDL_WINDOWEVENT_CLOSE, 3), state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_QUIT_REQUESTED));
    EXPECT_EQ(out[0].windowId, 3u);

    for (bool gained : {true, false}) {
        out = translate_event(
            WindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST, 4),
            state);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_WINDOW_ACTIVATED));
        EXPECT_EQ(out[0].windowId, 4u);
        bool active = !gained;
        ASSERT_EQ(out[0].message.FindBool("active", &active), B_OK);
        EXPECT_EQ(active, gained);
    }

    // Events of no interest give nothing.
    EXPECT_TRUE(translate_event(WindowEvent(SDL_WINDOWEVENT_MOVED), state).empty());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    out = translate_event(quit, state);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message.what, static_cast<uint32>(B_QUIT_REQUESTED));
    EXPECT_EQ(out[0].windowId, 0u);
}

// A release that happens while another window has the focus is never seen, so what was
// held must not stick.
TEST(EventTranslator, AChangeOfFocusForgetsHeldButtonsAndModifiers) {
    for (Uint8 change : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        SCOPED_TRACE(testing::Message() << "window event " << int(change));
        InputState state;
        translate_event(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), state);
        translate_event(Key(SDLK_LCTRL, KMOD_LCTRL), state);
        translate_event(WindowEvent(change), state);
        EXPECT_EQ(state.buttons, 0u);
        EXPECT_EQ(state.sdlModifiers, 0u);

        std::vector<InputMessage> moved = translate_event(Motion(2, 2), state);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(Int(moved[0], "buttons"), 0);
        EXPECT_EQ(Int(moved[0], "modifiers") & B_COMMAND_KEY, 0);
        // Ctrl no longer counts as held, so typed text is kept.
        EXPECT_EQ(Typed({Text("k")}, state), std::vector<std::string>{"k"});
    }
}

// Across a change of focus: a press still waiting for its text goes to the window it was
// made in, before the focus message of another; a key held over the change, whose press
// went to the window that lost the focus, gives no release to the one that has it now; text
// after the change belongs to no key.
TEST(EventTranslator, AChangeOfFocusFlushesThePendingPressAndForgetsHeldKeys) {
    InputState state;
    state.keyText = LayoutText;
    auto in = [](SDL_Event event, uint32 window) {
        event.key.windowID = window; // every event's windowID is in the same place
        return event;
    };
    struct Step {
        SDL_Event event;
        std::vector<std::pair<uint32, std::string>> got; // window, then what and bytes
    };
    const Step steps[] = {
        {in(Key(SDLK_a, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_A), 7), {}},
        {in(Text("a"), 7), {{7, "down:a"}}},
        {in(Key(0x131, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_I), 7), {}},
        {in(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), 7), {{7, "down:\xc4\xb1"}, {7, "focus:0"}}},
        {in(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), 9), {{9, "focus:1"}}},
        {in(Key(SDLK_a, KMOD_NONE, SDL_KEYUP, 0, SDL_SCANCODE_A), 9), {}},
        {in(Key(0x131, KMOD_NONE, SDL_KEYUP, 0, SDL_SCANCODE_I), 9), {}},
        {in(Text("b"), 9), {{9, "down:b key 0"}}},
        {in(Key(SDLK_c, KMOD_NONE, SDL_KEYDOWN, 0, SDL_SCANCODE_C), 9), {}},
        {in(Text("c"), 9), {{9, "down:c"}}},
        {in(Key(SDLK_c, KMOD_NONE, SDL_KEYUP, 0, SDL_SCANCODE_C), 9), {{9, "up:c"}}},
    };
    for (size_t n = 0; n < sizeof(steps) / sizeof(steps[0]); n++) {
        SCOPED_TRACE(testing::Message() << "step " << n);
        std::vector<std::pair<uint32, std::string>> got;
        for (const InputMessage& m : translate_event(steps[n].event, state)) {
            std::string what =
                m.message.what == B_KEY_DOWN ? "down:" + Bytes(m)
                : m.message.what == B_KEY_UP ? "up:" + Bytes(m)
                : m.message.what == B_WINDOW_ACTIVATED
                    ? std::string("focus:") + (m.message.GetBool("active", false) ? "1" : "0")
                    : "other";
            if (m.message.what == B_KEY_DOWN && Int(m, "key") == 0)
                what += " key 0";
            got.push_back({m.windowId, what});
        }
        EXPECT_EQ(got, steps[n].got);
    }
}

} // namespace
