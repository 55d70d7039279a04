// Measures the text of a window's views against their frames in the kit's font, across and
// down to the last row of its descent: headings, button and field labels, and every title and
// item of a menu. Call with the window locked.
#ifndef TEXT_FIT_H
#define TEXT_FIT_H

#include <Button.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <StringView.h>
#include <TextControl.h>
#include <View.h>

#include "interface/ControlLook.h"
#include "interface/MenuLook.h"

#include <sstream>
#include <string>
#include <vector>

// Notes `text` when it needs more than `room` pixels across, or when its line (ascent above
// the baseline's row `baseline`, descent from it down) reaches above row `top` or below row
// `bottom`.
inline void Fit(std::vector<std::string>& misfits, const BView* view, const char* text, float room,
                float top, float bottom, float baseline) {
    if (text == NULL || text[0] == 0)
        return;
    float width = view->StringWidth(text);
    font_height height;
    view->GetFontHeight(&height);
    float first = baseline - height.ascent;
    float last = baseline + height.descent - 1;
    if (width <= room && first >= top && last <= bottom)
        return;
    std::ostringstream note;
    note << "\"" << text << "\" in " << view->Name() << ": " << width << " wide, rows " << first
         << " to " << last << "; room " << room << ", rows " << top << " to " << bottom;
    misfits.push_back(note.str());
}

// The same for text the kit centres on a band, as its controls and menus draw labels.
inline void FitCentred(std::vector<std::string>& misfits, const BView* view, const char* text,
                       float room, BRect band) {
    Fit(misfits, view, text, room, band.top, band.bottom,
        BPrivate::ControlLook::Baseline(view, band));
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
        FitCentred(misfits, menu, item->Label(), room, frame);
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
        FitCentred(misfits, view, heading->Text(), width, bounds);
    } else if (BTextControl* field = dynamic_cast<BTextControl*>(view)) {
        FitCentred(misfits, view, field->Label(), field->Divider(), bounds);
    } else if (BControl* control = dynamic_cast<BControl*>(view)) {
        // Inside a button's border and focus mark, centred on its bounds; beside a check
        // box's mark it has the rest.
        if (dynamic_cast<BButton*>(view) != NULL)
            Fit(misfits, view, control->Label(), width - 6, bounds.top + 3, bounds.bottom - 3,
                BPrivate::ControlLook::Baseline(view, bounds));
        else
            FitCentred(misfits, view, control->Label(), width - height, bounds);
    }
    for (int32 i = 0; i < view->CountChildren(); i++) {
        std::vector<std::string> inner = TextOutsideFrames(view->ChildAt(i));
        misfits.insert(misfits.end(), inner.begin(), inner.end());
    }
    return misfits;
}

#endif
