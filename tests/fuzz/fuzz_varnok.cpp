// Seeded random input thrown at the whole program, in-process on SDL's dummy video driver.
// A driver thread pushes SDL events, which the display's pump on the main thread translates
// exactly as it does real input. Throughout, the application and every window must answer
// a lock probe within a second and keep their queues bounded; at the end the program must
// quit by one of its real ways out, Run must return and the process must exit with 0.
//
//   fuzz_varnok [events] [seed|random ...]
// Each seed runs in a child process of its own (the program keeps global state).
// VARNOK_FUZZ_EVENTS and VARNOK_FUZZ_SEED override the arguments, to replay a seed.

#include "Varnok.h"

#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include "app/AppCore.h"
#include "interface/WindowCore.h"

#include <SDL.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

using BPrivate::AppCore;
using BPrivate::WindowCore;

namespace {

const char* const kGameTitle = "Varnok!";
const char* const kSettingsTitle = "Varnok! Settings";
const int kGameWidth = 601, kGameHeight = 441;
const int kSettingsWidth = 411, kSettingsHeight = 221;
const int kProbeEvery = 500;
const int32 kQueueBound = 5000;
const bigtime_t kAnswerWithin = 1000000;

// SDL window ids, learnt on the main thread as the display shows each window.
std::atomic<uint32> gGameId{0};
std::atomic<uint32> gSettingsId{0};
std::atomic<bool> gRunEnded{false};
// Set by the driver once it no longer touches the application, which may then go.
std::atomic<bool> gHandsOff{false};

uint64_t gSeed = 0;
std::atomic<int> gSent{0};

[[noreturn]] void fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    fflush(stdout);
    fprintf(stderr, "FAIL (seed %llu, after %d events): ", static_cast<unsigned long long>(gSeed),
            gSent.load());
    vfprintf(stderr, format, args);
    fprintf(stderr, "\n");
    va_end(args);
    fflush(stderr);
    _exit(1);
}

int watch_shown(void*, SDL_Event* event) {
    // The driver never pushes SHOWN; only the display's SDL_ShowWindow on the main thread
    // sends it, so asking SDL about the window here is safe.
    if (event->type != SDL_WINDOWEVENT || event->window.event != SDL_WINDOWEVENT_SHOWN)
        return 1;
    SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
    const char* title = window != NULL ? SDL_GetWindowTitle(window) : "";
    if (strcmp(title, kGameTitle) == 0)
        gGameId.store(event->window.windowID);
    else if (strcmp(title, kSettingsTitle) == 0)
        gSettingsId.store(event->window.windowID);
    return 1;
}

