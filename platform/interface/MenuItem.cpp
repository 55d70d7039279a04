/*
 * Implements a menu's entries: their label, shortcut and state, their measuring and drawing, and
 * the message sent when one is chosen. fMenu links an item to the menu that holds it; without one,
 * an item measures as 0 and draws nothing. Changes that can alter an item's width lay the whole
 * menu out again, while changes of state redraw only the item's frame. A separator is an item that
 * stays disabled and draws a line instead of text.
 */
#include <MenuItem.h>

#include <Menu.h>
#include <MenuBar.h>
#include <Window.h>

#include "ControlLook.h"
#include "Display.h"
#include "MenuLook.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using BPrivate::ControlLook;
using BPrivate::MenuLook;

BMenuItem::BMenuItem(const char* label, BMessage* message, char shortcut, uint32 modifiers)
    : BInvoker(message, NULL), fLabel(strdup(label != NULL ? label : "")), fSubmenu(NULL),
      fMenu(NULL), fShortcut(shortcut), fModifiers(modifiers), fEnabled(true), fMarked(false) {}

// The submenu's name is copied here once, so renaming the submenu later leaves the label as it
// was. The item owns the submenu and deletes it in its destructor.
BMenuItem::BMenuItem(BMenu* submenu, BMessage* message)
    : BInvoker(message, NULL),
      fLabel(strdup(submenu != NULL && submenu->Name() != NULL ? submenu->Name() : "")),
      fSubmenu(submenu), fMenu(NULL), fShortcut(0), fModifiers(0), fEnabled(true), fMarked(false) {
    if (submenu != NULL)
        submenu->fSuperitem = this;
}

BMenuItem::~BMenuItem() {
    // An item deleted while in a menu leaves it, rather than leave it a dangling pointer.
    if (fMenu != NULL)
        fMenu->RemoveItem(this);
    if (fSubmenu != NULL) {
        // Detached first, so that no parent view keeps a pointer to the deleted submenu.
        fSubmenu->RemoveSelf();
        delete fSubmenu;
    }
    free(fLabel);
}

void BMenuItem::SetLabel(const char* label) {
    free(fLabel);
    fLabel = strdup(label != NULL ? label : "");
    if (fMenu != NULL) {
        fMenu->_Layout();
        fMenu->Invalidate();
    }
}

void BMenuItem::SetEnabled(bool enabled) {
    if (fEnabled == enabled)
        return;
    fEnabled = enabled;
    if (fMenu != NULL)
        fMenu->Invalidate(fFrame);
}

// An item counts as enabled only if its own flag, its submenu's flag and the menu holding it all
// agree, so disabling a menu disables its items without touching their flags.
bool BMenuItem::IsEnabled() const {
    if (!fEnabled)
        return false;
    if (fSubmenu != NULL && !fSubmenu->fEnabled)
        return false;
    return fMenu == NULL || fMenu->IsEnabled();
}

void BMenuItem::SetMarked(bool marked) {
    fMarked = marked;
    if (fMenu != NULL)
        fMenu->Invalidate(fFrame);
}

void BMenuItem::SetShortcut(char shortcut, uint32 modifiers) {
    fShortcut = shortcut;
    fModifiers = modifiers;
    // In a column the shortcut's text is part of the item's width, so a new one can change the
    // menu's layout.
    if (fMenu != NULL) {
        fMenu->_Layout();
        fMenu->Invalidate();
    }
}

char BMenuItem::Shortcut(uint32* modifiers) const {
    if (modifiers != NULL)
        *modifiers = fModifiers;
    return fShortcut;
}

bool BMenuItem::IsSelected() const {
    return fMenu != NULL && fMenu->_Selected() == this;
}

BLooper* BMenuItem::_DefaultLooper() const {
    return fMenu != NULL ? fMenu->_OwnerWindow() : NULL;
}

status_t BMenuItem::Invoke(BMessage* message) {
    if (!IsEnabled())
        return B_NOT_ALLOWED;
    // A message passed in takes the place of the item's own for this call; with neither there is
    // nothing to send.
    BMessage* base = message != NULL ? message : Message();
    if (base == NULL)
        return B_BAD_VALUE;
    // The fields are added to a copy, because adding them to the item's own message would pile up
    // another value of each at every choice.
    BMessage copy(*base);
    copy.AddInt64("when", system_time());
    copy.AddPointer("source", this);
    // The index is -1 for an item outside a menu.
    copy.AddInt32("index", fMenu != NULL ? fMenu->IndexOf(this) : -1);
    return BInvoker::Invoke(&copy);
}

