/*
 * Builds the game window and tears it down; its menu items and views send the messages that drive
 * the game. Drawing goes to an off-screen bitmap, which is then copied to the on-screen view.
 * Pulses stay off until a game starts.
 */
#include "GameWindow.h"

#include "GameView.h"

#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>

GameWindow::GameWindow(BRect frame)
    : BWindow(frame, "Varnok!", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE,
              B_CURRENT_WORKSPACE),
      fmnu_Opts(NULL) {
    fmbr_Menu = new BMenuBar(BRect(0, 0, 600, 18), "Menu Bar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                             B_ITEMS_IN_ROW, true);
    AddChild(fmbr_Menu);

    fmnu_Game = new BMenu("Game", B_ITEMS_IN_COLUMN);
    fmbr_Menu->AddItem(fmnu_Game);
    fmnu_Game->AddItem(new BMenuItem("New Set", new BMessage('nwst')));
    fmnu_Game->AddItem(new BMenuItem("New Game", new BMessage('nwgm'), 'N', 0));
    fmnu_Game->AddItem(new BMenuItem("Show Scores", new BMessage('shws'), 'S', 0));
    fmnu_Game->AddSeparatorItem();
    fmnu_Game->AddItem(new BMenuItem("Quit", new BMessage('quit'), 'Q', 0));

    fmnu_Help = new BMenu("Help", B_ITEMS_IN_COLUMN);
    fmbr_Menu->AddItem(fmnu_Help);
    fmnu_Help->AddItem(new BMenuItem("I'm in pain!!", new BMessage('help'), 'H', 0));
    fmnu_Help->AddItem(new BMenuItem("The Story", new BMessage('stry')));
    fmnu_Help->AddItem(new BMenuItem("About Varnok!", new BMessage('abbt')));

    fpic_Main = new GameView(BRect(0, 23, 600, 440));
    AddChild(fpic_Main);

    fpic_Draw = new BView(BRect(0, 0, 600, 417), "Draw View", B_FOLLOW_ALL_SIDES, 0);
    // It matches fpic_Main, whose height is 440 - 23 = 417, so the copy needs no scaling. B_CMAP8
    // stores one byte per pixel, which colorat relies on when it indexes the bits.
    fbmp_Game = new GameBitmap(BRect(0, 0, 600, 417), B_CMAP8, true, false);
    fbmp_Game->AddChild(fpic_Draw);

    SetPulseRate(0);
}

GameWindow::~GameWindow() {
    // A bitmap deletes the views still attached to it, so the view is detached first to avoid
    // deleting it twice.
    fbmp_Game->RemoveChild(fpic_Draw);
    delete fpic_Draw;
    delete fbmp_Game;
    RemoveChild(fpic_Main);
    delete fpic_Main;
}

bool GameWindow::QuitRequested() {
    be_app->PostMessage(B_QUIT_REQUESTED);
    return true;
}

void GameWindow::WindowActivated(bool active) {
    // Key presses go to the focus view, so without this steering would not reach GameView.
    if (active)
        fpic_Main->MakeFocus(true);
}
