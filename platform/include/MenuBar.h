// The row of menu titles along the top of a window. It opens and tracks its menus, and
// the window asks it for the item of a keyboard shortcut.
#ifndef KIT_MENU_BAR_H
#define KIT_MENU_BAR_H

#include <Menu.h>

class BMenuBar : public BMenu {
public:
    BMenuBar(BRect frame, const char* name,
             uint32 resizingMode = B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
             menu_layout layout = B_ITEMS_IN_ROW, bool resizeToFit = true);
    virtual ~BMenuBar();

    virtual void AttachedToWindow();
    virtual void DetachedFromWindow();
    virtual void Draw(BRect updateRect);
    virtual void MouseDown(BPoint where);

    // The menu dropped down now, or NULL.
    BMenu* _OpenMenu() const { return fOpen; }
    // The window hands these over while a menu is open; where is in window coordinates.
    void _TrackMouse(uint32 what, BPoint where);
    void _TrackKey(const char* bytes);
    // The enabled item with this shortcut, or NULL.
    BMenuItem* _FindShortcut(char key, uint32 modifiers) const;
    void _CloseMenus();

private:
    void _Open(BMenuItem* title);
    BMenuItem* _TitleAt(BPoint where) const;
    void _Step(BMenu* menu, int32 direction);

    bool fResizeToFit;
    BMenu* fOpen;
    BMenuItem* fOpenTitle;
    bool fReleaseInvokes;
};

#endif
