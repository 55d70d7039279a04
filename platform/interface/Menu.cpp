/*
 * Holds the items of a menu, gives each its frame and paints them. A menu owns its items and an
 * item owns its submenu, so menus form a tree; the links back up answer whether a menu is enabled
 * and which window it belongs to. Adding or removing an item lays out the frames again at once,
 * and hit testing, selection and drawing rely on those frames.
 */
#include <Menu.h>

#include <MenuBar.h>
#include <MenuItem.h>
#include <Window.h>

#include "ControlLook.h"
#include "MenuLook.h"
#include "WindowCore.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

using BPrivate::ControlLook;
using BPrivate::MenuLook;

BMenu::BMenu(const char* name, menu_layout layout)
    : BView(BRect(0, 0, 10, 10), name, B_FOLLOW_NONE, B_WILL_DRAW), fItems(NULL), fItemCount(0),
      fItemCapacity(0), fLayout(layout), fEnabled(true), fSuperitem(NULL), fSelected(NULL) {
    SetViewColor(B_TRANSPARENT_COLOR);
}

BMenu::~BMenu() {
    // RemoveItem clears the item's link to this menu before the delete. Going from the last item,
    // nothing has to be shifted.
    while (fItemCount > 0)
        delete RemoveItem(fItemCount - 1);
    free(fItems);
}

void BMenu::AttachedToWindow() {
    _Layout();
}

bool BMenu::AddItem(BMenuItem* item) {
    return AddItem(item, fItemCount);
}

// Takes ownership only when it returns true; after false the item is still the caller's. An item
// already in a menu is refused, since both menus would delete it. An index equal to the count
// appends.
bool BMenu::AddItem(BMenuItem* item, int32 index) {
    if (item == NULL || item->fMenu != NULL || index < 0 || index > fItemCount)
        return false;
    if (fItemCount == fItemCapacity) {
        int32 capacity = fItemCapacity == 0 ? 8 : fItemCapacity * 2;
        // If this fails the old array is still valid and still in fItems. Capacities run 8, 16,
        // 32.
        void* grown = realloc(fItems, sizeof(void*) * static_cast<size_t>(capacity));
        if (grown == NULL)
            return false;
        fItems = static_cast<BMenuItem**>(grown);
        fItemCapacity = capacity;
    }
    memmove(fItems + index + 1, fItems + index, sizeof(void*) * (fItemCount - index));
    fItems[index] = item;
    fItemCount++;
    item->fMenu = this;
    _Layout();
    Invalidate();
    return true;
}

bool BMenu::AddItem(BMenu* submenu) {
    return AddItem(submenu, fItemCount);
}

bool BMenu::AddItem(BMenu* submenu, int32 index) {
    // Checked before the item is made, because its constructor overwrites fSuperitem.
    if (submenu == NULL || submenu->fSuperitem != NULL)
        return false;
    BMenuItem* item = new BMenuItem(submenu);
    if (!AddItem(item, index)) {
        // Both links are cut first, or deleting the item would delete the caller's submenu with
        // it.
        submenu->fSuperitem = NULL;
        item->fSubmenu = NULL;
        delete item;
        return false;
    }
    return true;
}

bool BMenu::AddSeparatorItem() {
    return AddItem(new BSeparatorItem);
}

// Hands the item to the caller, who must delete it or add it elsewhere.
BMenuItem* BMenu::RemoveItem(int32 index) {
    if (index < 0 || index >= fItemCount)
        return NULL;
    BMenuItem* item = fItems[index];
    memmove(fItems + index, fItems + index + 1, sizeof(void*) * (fItemCount - index - 1));
    fItemCount--;
    item->fMenu = NULL;
    if (fSelected == item)
        fSelected = NULL;
    _Layout();
    Invalidate();
    return item;
}

bool BMenu::RemoveItem(BMenuItem* item) {
    return RemoveItem(IndexOf(item)) != NULL;
}

BMenuItem* BMenu::ItemAt(int32 index) const {
    return index >= 0 && index < fItemCount ? fItems[index] : NULL;
}

int32 BMenu::CountItems() const {
    return fItemCount;
}

int32 BMenu::IndexOf(BMenuItem* item) const {
    for (int32 i = 0; i < fItemCount; i++) {
        if (fItems[i] == item)
            return i;
    }
    return -1;
}

// Depth first: an item's submenu is searched before the next item, and the first match wins.
BMenuItem* BMenu::FindItem(const char* label) const {
    if (label == NULL)
        return NULL;
    for (int32 i = 0; i < fItemCount; i++) {
        if (strcmp(fItems[i]->Label(), label) == 0)
            return fItems[i];
        if (BMenu* sub = fItems[i]->Submenu()) {
            if (BMenuItem* found = sub->FindItem(label))
                return found;
        }
    }
    return NULL;
}

