// Measures the text of a window's views against their frames in the kit's font: headings,
// button and field labels, and every title and item of a menu. Call with the window locked.
#ifndef TEXT_FIT_H
#define TEXT_FIT_H

#include <Button.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringView.h>
#include <TextControl.h>
#include <View.h>

#include "interface/MenuLook.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

// The height of a line of text in the view's font.
inline float TextHeight(const BView* view) {
    font_height height;
    view->GetFontHeight(&height);
    return std::ceil(height.ascent + height.descent);
}

// Notes `text` when it needs more than `room` pixels across or the line more than `lines`.
inline void Fit(std::vector<std::string>& misfits, const BView* view, const char* text, float room,
                float lines) {
    if (text == NULL || text[0] == 0)
        return;
    float width = view->StringWidth(text);
    if (width <= room && TextHeight(view) <= lines)
        return;
    std::ostringstream note;
    note << "\"" << text << "\" in " << view->Name() << ": " << width << "x" << TextHeight(view)
         << " in " << room << "x" << lines;
    misfits.push_back(note.str());
}

inline void MenuFits(std::vector<std::string>& misfits, BMenu* menu) {
    bool row = menu->Layout() == B_ITEMS_IN_ROW;
    float padding = row ? BPrivate::MenuLook::kRowPadding : BPrivate::MenuLook::kColumnPadding;
    for (int32 i = 0; i < menu->CountItems(); i++) {
        BMenuItem* item = menu->ItemAt(i);
        BRect frame = item->Frame();
        float room = frame.Width() + 1 - 2 * padding;
        char shortcut = item->Shortcut();
        // A shortcut sits at the right end of its item, a gap after the label.
        if (shortcut != 0 && !row)
            room -= BPrivate::MenuLook::kShortcutGap +
                    menu->StringWidth((std::string("Ctrl+") + shortcut).c_str());
        Fit(misfits, menu, item->Label(), room, frame.Height() + 1);
        if (item->Submenu() != NULL)
            MenuFits(misfits, item->Submenu());
    }
}

// What does not fit, one line each; empty when everything does.
inline std::vector<std::string> TextOutsideFrames(BView* view) {
    std::vector<std::string> misfits;
    BRect bounds = view->Bounds();
    float width = bounds.Width() + 1, height = bounds.Height() + 1;
    if (BMenu* menu = dynamic_cast<BMenu*>(view)) {
        MenuFits(misfits, menu);
    } else if (BStringView* heading = dynamic_cast<BStringView*>(view)) {
        Fit(misfits, view, heading->Text(), width, height);
    } else if (BTextControl* field = dynamic_cast<BTextControl*>(view)) {
        Fit(misfits, view, field->Label(), field->Divider(), height);
    } else if (BControl* control = dynamic_cast<BControl*>(view)) {
        // Inside a button's border; beside a check box's mark it has the rest.
        float room = dynamic_cast<BButton*>(view) != NULL ? width - 6 : width - height;
        Fit(misfits, view, control->Label(), room, height);
    }
    for (int32 i = 0; i < view->CountChildren(); i++) {
        std::vector<std::string> inner = TextOutsideFrames(view->ChildAt(i));
        misfits.insert(misfits.end(), inner.begin(), inner.end());
    }
    return misfits;
}

#endif