// Waits for a condition; the bound only turns a hang into a report.
template <typename Condition> bool wait_for(Condition condition, int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class Driver {
public:
    Driver(uint64_t seed, int events) : fRandom(seed), fEvents(events) {}

    void Run() {
        if (!wait_for([] { return gGameId.load() != 0; }, 10))
            fail("the game window never came on screen");
        // The Quit item is the one way out the fuzzer may not take before the end.
        SetQuitEnabled(false);
        PostTo(kGameTitle, 'nwst');
        if (!wait_for([] { return gSettingsId.load() != 0; }, 10))
            fail("New Set never showed the settings window");

        int lastProbe = 0;
        while (gSent.load() < fEvents) {
            int batch = 1 + static_cast<int>(Pick(24));
            for (int i = 0; i < batch && gSent.load() < fEvents; i++)
                OneAction();
            Drain();
            // Time for ticks between the batches, now and then long enough for a game to end.
            std::this_thread::sleep_for(std::chrono::milliseconds(Chance(2) ? 300 : Pick(12)));
            Observe();
            if (gSent.load() - lastProbe >= kProbeEvery) {
                Probe();
                lastProbe = gSent.load();
            }
        }
        Drain();
        Probe();
        printf("settings shown %d times, %d games seen running\n", fShowings, fGames);
        // Input that never reached the program would pass everything else.
        if (fEvents >= 2000 && (fShowings < 2 || fGames < 1))
            fail("the input did not drive the program");
        Quit();
    }

private:
    uint32 Pick(uint32 n) { return static_cast<uint32>(fRandom() % n); }
    bool Chance(uint32 percent) { return Pick(100) < percent; }
    int32 Between(int32 low, int32 high) {
        return low + static_cast<int32>(Pick(static_cast<uint32>(high - low + 1)));
    }

    void CheckRunning() {
        if (gRunEnded.load()) {
            gHandsOff.store(true);
            PrintRecent();
            fail("the program quit before it was asked to");
        }
    }

    // The last events sent, oldest first, for a report that can be read without a replay.
    void PrintRecent() {
        int sent = gSent.load();
        for (int n = std::max(0, sent - static_cast<int>(kRecent)); n < sent; n++) {
            const SDL_Event& e = fRecent[static_cast<size_t>(n) % kRecent];
            fprintf(stderr, "  event %d: type 0x%x", n, e.type);
            if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
                fprintf(stderr, " window %u key 0x%x mod 0x%x repeat %d", e.key.windowID,
                        static_cast<unsigned>(e.key.keysym.sym), e.key.keysym.mod, e.key.repeat);
            else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
                fprintf(stderr, " window %u button %d at %d,%d", e.button.windowID, e.button.button,
                        e.button.x, e.button.y);
            else if (e.type == SDL_MOUSEMOTION)
                fprintf(stderr, " window %u at %d,%d", e.motion.windowID, e.motion.x, e.motion.y);
            else if (e.type == SDL_WINDOWEVENT)
                fprintf(stderr, " window %u event %d", e.window.windowID, e.window.event);
            else if (e.type == SDL_TEXTINPUT)
                fprintf(stderr, " window %u text", e.text.windowID);
            fprintf(stderr, "\n");
        }
    }

    void Push(SDL_Event& event) {
        event.common.timestamp = SDL_GetTicks();
        fRecent[static_cast<size_t>(gSent.load()) % kRecent] = event;
        if (SDL_PushEvent(&event) < 0)
            fail("SDL_PushEvent: %s", SDL_GetError());
        gSent.fetch_add(1);
    }

    // Waits until the main thread has taken every SDL event: the pace of the injection.
    void Drain() {
        CheckRunning();
        auto pending = [] {
            return SDL_PeepEvents(NULL, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0 ||
                   gRunEnded.load();
        };
        if (!wait_for(pending, 10))
            fail("the main thread stopped taking SDL events");
        CheckRunning();
    }

    // Every looper must answer within a second and hold a bounded queue.
    void Probe() {
        CheckRunning();
        if (be_app->LockWithTimeout(kAnswerWithin) != B_OK)
            fail("the application did not answer within a second");
        int32 queued = be_app->MessageQueue()->CountMessages();
        be_app->Unlock();
        if (queued > kQueueBound)
            fail("the application's queue holds %d messages", queued);
        for (WindowCore* core : AppCore::Current()->Windows()) {
            std::string title = core->Title();
            if (core->Lock().LockWithTimeout(kAnswerWithin) != B_OK)
                fail("window \"%s\" did not answer within a second", title.c_str());
            queued = core->Looper() != NULL ? core->Looper()->MessageQueue()->CountMessages() : 0;
            core->Lock().Unlock();
            core->Release();
            if (queued > kQueueBound)
                fail("window \"%s\"'s queue holds %d messages", title.c_str(), queued);
        }
    }

    // Runs `action` on the window with the title, locked; false if it is gone.
    template <typename Action> bool WithWindow(const char* title, Action action) {
        bool done = false;
        for (WindowCore* core : AppCore::Current()->Windows()) {
            if (!done && core->Title() == title) {
                if (core->Lock().LockWithTimeout(kAnswerWithin) != B_OK)
                    fail("window \"%s\" did not answer within a second", title);
                if (core->Looper() != NULL) {
                    action(core);
                    done = true;
                }
                core->Lock().Unlock();
            }
            core->Release();
        }
        return done;
    }

    void PostTo(const char* title, uint32 what) {
        CheckRunning();
        if (!WithWindow(title, [what](WindowCore* core) { core->Window()->PostMessage(what); }))
            fail("window \"%s\" is gone", title);
    }

    void SetQuitEnabled(bool enabled) {
        bool found = false;
        WithWindow(kGameTitle, [&](WindowCore* core) {
            BMenuBar* bar = core->Window()->KeyMenuBar();
            BMenuItem* item = bar != NULL ? bar->FindItem('quit') : NULL;
            if (item != NULL) {
                item->SetEnabled(enabled);
                found = true;
            }
        });
        if (!found)
            fail("the game window has no Quit item");
    }

    // Counts the settings' showings and the games that the input brought about.
    void Observe() {
        bool shown = SettingsShown();
        if (shown && !fSettingsShown)
            fShowings++;
        fSettingsShown = shown;
        bool running = false;
        WithWindow(kGameTitle, [&](WindowCore* core) { running = core->PulseInterval() > 0; });
        if (running && !fGameRunning)
            fGames++;
        fGameRunning = running;
    }

    bool SettingsShown() {
        bool shown = false;
        WithWindow(kSettingsTitle, [&](WindowCore* core) { shown = core->hideLevel.load() <= 0; });
        return shown;
    }

    // No game runs and nothing that could start one is still queued.
    bool GameIdle() {
        bool idle = false;
        WithWindow(kGameTitle, [&](WindowCore* core) {
            idle = core->PulseInterval() == 0 && core->Looper()->MessageQueue()->IsEmpty();
        });
        return idle;
    }

    // Mostly the window that takes input now, sometimes the other or one that does not exist.
    uint32 TargetWindow() {
        uint32 game = gGameId.load(), settings = gSettingsId.load();
        uint32 roll = Pick(100);
        if (roll < 4) {
            static const uint32 strangers[] = {0, 5, 99, 0xffffffffu};
            return strangers[Pick(4)];
        }
        if (fSettingsShown)
            return roll < 70 ? settings : game;
        // A hidden window gets only what was on its way as it went.
        return roll < 96 ? game : settings;
    }

    void Size(uint32 id, int* width, int* height) {
        bool settings = id == gSettingsId.load();
        *width = settings ? kSettingsWidth : kGameWidth;
        *height = settings ? kSettingsHeight : kGameHeight;
    }

    uint16 Modifiers() {
        static const uint16 single[] = {KMOD_LSHIFT, KMOD_RSHIFT, KMOD_LCTRL, KMOD_RCTRL,
                                        KMOD_LALT,   KMOD_RALT,   KMOD_LGUI,  KMOD_CAPS,
                                        KMOD_NUM,    KMOD_MODE,   KMOD_SCROLL};
        uint32 roll = Pick(100);
        if (roll < 55)
            return KMOD_NONE;
        if (roll < 85)
            return single[Pick(sizeof single / sizeof single[0])];
        return static_cast<uint16>(fRandom());
    }

    SDL_Keycode Keycode() {
        static const SDL_Keycode special[] = {
            SDLK_BACKSPACE, SDLK_TAB,     SDLK_RETURN,   SDLK_KP_ENTER,    SDLK_ESCAPE,
            SDLK_LEFT,      SDLK_RIGHT,   SDLK_UP,       SDLK_DOWN,        SDLK_SPACE,
            SDLK_DELETE,    SDLK_HOME,    SDLK_END,      SDLK_PAGEUP,      SDLK_PAGEDOWN,
            SDLK_INSERT,    SDLK_F1,      SDLK_F12,      SDLK_F13,         SDLK_F24,
            SDLK_LSHIFT,    SDLK_RSHIFT,  SDLK_LCTRL,    SDLK_RCTRL,       SDLK_LALT,
            SDLK_RALT,      SDLK_LGUI,    SDLK_MODE,     SDLK_CAPSLOCK,    SDLK_NUMLOCKCLEAR,
            SDLK_KP_0,      SDLK_KP_9,    SDLK_KP_PLUS,  SDLK_PRINTSCREEN, SDLK_MENU,
            SDLK_UNKNOWN,   SDLK_AC_BACK, SDLK_AUDIOPLAY};
        uint32 roll = Pick(100);
        if (roll < 45)
            return static_cast<SDL_Keycode>(0x21 + Pick(0x7e - 0x21 + 1));
        if (roll < 55) // The steering keys and the menu letters.
            return static_cast<SDL_Keycode>("jlnshq"[Pick(6)]);
        if (roll < 85)
            return special[Pick(sizeof special / sizeof special[0])];
        if (roll < 92)
            return static_cast<SDL_Keycode>(0x7f + Pick(0x300));
        return static_cast<SDL_Keycode>(fRandom());
    }

    void Key(uint32 type, uint32 id, SDL_Keycode sym, uint16 mods, bool repeat) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        event.key.windowID = id;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat ? 1 : 0;
        event.key.keysym.sym = sym;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(Pick(SDL_NUM_SCANCODES + 8));
        event.key.keysym.mod = mods;
        Push(event);
    }

    void Press(uint32 id, SDL_Keycode sym, uint16 mods) {
        Key(SDL_KEYDOWN, id, sym, mods, false);
        Key(SDL_KEYUP, id, sym, mods, false);
    }

    void RandomKey() {
        uint32 id = TargetWindow();
        SDL_Keycode sym = Keycode();
        uint16 mods = Modifiers();
        uint32 roll = Pick(100);
        if (roll < 50) {
            Press(id, sym, mods);
        } else if (roll < 65) { // Held: the key repeats before it is released.
            Key(SDL_KEYDOWN, id, sym, mods, false);
            for (uint32 n = Pick(6); n > 0; n--)
                Key(SDL_KEYDOWN, id, sym, mods, true);
            Key(SDL_KEYUP, id, sym, mods, false);
        } else {
            Key(Chance(60) ? SDL_KEYDOWN : SDL_KEYUP, id, sym, mods, Chance(20));
        }
    }

    // Valid, truncated and invalid UTF-8, control bytes, sometimes without a terminator.
    void Text(uint32 id) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_TEXTINPUT;
        event.text.windowID = id;
        std::string bytes;
        size_t length = Chance(10) ? SDL_TEXTINPUTEVENT_TEXT_SIZE : 1 + Pick(12);
        while (bytes.size() < length) {
            switch (Pick(8)) {
            case 0:
            case 1:
                bytes += static_cast<char>(0x20 + Pick(0x5f));
                break;
            case 2:
                bytes += static_cast<char>(1 + Pick(0x1f));
                break;
            case 3: { // A valid character of two, three or four bytes.
                uint32 c = 0x80 + Pick(0x10ff80);
                if (c >= 0xd800 && c < 0xe000)
                    c = 0xe9;
                if (c < 0x800) {
                    bytes += static_cast<char>(0xc0 | (c >> 6));
                } else if (c < 0x10000) {
                    bytes += static_cast<char>(0xe0 | (c >> 12));
                    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
                } else {
                    bytes += static_cast<char>(0xf0 | (c >> 18));
                    bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
                    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
                }
                bytes += static_cast<char>(0x80 | (c & 0x3f));
                break;
            }
            case 4: // A lead byte without its continuation.
                bytes += static_cast<char>(0xc2 + Pick(0x33));
                break;
            case 5: { // Continuation, overlong and never-valid bytes.
                static const unsigned char bad[] = {0x80, 0xbf, 0xc0, 0xc1, 0xf5, 0xf8, 0xfe, 0xff};
                bytes += static_cast<char>(bad[Pick(sizeof bad)]);
                break;
            }
            case 6: // A surrogate.
                bytes += "\xed\xa0\x80";
                break;
            default:
                bytes += static_cast<char>(1 + Pick(255));
                break;
            }
        }
        bytes.resize(length);
        memcpy(event.text.text, bytes.data(), std::min(length, sizeof event.text.text));
        Push(event);
    }

    int32 Coordinate(int32 size) {
        uint32 roll = Pick(100);
        if (roll < 90)
            return Between(-40, size + 40);
        static const int32 far[] = {INT_MIN, -100000, -1, 100000, INT_MAX};
        return far[Pick(5)];
    }

    void Mouse(uint32 type, uint32 id, int32 x, int32 y, uint8 button, uint8 clicks) {
        SDL_Event event;
        SDL_zero(event);
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = id;
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = static_cast<uint32>(Pick(8));
        } else {
            event.button.windowID = id;
            event.button.button = button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = clicks;
            event.button.x = x;
            event.button.y = y;
        }
        Push(event);
    }

    void Click(uint32 id, int32 x, int32 y) {
        Mouse(SDL_MOUSEMOTION, id, x, y, 0, 0);
        Mouse(SDL_MOUSEBUTTONDOWN, id, x, y, SDL_BUTTON_LEFT, 1);
        Mouse(SDL_MOUSEBUTTONUP, id, x, y, SDL_BUTTON_LEFT, 1);
    }

    void RandomMouse() {
        uint32 id = TargetWindow();
        int width, height;
        Size(id, &width, &height);
        int32 x = Coordinate(width), y = Coordinate(height);
        uint8 button = static_cast<uint8>(Chance(70) ? SDL_BUTTON_LEFT : 1 + Pick(6));
        uint32 roll = Pick(100);
        if (roll < 45) {
            Mouse(SDL_MOUSEMOTION, id, x, y, 0, 0);
        } else if (roll < 70) { // A drag: down, moves, up somewhere else.
            Mouse(SDL_MOUSEBUTTONDOWN, id, x, y, button, static_cast<uint8>(1 + Pick(3)));
            for (uint32 n = Pick(5); n > 0; n--)
                Mouse(SDL_MOUSEMOTION, id, Coordinate(width), Coordinate(height), 0, 0);
            Mouse(SDL_MOUSEBUTTONUP, id, Coordinate(width), Coordinate(height), button, 1);
        } else if (roll < 90) {
            Mouse(Chance(50) ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, id, x, y, button,
                  static_cast<uint8>(Pick(4)));
        } else {
            SDL_Event event;
            SDL_zero(event);
            event.type = SDL_MOUSEWHEEL;
            event.wheel.windowID = id;
            event.wheel.x = Between(-3, 3);
            event.wheel.y = Between(-3, 3);
            Push(event);
        }
    }

    void WindowEvent(uint32 id, uint8 what, int32 data1 = 0, int32 data2 = 0) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = id;
        event.window.event = what;
        event.window.data1 = data1;
        event.window.data2 = data2;
        Push(event);
    }

    void RandomWindowEvent() {
        uint32 id = TargetWindow();
        // No SHOWN (that is how the ids are learnt) and no close of the game window, which
        // ends the program.
        static const uint8 events[] = {
            SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
            SDL_WINDOWEVENT_FOCUS_LOST,   SDL_WINDOWEVENT_ENTER,      SDL_WINDOWEVENT_LEAVE,
            SDL_WINDOWEVENT_EXPOSED,      SDL_WINDOWEVENT_MOVED,      SDL_WINDOWEVENT_SIZE_CHANGED,
            SDL_WINDOWEVENT_RESIZED,      SDL_WINDOWEVENT_MINIMIZED,  SDL_WINDOWEVENT_RESTORED,
            SDL_WINDOWEVENT_HIDDEN,       SDL_WINDOWEVENT_TAKE_FOCUS, SDL_WINDOWEVENT_CLOSE};
        uint8 what = events[Pick(sizeof events)];
        if (what == SDL_WINDOWEVENT_CLOSE && id == gGameId.load())
            id = gSettingsId.load();
        WindowEvent(id, what, Between(-50, 900), Between(-50, 700));
    }

    void OtherEvent() {
        static const uint32 types[] = {
            SDL_KEYMAPCHANGED, SDL_CLIPBOARDUPDATE,      SDL_TEXTEDITING, SDL_USEREVENT,
            SDL_USEREVENT + 7, SDL_RENDER_TARGETS_RESET, SDL_FINGERDOWN,  SDL_JOYAXISMOTION};
        SDL_Event event;
        SDL_zero(event);
        event.type = types[Pick(sizeof types / sizeof types[0])];
        event.user.windowID = TargetWindow();
        Push(event);
    }

    void OneAction() {
        uint32 id;
        uint32 roll = Pick(1000);
        if (roll < 330) {
            RandomKey();
        } else if (roll < 600) {
            RandomMouse();
        } else if (roll < 720) {
            Text(TargetWindow());
        } else if (roll < 790) {
            RandomWindowEvent();
        } else if (roll < 810) {
            OtherEvent();
        } else if (roll < 850) { // Into a name field, then typing and editing there.
            id = gSettingsId.load();
            int32 row = static_cast<int32>(Pick(4));
            Click(id, Between(10, 200), 50 + 30 * row + Between(0, 20));
            for (uint32 n = Pick(6); n > 0; n--) {
                if (Chance(60))
                    Text(id);
                else
                    Press(id, Keycode(), Chance(30) ? KMOD_LCTRL : KMOD_NONE);
            }
        } else if (roll < 880) { // A key box clicked, then a key for it.
            id = gSettingsId.load();
            Click(id, 250 + 40 * static_cast<int32>(Pick(4)) + Between(0, 30),
                  50 + 30 * static_cast<int32>(Pick(4)) + Between(0, 20));
            Press(id, Keycode(), Modifiers());
        } else if (roll < 900) { // Tab through the settings, forwards and back.
            for (uint32 n = 1 + Pick(8); n > 0; n--)
                Press(gSettingsId.load(), SDLK_TAB, Chance(30) ? KMOD_LSHIFT : KMOD_NONE);
        } else if (roll < 930) { // New Game in a burst.
            for (uint32 n = 2 + Pick(6); n > 0; n--)
                Press(gGameId.load(), SDLK_n, Chance(80) ? KMOD_LCTRL : KMOD_LALT);
        } else if (roll < 950) { // Steering.
            for (uint32 n = 1 + Pick(10); n > 0; n--)
                Press(gGameId.load(), Chance(50) ? SDLK_j : SDLK_l, KMOD_NONE);
        } else if (roll < 962) { // New Set through the Game menu.
            Click(gGameId.load(), 20, 9);
            Click(gGameId.load(), 30, 28);
        } else if (roll < 975) {
            // Shows and hides nest: a user can ask for the settings only while they are
            // hidden, and press Done only while they are shown.
            if (!fSettingsShown)
                PostTo(kGameTitle, 'nwst');
        } else if (roll < 992) {
            if (fSettingsShown)
                Click(gSettingsId.load(), Between(150, 250), Between(180, 210));
        } else if (fSettingsShown) {
            PostTo(kSettingsTitle, 'done');
        }
    }

    // One of the program's ways out, from a settled state.
    void Quit() {
        // Shows nest: New Sets that came before the settings window was up to block them each
        // showed it once more, and one on its way shows it again. Each showing wants its Done.
        int32 level = 0;
        WithWindow(kSettingsTitle, [&](WindowCore* core) { level = core->hideLevel.load(); });
        const int allowed = 10 + std::max(0, 1 - static_cast<int>(level));
        for (int showings = 0; SettingsShown(); showings++) {
            if (showings == allowed)
                fail("Done did not hide the settings window");
            PostTo(kSettingsTitle, 'done');
            auto handled = [this] {
                bool empty = false;
                WithWindow(kSettingsTitle, [&](WindowCore* core) {
                    empty = core->Looper()->MessageQueue()->IsEmpty();
                });
                return empty;
            };
            if (!wait_for(handled, 10))
                fail("the settings window did not take its Done");
        }
        uint32 game = gGameId.load();
        switch (gSeed % 3) {
        case 0:
            // The shortcut works only while no game runs; the players do not steer, so a
            // game ends within seconds.
            if (!wait_for([this] { return GameIdle(); }, 60))
                fail("the game never ended");
            SetQuitEnabled(true);
            Press(game, SDLK_ESCAPE, KMOD_NONE); // closes a menu left open
            Press(game, SDLK_q, KMOD_LCTRL);
            printf("quitting by ctrl+q\n");
            break;
        case 1:
            WindowEvent(game, SDL_WINDOWEVENT_CLOSE);
            printf("quitting by closing the game window\n");
            break;
        default:
            be_app->PostMessage(B_QUIT_REQUESTED);
            printf("quitting by a quit request to the application\n");
            break;
        }
        fflush(stdout);
        gHandsOff.store(true);
        if (!wait_for([] { return gRunEnded.load(); }, 30))
            fail("the program did not quit");
    }

    static const size_t kRecent = 40;
    SDL_Event fRecent[kRecent];
    std::mt19937_64 fRandom;
    int fEvents;
    bool fSettingsShown = true;
    bool fGameRunning = false;
    int fShowings = 0;
    int fGames = 0;
};

