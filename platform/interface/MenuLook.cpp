#include "MenuLook.h"

#include <View.h>

#include <cmath>

namespace BPrivate {

const rgb_color MenuLook::kBarBackground = {216, 216, 216, 255};
const rgb_color MenuLook::kMenuBackground = {232, 232, 232, 255};
const rgb_color MenuLook::kSelectedBackground = {184, 184, 184, 255};
const rgb_color MenuLook::kFrame = {96, 96, 96, 255};
const rgb_color MenuLook::kText = {0, 0, 0, 255};
const rgb_color MenuLook::kDisabledText = {128, 128, 128, 255};

const float MenuLook::kColumnPadding = 12;
const float MenuLook::kRowPadding = 8;
const float MenuLook::kShortcutGap = 24;
const float MenuLook::kSeparatorHeight = 7;

float MenuLook::ItemHeight(const BView* view) {
    font_height height;
    view->GetFontHeight(&height);
    return std::ceil(height.ascent + height.descent) + 5;
}

float MenuLook::Baseline(const BView* view, float top, float bandHeight) {
    font_height height;
    view->GetFontHeight(&height);
    float text = height.ascent + height.descent;
    return std::floor(top + (bandHeight - text) / 2 + height.ascent);
}

} // namespace BPrivate
