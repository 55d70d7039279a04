// The game's arena as the suites meet it: its size and border, a bitmap made the way the
// game window makes its own, and what the screen shows of the game window's arena.
#ifndef ARENA_H
#define ARENA_H

#include "GameView.h"

#include <Bitmap.h>
#include <View.h>
#include <Window.h>

#include "Screen.h"

#include <vector>

const BRect kArena(0, 0, 600, 417);
const int32 kArenaWidth = 601;
const int32 kArenaHeight = 418;
// The border New Game strokes.
const BRect kBorder(20, 20, 580, 393);
// Where the game window shows the arena: below its menu bar.
const int32 kArenaTop = 23;

// A bitmap as the game window makes it, with its draw view attached.
struct ArenaBitmap {
    GameBitmap bitmap{kArena, B_CMAP8, true, false};
    BView* draw = new BView(kArena, "Draw View", B_FOLLOW_ALL_SIDES, 0);

    ArenaBitmap() { bitmap.AddChild(draw); }
};

// The arena on the screen, row by row.
inline std::vector<int32> ScreenArena(BWindow* window) {
    std::vector<int32> pixels;
    pixels.reserve(static_cast<size_t>(kArenaWidth) * kArenaHeight);
    for (int32 y = 0; y < kArenaHeight; y++) {
        for (int32 x = 0; x < kArenaWidth; x++)
            pixels.push_back(ScreenPixel(window, x, y + kArenaTop));
    }
    return pixels;
}

inline int32 ArenaPixel(const std::vector<int32>& arena, int32 x, int32 y) {
    return arena[static_cast<size_t>(y) * kArenaWidth + static_cast<size_t>(x)];
}

#endif
