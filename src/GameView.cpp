#include "GameView.h"

#include <Window.h>

// What colorat answers off the arena: any index but the background will do.
static const uint8 kOffArena = 0;

GameBitmap::GameBitmap(BRect bounds, color_space space, bool acceptsViews,
                       bool needsContiguousMemory)
    : BBitmap(bounds, space, acceptsViews, needsContiguousMemory) {}

GameBitmap::~GameBitmap() {}

uint8 GameBitmap::colorat(BPoint location) {
    BRect bounds = Bounds();
    // Compared as floats first: a NaN or a huge coordinate has no integer to truncate to.
    if (!(location.x > -1 && location.x < bounds.right + 1 && location.y > -1 &&
          location.y < bounds.bottom + 1))
        return kOffArena;
    int32 y = static_cast<int32>(location.y);
    int32 x = static_cast<int32>(location.x);
    return static_cast<const uint8*>(Bits())[BytesPerRow() * y + x];
}

GameView::GameView(BRect frame)
    : BView(frame, "Main View", B_FOLLOW_NONE, B_WILL_DRAW | B_PULSE_NEEDED) {}

GameView::~GameView() {}

void GameView::Pulse() {
    if (Window() != NULL)
        Window()->PostMessage('rfsc');
}
