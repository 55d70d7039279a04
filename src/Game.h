// The game engine: the roster of four players, the start of a game, the steering of
// player 0 and the three steps of every tick. There is one, the global Game.
#ifndef GAME_H
#define GAME_H

#include "Physics.h"

class BView;
class BWindow;
class GameBitmap;

class GameHandler {
public:
    GameHandler();
    ~GameHandler();

    void setupgame();
    void startnewgame();
    void KeyPress(char key);

    // The three steps of a tick, in this order.
    void checkalive(GameBitmap* grid);
    void doexplosions(BView* drawview);
    void pulse(BView* drawview, BWindow* ender);

    void explode(BView* drawview, BPoint location, int radius, int forks);

    player person[4];

private:
    int32 players;
    int32 dummy;
};

extern GameHandler Game;

#endif
