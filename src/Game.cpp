#include "Game.h"

#include "GameView.h"
#include "GameWindow.h"
#include "NewSetWindow.h"

#include <Application.h>
#include <CheckBox.h>
#include <Menu.h>
#include <TextControl.h>
#include <View.h>
#include <Window.h>

#include <cstdlib>
#include <ctime>

// Set before Game is built: the players step by them.
BPoint ei(1, 0);
BPoint ej(0, 1);

GameHandler Game;

// rand and random keep hidden state; every draw happens on the game window's thread, or
// on the main thread before that thread exists.
void player::setup() {
    minestate = false;
    location.x = static_cast<float>((rand() % 560) + 20);  // NOLINT(concurrency-mt-unsafe)
    location.y = static_cast<float>((rand() % 373) + 20);  // NOLINT(concurrency-mt-unsafe)
    // The remainder is 0 to 3, and adding 1 shifts it onto the four codes that advance can move
    // by.
    direction = static_cast<cardinal>((random() % 4) + 1); // NOLINT(concurrency-mt-unsafe)
}

GameHandler::GameHandler() : players(0), dummy(0) {
    setupgame();
}

GameHandler::~GameHandler() {}

void GameHandler::setupgame() {
    struct Entry {
        const char* name;
        bool human;
        rgb_color color;
        char keys[4];
    };
    // The keys stand in the order the loop below reads them: in row 0, 'j' becomes LTKey, 'l'
    // RTKey, 'k' MNKey and 'i' JPKey. Row 0 is the player KeyPress steers.
    static const Entry roster[4] = {{"Tolbraith", true, BLUE, {'j', 'l', 'k', 'i'}},
                                    {"Vexhal", false, PURPLE, {'a', 'd', 's', 'w'}},
                                    {"Dremik", false, YELLOW, {'v', 'n', 'b', 'g'}},
                                    {"Quornelby", false, GREEN, {'4', '6', '5', '8'}}};
    // The counter is a member shared by several methods, so nothing called inside such a loop may
    // run another of them.
    for (dummy = 0; dummy < 4; dummy++) {
        player& p = person[dummy];
        const Entry& e = roster[dummy];
        p.name = e.name;
        p.human = e.human;
        p.drawcolor = e.color;
        p.LTKey = e.keys[0];
        p.RTKey = e.keys[1];
        p.MNKey = e.keys[2];
        p.JPKey = e.keys[3];
    }
}

void GameHandler::startnewgame() {
    for (dummy = 0; dummy < 4; dummy++)
        person[dummy].setup();
    srand(static_cast<unsigned>(clock()));
    players = 4;
}

void GameHandler::KeyPress(char key) {
    // turn would change a dead player's 7 to 8 or 6, which alive() takes for living.
    if (!person[0].alive())
        return;
    if (key == 'j')
        person[0].turn(true);
    else if (key == 'l')
        person[0].turn(false);
}

void GameHandler::checkalive(GameBitmap* grid) {
    for (dummy = 0; dummy < 4; dummy++) {
        player& p = person[dummy];
        // All players are judged before doexplosions draws, so nobody dies in this tick on a line
        // from this tick's explosions.
        if (p.alive())
            p.tokill = grid->colorat(p.location) != WHITE;
    }
}

void GameHandler::doexplosions(BView* drawview) {
    for (dummy = 0; dummy < 4; dummy++) {
        player& p = person[dummy];
        if (!p.tokill)
            continue;
        explode(drawview, p.location, 30, 10);
        // Clearing tokill here makes a death explode and lower the count only once, since
        // checkalive skips the dead.
        p.kill();
        players--;
    }
}

void GameHandler::explode(BView* drawview, BPoint location, int radius, int forks) {
    drawview->SetHighColor(RED);
    // A radius of 0 or less has no end points to draw.
    if (radius <= 0)
        return;
    for (int fork = 0; fork < forks; fork++) {
        BPoint end;
        // A radius of 30 gives offsets from -30 to 29. A radius of 0 would make this a division by
        // zero, hence the return above.
        int dx = (rand() % (2 * radius)) - radius; // NOLINT(concurrency-mt-unsafe)
        int dy = (rand() % (2 * radius)) - radius; // NOLINT(concurrency-mt-unsafe)
        end.x = location.x + static_cast<float>(dx);
        end.y = location.y + static_cast<float>(dy);
        drawview->StrokeLine(location, end, B_SOLID_HIGH);
    }
}

