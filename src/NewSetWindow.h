// The player settings: the key capture box, and the modal window that edits the roster's
// names, Human flags and keys.
#ifndef NEW_SET_WINDOW_H
#define NEW_SET_WINDOW_H

#include <View.h>
#include <Window.h>

class BButton;
class BCheckBox;
class BStringView;
class BTextControl;

// A box that shows one key; clicked, it turns black and takes the next key pressed.
class ClickKeySet : public BView {
public:
    ClickKeySet(BRect bounds, const char* name);
    virtual ~ClickKeySet();

    virtual void Draw(BRect updaterect);
    virtual void MouseDown(BPoint point);
    virtual void KeyDown(const char* bytes, int32 numbytes);

    void LoseFocus();

    char store;

private:
    bool highlighted;
};

class NewSetWindow : public BWindow {
public:
    NewSetWindow();
    virtual ~NewSetWindow();

    virtual void MessageReceived(BMessage* message);

    // Shows the window filled from the roster.
    void Import();
    // Writes every row back into the roster and hides the window.
    void Export();

private:
    BStringView* flbl_Name;
    BStringView* flbl_Human;
    BStringView* flbl_Left;
    BStringView* flbl_Right;
    BStringView* flbl_Mine;
    BStringView* flbl_Jump;
    BTextControl* ftxt_Names[4];
    BCheckBox* fchk_Human[4];
    ClickKeySet* fpic_KeyLT[4];
    ClickKeySet* fpic_KeyRT[4];
    ClickKeySet* fpic_KeyMN[4];
    ClickKeySet* fpic_KeyJP[4];
    BButton* fcmd_Done;
};

#endif
