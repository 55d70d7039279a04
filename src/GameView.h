// The arena: the 8-bit bitmap everything is drawn into and collisions are read from, and
// the on-screen view that turns pulses into ticks and keys into steering.
#ifndef GAME_VIEW_H
#define GAME_VIEW_H

#include <Bitmap.h>
#include <View.h>

class GameBitmap : public BBitmap {
public:
    GameBitmap(BRect bounds, color_space space, bool acceptsViews, bool needsContiguousMemory);
    virtual ~GameBitmap();

    // The palette index at a point, its coordinates truncated toward zero. Anything
    // outside the bitmap is an obstacle.
    uint8 colorat(BPoint location);
};

class GameView : public BView {
public:
    GameView(BRect frame);
    virtual ~GameView();

    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void Pulse();
};

#endif
