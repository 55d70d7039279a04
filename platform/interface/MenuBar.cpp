/*
 * Runs the menus of a bar: opens a title's submenu as a child view of the window, follows mouse
 * and keys while it is open, and closes it again. Opening first closes what was open, then makes
 * this bar the menu tracker of the window's core; closing gives that role up. Mouse and Enter or
 * Space invoke an item after the menus are closed.
 */
#include <MenuBar.h>

#include <MenuItem.h>
#include <Window.h>

#include "ControlLook.h"
#include "MenuLook.h"
#include "WindowCore.h"

#include <cmath>

using BPrivate::ControlLook;
using BPrivate::MenuLook;

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode, menu_layout layout,
                   bool resizeToFit)
    : BMenu(name, layout), fResizeToFit(resizeToFit), fOpen(NULL), fOpenTitle(NULL),
      fReleaseInvokes(false) {
    MoveTo(frame.LeftTop());
    ResizeTo(frame.Width(), frame.Height());
    SetResizingMode(resizingMode);
}

BMenuBar::~BMenuBar() {
    // An open menu is a child of the window, not of the bar; it is taken out here before ~BMenu
    // deletes the items that own it.
    _CloseMenus();
}

void BMenuBar::AttachedToWindow() {
    if (fResizeToFit && Parent() != NULL) {
        // As wide as the window, and at least as tall as a line of text.
        BRect parent = Parent()->Bounds();
        font_height text;
        GetFontHeight(&text);
        // With ascent 7.4 and descent 1.9 the text needs 10 + 4 = 14; a taller frame keeps its
        // height.
        float height = std::fmax(Frame().Height(), std::ceil(text.ascent + text.descent) + 4);
        ResizeTo(parent.Width() - Frame().left, height);
    }
    if (Window()->KeyMenuBar() == NULL)
        Window()->SetKeyMenuBar(this);
    // Comes last, because the row layout takes its item height from the bar's final size.
    BMenu::AttachedToWindow();
}

void BMenuBar::DetachedFromWindow() {
    _CloseMenus();
    if (Window()->KeyMenuBar() == this)
        Window()->SetKeyMenuBar(NULL);
}

void BMenuBar::Draw(BRect update) {
    BMenu::Draw(update);
    SetHighColor(ControlLook::kSelection);
    BRect bounds = Bounds();
    // Drawn after the items, whose frames reach down to this line and would cover it.
    StrokeLine(bounds.LeftBottom(), bounds.RightBottom());
}

BMenuItem* BMenuBar::_TitleAt(BPoint where) const {
    for (int32 i = 0; i < CountItems(); i++) {
        BMenuItem* title = ItemAt(i);
        if (title->Frame().Contains(where))
            return title;
    }
    return NULL;
}

void BMenuBar::MouseDown(BPoint where) {
    BMenuItem* title = _TitleAt(where);
    if (title == NULL || !title->IsEnabled())
        return;
    _Open(title);
    fReleaseInvokes = false;
}

void BMenuBar::_Open(BMenuItem* title) {
    if (title == fOpenTitle)
        return;
    BWindow* window = Window();
    BMenu* menu = title->Submenu();
    _CloseMenus();
    _Select(title);
    if (menu == NULL || window == NULL)
        return;
    BRect size = menu->_Layout();
    BPoint at = ConvertToParent(BPoint(title->Frame().left, Bounds().bottom + 1));
    BRect bounds = window->Bounds();
    // A menu that would pass the right edge is moved left: with the edge at 299 and a width of
    // 100, a start of 250 becomes 199. A menu wider than the window starts at 0.
    if (at.x + size.Width() > bounds.right)
        at.x = std::fmax(0, bounds.right - size.Width());
    menu->MoveTo(at);
    menu->ResizeTo(size.Width(), size.Height());
    menu->_Select(NULL);
    window->AddChild(menu);
    fOpen = menu;
    fOpenTitle = title;
    BPrivate::WindowCore* core = window->_Core();
    core->menuTracker = this;
    core->OpenPopup(menu);
}

void BMenuBar::_CloseMenus() {
    if (fOpenTitle != NULL)
        _Select(NULL);
    if (fOpen != NULL) {
        BMenu* menu = fOpen;
        // Cleared before the removal, so that a nested call finds nothing left to remove.
        // RemoveSelf only detaches the menu; its item still owns it.
        fOpen = NULL;
        menu->_Select(NULL);
        menu->RemoveSelf();
    }
    fOpenTitle = NULL;
    _Select(NULL);
    if (Window() != NULL) {
        BPrivate::WindowCore* core = Window()->_Core();
        if (core->menuTracker == this) {
            core->menuTracker = NULL;
            core->ClosePopup();
        }
    }
}