int run_one(uint64_t seed, int events) {
    gSeed = seed;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Varnok* application = new Varnok();
    SDL_AddEventWatch(watch_shown, NULL);
    std::thread driver([seed, events] { Driver(seed, events).Run(); });
    application->Run();
    gRunEnded.store(true);
    if (!wait_for([] { return gHandsOff.load(); }, 30))
        fail("the driver did not let go of the application");
    delete application;
    driver.join();
    return 0;
}

uint64_t parse_seed(const std::string& text) {
    if (text == "random")
        return (static_cast<uint64_t>(std::random_device()()) << 32) | std::random_device()();
    return std::strtoull(text.c_str(), NULL, 0);
}

} // namespace

int main(int argc, char** argv) {
    int events = argc > 1 ? atoi(argv[1]) : 50000;
    if (const char* env = getenv("VARNOK_FUZZ_EVENTS"))
        events = atoi(env);
    std::vector<uint64_t> seeds;
    if (const char* env = getenv("VARNOK_FUZZ_SEED"))
        seeds.push_back(parse_seed(env));
    else
        for (int i = 2; i < argc; i++)
            seeds.push_back(parse_seed(argv[i]));
    if (seeds.empty())
        seeds.push_back(parse_seed("random"));

    int failed = 0;
    for (uint64_t seed : seeds) {
        printf("seed %llu, %d events (replay: VARNOK_FUZZ_SEED=%llu VARNOK_FUZZ_EVENTS=%d)\n",
               static_cast<unsigned long long>(seed), events, static_cast<unsigned long long>(seed),
               events);
        fflush(stdout);
        pid_t child = fork();
        if (child < 0) {
            perror("fork");
            return 1;
        }
        if (child == 0)
            exit(run_one(seed, events));
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            printf("seed %llu: exit code 0\n", static_cast<unsigned long long>(seed));
        } else {
            failed++;
            if (WIFSIGNALED(status))
                printf("seed %llu: FAILED, killed by signal %d (%s)\n",
                       static_cast<unsigned long long>(seed), WTERMSIG(status),
                       strsignal(WTERMSIG(status)));
            else
                printf("seed %llu: FAILED, exit code %d\n", static_cast<unsigned long long>(seed),
                       WEXITSTATUS(status));
        }
        fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}