// Ctrl is the command key users expect on a desktop; a display may name another.
static std::atomic<const char*> sCommandKeyName{"Ctrl"};

void BPrivate::set_command_key_name(const char* name) {
    // Only the pointer is kept, so the name must stay valid for as long as shortcuts are measured
    // or drawn.
    sCommandKeyName.store(name);
}

// The text that shows a shortcut.
static void shortcut_text(char shortcut, uint32 modifiers, char* text, size_t size) {
    // A shortcut 'q' with B_SHIFT_KEY reads "Ctrl+Shift+Q" under the default key name; text longer
    // than the buffer is cut off.
    const char* shift = (modifiers & B_SHIFT_KEY) != 0 ? "Shift+" : "";
    snprintf(text, size, "%s+%s%c", sCommandKeyName.load(), shift,
             toupper(static_cast<unsigned char>(shortcut)));
}

void BMenuItem::GetContentSize(float* width, float* height) {
    float w = fMenu != NULL ? fMenu->StringWidth(fLabel) : 0;
    // The same condition as in Draw, which shows shortcuts only outside a row; the two must change
    // together or the text would lack room.
    if (fShortcut != 0 && fMenu != NULL && fMenu->Layout() == B_ITEMS_IN_COLUMN) {
        char text[32];
        shortcut_text(fShortcut, fModifiers, text, sizeof(text));
        w += MenuLook::kShortcutGap + fMenu->StringWidth(text);
    }
    if (width != NULL)
        *width = w;
    if (height != NULL)
        *height = fMenu != NULL ? MenuLook::ItemHeight(fMenu) : 0;
}

void BMenuItem::Draw() {
    BMenu* menu = fMenu;
    if (menu == NULL)
        return;
    bool row = menu->Layout() == B_ITEMS_IN_ROW;
    bool selected = IsSelected();
    rgb_color background = row ? ControlLook::kPanel : ControlLook::kRaised;
    menu->SetHighColor(selected ? ControlLook::kSelection : background);
    menu->FillRect(fFrame);
    menu->SetLowColor(selected ? ControlLook::kSelection : background);
    menu->SetHighColor(IsEnabled() ? ControlLook::kText : ControlLook::kDisabledText);
    float padding = row ? MenuLook::kRowPadding : MenuLook::kColumnPadding;
    float baseline = ControlLook::Baseline(menu, fFrame);
    menu->DrawString(fLabel, BPoint(fFrame.left + padding, baseline));
    // The mark sits inside the column's left padding, so marking an item neither moves its label
    // nor changes its size.
    if (fMarked && !row)
        menu->DrawString("\xe2\x9c\x93", BPoint(fFrame.left + 1, baseline));
    if (fShortcut != 0 && !row) {
        char text[32];
        shortcut_text(fShortcut, fModifiers, text, sizeof(text));
        // Right-aligned, so the shortcuts of a column end at the same distance from the right edge
        // whatever their length.
        float x = fFrame.right - padding - menu->StringWidth(text);
        menu->DrawString(text, BPoint(x, baseline));
    }
}

BSeparatorItem::BSeparatorItem() : BMenuItem("", NULL) {
    // Calls the base version by name, since the override below ignores every call and would leave
    // the separator enabled.
    BMenuItem::SetEnabled(false);
}

BSeparatorItem::~BSeparatorItem() {}

void BSeparatorItem::SetEnabled(bool) {}

void BSeparatorItem::GetContentSize(float* width, float* height) {
    if (width != NULL)
        *width = 0;
    if (height != NULL)
        *height = MenuLook::kSeparatorHeight;
}

void BSeparatorItem::Draw() {
    BMenu* menu = Menu();
    if (menu == NULL)
        return;
    BRect frame = Frame();
    menu->SetHighColor(ControlLook::kRaised);
    menu->FillRect(frame);
    // Rounded down to a whole pixel row: a frame from 10 to 15 puts the line at 12.
    float y = std::floor((frame.top + frame.bottom) / 2);
    menu->SetHighColor(ControlLook::kDisabledText);
    menu->StrokeLine(BPoint(frame.left + 4, y), BPoint(frame.right - 4, y));
}
