// How many screen pixels a window's pixel takes on a dense screen: a whole number, so that
// pixels stay crisp, from a density that may come from anywhere (a desktop setting, the
// screen's reported size) and must not be trusted.
#ifndef SCREEN_SCALE_H
#define SCREEN_SCALE_H

#include <SupportDefs.h>

namespace BPrivate {

// A dpi setting as the desktop writes it ("96", "192.5"); 0 for anything else.
float parse_dpi(const char* setting);

// Whether a density could be a screen's: finite, positive, within what screens have.
bool sane_dpi(float dpi);

// 1 at 96 dpi, 2 at 192, at most 4; 1 for a density that is no sane one.
int32 scale_for_dpi(float dpi);

} // namespace BPrivate

#endif
