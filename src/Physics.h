// One contestant: head position and motion, and its roster entry. Also the unit vectors
// the motion steps by and the colours everything in the arena is drawn in.
#ifndef PHYSICS_H
#define PHYSICS_H

#include <GraphicsDefs.h>
#include <Point.h>
#include <String.h>

// Direction codes: 1 up, 2 left, 3 down, 4 right, 7 dead. One up is a quarter turn left.
typedef int32 cardinal;

const cardinal DEAD = 7;

extern BPoint ei;
extern BPoint ej;

const rgb_color PURPLE = {255, 0, 255, 255};
const rgb_color BLUE = {0, 0, 255, 255};
const rgb_color GREEN = {0, 255, 0, 255};
const rgb_color YELLOW = {255, 127, 0, 255};
const rgb_color RED = {255, 0, 0, 225};
const rgb_color BLACK = {0, 0, 0, 225};
// The arena background: a palette index, not a colour.
const uint8 WHITE = 63;

class player {
public:
    BPoint location;
    bool tokill = false;
    rgb_color drawcolor = {0, 0, 0, 0};
    BString name;
    bool human = false;
    char LTKey = 0;
    char RTKey = 0;
    char MNKey = 0;
    char JPKey = 0;

    player() { setup(); }

    // A random place and direction; alive again.
    void setup();

    void advance() {
        switch (direction) {
        case 1:
            location -= ej;
            break;
        case 2:
            location -= ei;
            break;
        case 3:
            location += ej;
            break;
        case 4:
            location += ei;
            break;
        default:
            break;
        }
    }

    // true turns left, false right.
    void turn(bool left) {
        direction += left ? 1 : -1;
        if (direction == 0)
            direction = 4;
        if (direction == 5)
            direction = 1;
    }

    bool alive() { return direction != DEAD; }

    void kill() {
        direction = DEAD;
        tokill = false;
    }

private:
    cardinal direction = 0;
    BPoint mine;
    bool minestate = false;
};

#endif
