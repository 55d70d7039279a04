// A list of items, laid out in a column (a menu that drops down) or in a row (a bar).
// Disabled, a menu neither opens nor answers the shortcuts of its items.
#ifndef KIT_MENU_H
#define KIT_MENU_H

#include <View.h>

class BMenuItem;

enum menu_layout { B_ITEMS_IN_ROW = 0, B_ITEMS_IN_COLUMN, B_ITEMS_IN_MATRIX };

class BMenu : public BView {
public:
    BMenu(const char* name, menu_layout layout = B_ITEMS_IN_COLUMN);
    virtual ~BMenu();

    virtual void Draw(BRect updateRect);
    virtual void AttachedToWindow();

    bool AddItem(BMenuItem* item);
    bool AddItem(BMenuItem* item, int32 index);
    bool AddItem(BMenu* submenu);
    bool AddItem(BMenu* submenu, int32 index);
    bool AddSeparatorItem();
    BMenuItem* RemoveItem(int32 index);
    bool RemoveItem(BMenuItem* item);

    BMenuItem* ItemAt(int32 index) const;
    int32 CountItems() const;
    int32 IndexOf(BMenuItem* item) const;
    BMenuItem* FindItem(const char* label) const;
    BMenuItem* FindItem(uint32 command) const;

    virtual void SetEnabled(bool enabled);
    // False also when a menu this one belongs to is disabled.
    bool IsEnabled() const;
    menu_layout Layout() const { return fLayout; }

    BMenuItem* Superitem() const { return fSuperitem; }
    BMenu* Supermenu() const;

    // The item under a point of the menu's coordinates, NULL when none or a separator.
    BMenuItem* _ItemAt(BPoint where) const;
    // The item shown selected while the menu is open.
    BMenuItem* _Selected() const { return fSelected; }
    void _Select(BMenuItem* item);
    // Places every item and answers the size they need.
    BRect _Layout();
    // The window whose messages the menu's items post; a dropped-down menu is in no
    // window of its own while it is closed.
    BWindow* _OwnerWindow() const;

protected:
    void _SetItemLayoutSpacing(float horizontal, float vertical);

private:
    friend class BMenuItem;
    friend class BMenuBar;

    BMenuItem** fItems;
    int32 fItemCount;
    int32 fItemCapacity;
    menu_layout fLayout;
    bool fEnabled;
    BMenuItem* fSuperitem;
    BMenuItem* fSelected;
};

#endif
