/*
 * Holds the fixed paddings of menus and derives an item's height from the view's font.
 */
#include "MenuLook.h"

#include <View.h>

#include <cmath>

namespace BPrivate {

const float MenuLook::kColumnPadding = 12;
const float MenuLook::kRowPadding = 8;
const float MenuLook::kShortcutGap = 24;
const float MenuLook::kSeparatorHeight = 7;

float MenuLook::ItemHeight(const BView* view) {
    font_height height;
    view->GetFontHeight(&height);
    // Rounded up before the 5 is added: ascent 9.2 and descent 2.6 give 12 + 5 = 17.
    return std::ceil(height.ascent + height.descent) + 5;
}

} // namespace BPrivate
