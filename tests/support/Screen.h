// What the null display shows of a window's content: one pixel as 0xRRGGBB (-1 where the
// window published nothing), and the colours the suites look for.
#ifndef SCREEN_H
#define SCREEN_H

#include <Window.h>

#include "display/null/NullDisplay.h"
#include "interface/WindowCore.h"

const int32 kWhite = 0xffffff;
const int32 kBlack = 0x000000;
const int32 kRed = 0xff0000;

inline int32 ScreenPixel(BWindow* window, int32 x, int32 y) {
    return BPrivate::NullDisplay::Current()->PixelAt(window->_Core()->DisplayId(), x, y);
}

#endif
