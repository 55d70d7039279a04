// The measures and colours menus are drawn with, shared by menus, their items and bars.
#ifndef MENU_LOOK_H
#define MENU_LOOK_H

#include <GraphicsDefs.h>

class BView;

namespace BPrivate {

struct MenuLook {
    static const rgb_color kBarBackground;
    static const rgb_color kMenuBackground;
    static const rgb_color kSelectedBackground;
    static const rgb_color kFrame;
    static const rgb_color kText;
    static const rgb_color kDisabledText;

    // Padding around labels: beside a label in a column, and around a title in a row.
    static const float kColumnPadding;
    static const float kRowPadding;
    // Between a label and its shortcut.
    static const float kShortcutGap;
    static const float kSeparatorHeight;

    // The height of one item of text in the given view's font.
    static float ItemHeight(const BView* view);
    // The baseline of text centred in a band of the given top and height.
    static float Baseline(const BView* view, float top, float height);
};

} // namespace BPrivate

#endif
