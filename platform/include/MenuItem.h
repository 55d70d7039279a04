// One choice of a menu: a label, the message it posts and its keyboard shortcut; or, in a
// menu bar, the title that opens a menu.
#ifndef KIT_MENU_ITEM_H
#define KIT_MENU_ITEM_H

#include <Invoker.h>
#include <Rect.h>

class BMenu;
class BView;

class BMenuItem : public BInvoker {
public:
    BMenuItem(const char* label, BMessage* message, char shortcut = 0, uint32 modifiers = 0);
    // An item that opens a menu; it owns the menu.
    BMenuItem(BMenu* submenu, BMessage* message = NULL);
    virtual ~BMenuItem();

    virtual void SetLabel(const char* label);
    const char* Label() const { return fLabel; }
    virtual void SetEnabled(bool enabled);
    bool IsEnabled() const;
    virtual void SetMarked(bool marked);
    bool IsMarked() const { return fMarked; }
    virtual void SetShortcut(char shortcut, uint32 modifiers);
    char Shortcut(uint32* modifiers = NULL) const;

    BMenu* Submenu() const { return fSubmenu; }
    BMenu* Menu() const { return fMenu; }
    BRect Frame() const { return fFrame; }
    bool IsSelected() const;

    virtual status_t Invoke(BMessage* message = NULL);

protected:
    virtual void Draw();
    virtual void GetContentSize(float* width, float* height);
    BLooper* _DefaultLooper() const;

private:
    friend class BMenu;
    friend class BMenuBar;

    char* fLabel;
    BMenu* fSubmenu;
    BMenu* fMenu;
    BRect fFrame;
    char fShortcut;
    uint32 fModifiers;
    bool fEnabled;
    bool fMarked;
};

class BSeparatorItem : public BMenuItem {
public:
    BSeparatorItem();
    virtual ~BSeparatorItem();

    virtual void SetEnabled(bool enabled);

protected:
    virtual void Draw();
    virtual void GetContentSize(float* width, float* height);
};

#endif
