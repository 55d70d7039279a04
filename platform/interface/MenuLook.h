// The measures menus are drawn with, shared by menus, their items and bars; their colours
// are the controls' own.
#ifndef MENU_LOOK_H
#define MENU_LOOK_H

#include <SupportDefs.h>

class BView;

namespace BPrivate {

struct MenuLook {
    // Padding around labels: beside a label in a column, and around a title in a row.
    static const float kColumnPadding;
    static const float kRowPadding;
    // Between a label and its shortcut.
    static const float kShortcutGap;
    static const float kSeparatorHeight;

    // The height of one item of text in the given view's font.
    static float ItemHeight(const BView* view);
};

} // namespace BPrivate

#endif
