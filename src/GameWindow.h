// The window the game is played in: the menus, the on-screen arena view, and off screen
// the arena bitmap with the view that draws into it. Pulses become ticks here.
#ifndef GAME_WINDOW_H
#define GAME_WINDOW_H

#include <Window.h>

class BMenu;
class BMenuBar;
class GameBitmap;
class GameView;

class GameWindow : public BWindow {
public:
    GameWindow(BRect frame);
    virtual ~GameWindow();

    virtual void MessageReceived(BMessage* message);
    virtual bool QuitRequested();
    virtual void WindowActivated(bool active);

private:
    GameView* fpic_Main;
    BView* fpic_Draw;
    GameBitmap* fbmp_Game;
    BMenuBar* fmbr_Menu;
    BMenu* fmnu_Game;
    BMenu* fmnu_Opts;
    BMenu* fmnu_Help;
};

#endif