// The point is in parent coordinates and is converted separately for the bar and for the open
// menu.
void BMenuBar::_TrackMouse(uint32 what, BPoint where) {
    BPoint inBar = ConvertFromParent(where);
    BMenuItem* title = Bounds().Contains(inBar) ? _TitleAt(inBar) : NULL;
    BMenuItem* item = NULL;
    bool inMenu = false;
    if (fOpen != NULL) {
        BPoint inMenuPoint = fOpen->ConvertFromParent(where);
        inMenu = fOpen->Bounds().Contains(inMenuPoint);
        item = inMenu ? fOpen->_ItemAt(inMenuPoint) : NULL;
    }
    if (what == B_MOUSE_MOVED) {
        if (title != NULL && title != fOpenTitle && title->IsEnabled())
            _Open(title);
        if (fOpen != NULL)
            fOpen->_Select(item != NULL && item->IsEnabled() ? item : NULL);
        // Set once the pointer has been over an item or off the titles. A click let go on the
        // title that opened the menu leaves it open; a press dragged out and released outside
        // closes it.
        if (item != NULL || title == NULL)
            fReleaseInvokes = true;
        return;
    }
    if (what == B_MOUSE_DOWN) {
        if (title != NULL) {
            if (title == fOpenTitle)
                _CloseMenus();
            else if (title->IsEnabled())
                _Open(title);
            fReleaseInvokes = false;
        } else if (!inMenu) {
            _CloseMenus();
        }
        return;
    }
    if (what == B_MOUSE_UP) {
        if (item != NULL && item->IsEnabled()) {
            // The menu leaves the window before the message is sent; the item survives, as it
            // belongs to the detached menu.
            _CloseMenus();
            item->Invoke();
        } else if (!inMenu && title == NULL && fReleaseInvokes) {
            _CloseMenus();
        }
    }
}

void BMenuBar::_Step(BMenu* menu, int32 direction) {
    int32 count = menu->CountItems();
    if (count == 0)
        return;
    int32 index = menu->IndexOf(menu->_Selected());
    for (int32 n = 0; n < count; n++) {
        // With nothing selected, down starts at 0 and up at count - 1. Otherwise the index wraps:
        // of 4 items, down from 3 gives (3 + 1 + 4) % 4 = 0. If no item is usable, the loop ends
        // after count tries and the selection stays as it was.
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
        BMenuItem* item = menu->ItemAt(index);
        if (item->IsEnabled() && dynamic_cast<BSeparatorItem*>(item) == NULL) {
            menu->_Select(item);
            return;
        }
    }
}

void BMenuBar::_TrackKey(const char* bytes) {
    switch (bytes[0]) {
    case B_ESCAPE:
        _CloseMenus();
        break;
    case B_LEFT_ARROW:
    case B_RIGHT_ARROW: {
        int32 count = CountItems();
        int32 index = IndexOf(fOpenTitle);
        int32 step = bytes[0] == B_RIGHT_ARROW ? 1 : -1;
        for (int32 n = 1; n < count; n++) {
            // Adding count * n keeps the sum from going negative: with 3 titles, left from 0 tries
            // (0 - 1 + 3) % 3 = 2, then (0 - 2 + 6) % 3 = 1.
            BMenuItem* title = ItemAt((index + step * n + count * n) % count);
            if (title->IsEnabled()) {
                _Open(title);
                break;
            }
        }
        break;
    }
    case B_UP_ARROW:
    case B_DOWN_ARROW:
        if (fOpen != NULL)
            _Step(fOpen, bytes[0] == B_DOWN_ARROW ? 1 : -1);
        break;
    case B_ENTER:
    case B_SPACE: {
        BMenuItem* item = fOpen != NULL ? fOpen->_Selected() : NULL;
        if (item != NULL && item->IsEnabled()) {
            _CloseMenus();
            item->Invoke();
        }
        break;
    }
    default:
        break;
    }
}

// Shortcuts are matched by letter whatever the case, as the shortcut is shown.
static bool same_key(char a, char b) {
    unsigned char x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
    if (x >= 'a' && x <= 'z')
        x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z')
        y = static_cast<unsigned char>(y - 'a' + 'A');
    return x == y;
}

static BMenuItem* find_shortcut(const BMenu* menu, char key, uint32 modifiers) {
    if (!menu->IsEnabled())
        return NULL;
    for (int32 i = 0; i < menu->CountItems(); i++) {
        BMenuItem* item = menu->ItemAt(i);
        if (BMenu* sub = item->Submenu()) {
            if (BMenuItem* found = find_shortcut(sub, key, modifiers))
                return found;
            continue;
        }
        uint32 wanted;
        char shortcut = item->Shortcut(&wanted);
        // Shift must match exactly, so a letter with and without it can be two shortcuts; the
        // other modifiers are not compared.
        bool shiftWanted = (wanted & B_SHIFT_KEY) != 0;
        bool shiftHeld = (modifiers & B_SHIFT_KEY) != 0;
        if (shortcut != 0 && same_key(shortcut, key) && shiftWanted == shiftHeld &&
            item->IsEnabled())
            return item;
    }
    return NULL;
}

BMenuItem* BMenuBar::_FindShortcut(char key, uint32 modifiers) const {
    return find_shortcut(this, key, modifiers);
}