BMenuItem* BMenu::FindItem(uint32 command) const {
    for (int32 i = 0; i < fItemCount; i++) {
        if (fItems[i]->Message() != NULL && fItems[i]->Command() == command)
            return fItems[i];
        if (BMenu* sub = fItems[i]->Submenu()) {
            if (BMenuItem* found = sub->FindItem(command))
                return found;
        }
    }
    return NULL;
}

void BMenu::SetEnabled(bool enabled) {
    if (fEnabled == enabled)
        return;
    fEnabled = enabled;
    Invalidate();
    BMenu* super = Supermenu();
    if (super != NULL) {
        // The title is painted by the menu above, so that is where it must be redrawn.
        super->Invalidate(fSuperitem->Frame());
        // A menu switched off while it is open closes.
        BMenuBar* bar = dynamic_cast<BMenuBar*>(super);
        if (!enabled && bar != NULL && bar->_OpenMenu() == this)
            bar->_CloseMenus();
    }
}

// One disabled menu or superitem anywhere up the chain disables everything below it.
bool BMenu::IsEnabled() const {
    if (!fEnabled)
        return false;
    if (fSuperitem != NULL && !fSuperitem->fEnabled)
        return false;
    BMenu* super = Supermenu();
    return super == NULL || super->IsEnabled();
}

BMenu* BMenu::Supermenu() const {
    return fSuperitem != NULL ? fSuperitem->Menu() : NULL;
}

// A closed menu has no window of its own, so the search climbs to the bar it hangs from. That lets
// an item find its window after its menu was closed.
BWindow* BMenu::_OwnerWindow() const {
    for (const BMenu* menu = this; menu != NULL; menu = menu->Supermenu()) {
        if (menu->Window() != NULL && dynamic_cast<const BMenuBar*>(menu) != NULL)
            return menu->Window();
        if (menu->Supermenu() == NULL)
            return menu->Window();
    }
    return NULL;
}

BMenuItem* BMenu::_ItemAt(BPoint where) const {
    for (int32 i = 0; i < fItemCount; i++) {
        if (fItems[i]->Frame().Contains(where))
            return dynamic_cast<BSeparatorItem*>(fItems[i]) != NULL ? NULL : fItems[i];
    }
    return NULL;
}

void BMenu::_Select(BMenuItem* item) {
    if (item == fSelected)
        return;
    if (fSelected != NULL)
        Invalidate(fSelected->Frame());
    fSelected = item;
    if (item != NULL)
        Invalidate(item->Frame());
}

BRect BMenu::_Layout() {
    if (fLayout == B_ITEMS_IN_ROW) {
        float x = 0;
        // Row items take the full height of the view, so it must have its final size before this
        // runs.
        float height = Bounds().Height();
        for (int32 i = 0; i < fItemCount; i++) {
            float width;
            fItems[i]->GetContentSize(&width, NULL);
            width = std::ceil(width + 2 * MenuLook::kRowPadding);
            fItems[i]->fFrame = BRect(x, 0, x + width - 1, height);
            x += width;
        }
        return BRect(0, 0, x - 1, height);
    }
    float width = 0;
    for (int32 i = 0; i < fItemCount; i++) {
        float w;
        fItems[i]->GetContentSize(&w, NULL);
        width = std::fmax(width, w);
    }
    width = std::ceil(width + 2 * MenuLook::kColumnPadding);
    // Starts at 1 to leave room for the edge. Two items 12 high get rows 1 to 12 and 13 to 24, y
    // ends at 25, and the returned rectangle runs from 0 to 25, its last row being the lower edge.
    float y = 1;
    for (int32 i = 0; i < fItemCount; i++) {
        float h;
        fItems[i]->GetContentSize(NULL, &h);
        fItems[i]->fFrame = BRect(1, y, width, y + h - 1);
        y += h;
    }
    return BRect(0, 0, width + 1, y);
}

void BMenu::Draw(BRect) {
    if (fLayout == B_ITEMS_IN_COLUMN) {
        SetHighColor(ControlLook::kRaised);
        FillRect(Bounds());
        SetHighColor(ControlLook::kEdge);
        StrokeRect(Bounds());
    } else {
        SetHighColor(ControlLook::kPanel);
        FillRect(Bounds());
    }
    for (int32 i = 0; i < fItemCount; i++)
        fItems[i]->Draw();
}