void GameHandler::pulse(BView* drawview, BWindow* ender) {
    for (dummy = 0; dummy < 4; dummy++) {
        player& p = person[dummy];
        if (!p.alive())
            continue;
        drawview->SetHighColor(p.drawcolor);
        // The spot is painted before the head leaves it, so the next checkalive tests the new
        // position and not the player's own fresh mark. Two left turns between ticks send the head
        // back onto its trail: up (1) becomes left (2), then down (3).
        drawview->StrokeEllipse(p.location, 0, 0, B_SOLID_HIGH);
        p.advance();
    }
    // Several players can die in one tick, taking the count from 2 straight to 0, so the test
    // cannot be for exactly 1.
    if (players <= 1)
        ender->PostMessage('endg');
}

void GameView::KeyDown(const char* bytes, int32) {
    Game.KeyPress(bytes[0]);
}

void GameWindow::MessageReceived(BMessage* message) {
    switch (message->what) {
    case 'rfsc':
        Game.checkalive(fbmp_Game);
        if (fbmp_Game->Lock()) {
            Game.doexplosions(fpic_Draw);
            Game.pulse(fpic_Draw, this);
            // Drawing is buffered; Sync makes the pixels complete before DrawBitmap and the next
            // checkalive read them.
            fpic_Draw->Sync();
            fbmp_Game->Unlock();
        }
        fpic_Main->DrawBitmap(fbmp_Game);
        break;
    case 'nwgm': {
        BRect border(20, 20, 580, 393);
        if (fbmp_Game->Lock()) {
            fpic_Draw->SetHighColor(BLACK);
            fpic_Draw->StrokeRect(border, B_SOLID_HIGH);
            fbmp_Game->Unlock();
        }
        // With both menus off, a second game or the settings cannot be picked from them until
        // 'endg'.
        fmnu_Game->SetEnabled(false);
        fmnu_Help->SetEnabled(false);
        Game.startnewgame();
        SetPulseRate(1000);
        break;
    }
    case 'endg':
        fmnu_Game->SetEnabled(true);
        fmnu_Help->SetEnabled(true);
        SetPulseRate(0);
        break;
    case 'nwst':
        be_app->PostMessage('impt');
        break;
    case 'quit':
        be_app->PostMessage(B_QUIT_REQUESTED);
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}

// Shows nest, so each opening shows only a hidden window and each Done hides only a shown
// one: a second New Set or a second click on Done, queued before the first was handled,
// must not leave the window needing two of the other. The lock keeps a Done on the
// window's thread from hiding it between the look and the show.
void NewSetWindow::Import() {
    bool locked = Lock();
    if (IsHidden())
        Show();
    if (!locked)
        return;
    for (int32 index = 0; index < 4; index++) {
        player& p = Game.person[index];
        ftxt_Names[index]->SetText(p.name.String());
        fchk_Human[index]->SetValue(p.human ? 1 : 0);
        fpic_KeyLT[index]->store = p.LTKey;
        fpic_KeyRT[index]->store = p.RTKey;
        fpic_KeyMN[index]->store = p.MNKey;
        fpic_KeyJP[index]->store = p.JPKey;
        // The window may already have drawn the boxes with their old keys.
        fpic_KeyLT[index]->Invalidate();
        fpic_KeyRT[index]->Invalidate();
        fpic_KeyMN[index]->Invalidate();
        fpic_KeyJP[index]->Invalidate();
    }
    Unlock();
}

void NewSetWindow::Export() {
    for (int32 index = 0; index < 4; index++) {
        player& p = Game.person[index];
        p.name = ftxt_Names[index]->Text();
        p.human = fchk_Human[index]->Value() != 0;
        p.LTKey = fpic_KeyLT[index]->store;
        p.RTKey = fpic_KeyRT[index]->store;
        p.MNKey = fpic_KeyMN[index]->store;
        p.JPKey = fpic_KeyJP[index]->store;
    }
    if (!IsHidden())
        Hide();
}
