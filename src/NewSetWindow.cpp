/*
 * Lets the user edit the four roster rows, with a capture box for each key. A clicked box
 * highlights itself and tells the window through 'clck', which clears the other boxes, so one box
 * at a time waits for a key. The boxes hold their keys in store until 'done' runs Export, so
 * nothing reaches the roster before that.
 */
#include "NewSetWindow.h"

#include <Button.h>
#include <CheckBox.h>
#include <String.h>
#include <StringView.h>
#include <TextControl.h>

ClickKeySet::ClickKeySet(BRect bounds, const char* name)
    : BView(bounds, name, B_FOLLOW_NONE, B_WILL_DRAW), store('~'), highlighted(false) {}

ClickKeySet::~ClickKeySet() {}

// The names of the keys that have no character to show.
static BString key_name(char key) {
    // Control codes would draw as nothing readable, so they get a label; other values are shown as
    // the character itself.
    switch (key) {
    case 8:
        return "<-";
    case 9:
        return "[TAB]";
    case 10:
        return "[ENT]";
    case 27:
        return "[ESC]";
    case 28:
        return "LEFT";
    case 29:
        return "RIGHT";
    case 30:
        return "UP";
    case 31:
        return "DOWN";
    case 32:
        return "[SPC]";
    default: {
        BString text;
        text.SetTo(key, 1);
        return text;
    }
    }
}

void ClickKeySet::Draw(BRect) {
    const rgb_color black = {0, 0, 0, 255};
    const rgb_color white = {255, 255, 255, 255};
    // A waiting box is solid black and hides its old key until a key arrives or the highlight is
    // cleared.
    if (highlighted) {
        SetHighColor(black);
        FillRect(Bounds(), B_SOLID_HIGH);
        return;
    }
    SetHighColor(white);
    FillRect(Bounds(), B_SOLID_HIGH);
    SetHighColor(black);
    StrokeRect(Bounds(), B_SOLID_HIGH);
    BString text = key_name(store);
    // Boxes are 30 wide, so 15 is the middle: a text 20 wide starts at 15 - 10 = 5.
    DrawString(text.String(), BPoint(15 - StringWidth(text.String()) / 2, 15));
}

void ClickKeySet::MouseDown(BPoint) {
    BMessage message('clck');
    message.AddPointer("whose", this);
    // The message is queued and handled after this method returns. The handler skips the sender,
    // so the highlight set below survives.
    Window()->PostMessage(&message);
    highlighted = true;
    MakeFocus(true);
    Invalidate();
}

void ClickKeySet::KeyDown(const char* bytes, int32) {
    if (!highlighted)
        return;
    // Only the first byte is kept, since store is a single char. Dropping the highlight ends the
    // capture, so later keys are ignored until the next click.
    store = bytes[0];
    highlighted = false;
    Invalidate();
}

void ClickKeySet::LoseFocus() {
    // This cancels a capture and leaves store as it was. It does not move the keyboard focus,
    // which MakeFocus does in MouseDown.
    highlighted = false;
    Invalidate();
}

NewSetWindow::NewSetWindow()
    : BWindow(BRect(100, 100, 510, 320), "Varnok! Settings", B_TITLED_WINDOW_LOOK,
              B_MODAL_APP_WINDOW_FEEL,
              B_NOT_MOVABLE | B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE,
              B_CURRENT_WORKSPACE) {
    const uint32 follow = B_FOLLOW_LEFT | B_FOLLOW_TOP;
    const uint32 controls = B_WILL_DRAW | B_NAVIGABLE;
    flbl_Name = new BStringView(BRect(110, 20, 200, 40), "Name title", "Name", follow, B_WILL_DRAW);
    flbl_Human =
        new BStringView(BRect(205, 20, 245, 40), "Human title", "Human", follow, B_WILL_DRAW);
    flbl_Left = new BStringView(BRect(250, 20, 280, 40), "Left title", "Left", follow, B_WILL_DRAW);
    flbl_Right =
        new BStringView(BRect(290, 20, 320, 40), "Right title", "Right", follow, B_WILL_DRAW);
    flbl_Mine = new BStringView(BRect(330, 20, 360, 40), "Mine title", "Mine", follow, B_WILL_DRAW);
    flbl_Jump = new BStringView(BRect(370, 20, 400, 40), "Jump title", "Jump", follow, B_WILL_DRAW);
    AddChild(flbl_Name);
    AddChild(flbl_Human);
    AddChild(flbl_Left);
    AddChild(flbl_Right);
    AddChild(flbl_Mine);
    AddChild(flbl_Jump);

    // Row n edits Game.person[n], as Import and Export pair them by index. Rows are 30 apart and
    // 20 high: row 0 spans 50 to 70 and row 3 spans 140 to 160, which leaves room for the button
    // at 180.
    for (int32 n = 0; n < 4; n++) {
        float top = 50 + 30 * n;
        float bottom = 70 + 30 * n;
        BString player("Player ");
        player << n;
        BString human("Human ");
        human << n;
        BString left("Left ");
        left << n;
        BString right("Right ");
        right << n;
        BString mine("Mine ");
        mine << n;
        BString jump("Jump ");
        jump << n;
        ftxt_Names[n] = new BTextControl(BRect(10, top, 200, bottom), player.String(),
                                         player.String(), "", NULL, follow, controls);
        fchk_Human[n] =
            new BCheckBox(BRect(210, top, 230, bottom), human.String(), "", NULL, follow, controls);
        fpic_KeyLT[n] = new ClickKeySet(BRect(250, top, 280, bottom), left.String());
        fpic_KeyRT[n] = new ClickKeySet(BRect(290, top, 320, bottom), right.String());
        fpic_KeyMN[n] = new ClickKeySet(BRect(330, top, 360, bottom), mine.String());
        fpic_KeyJP[n] = new ClickKeySet(BRect(370, top, 400, bottom), jump.String());
        AddChild(ftxt_Names[n]);
        AddChild(fchk_Human[n]);
        AddChild(fpic_KeyLT[n]);
        AddChild(fpic_KeyRT[n]);
        AddChild(fpic_KeyMN[n]);
        AddChild(fpic_KeyJP[n]);
    }

    fcmd_Done = new BButton(BRect(150, 180, 250, 210), "Done Button", "Done", new BMessage('done'),
                            follow, controls);
    AddChild(fcmd_Done);
}

// The controls were handed over by AddChild, and the window deletes its attached views itself.
NewSetWindow::~NewSetWindow() {}

void NewSetWindow::MessageReceived(BMessage* message) {
    switch (message->what) {
    case 'clck': {
        // The pointer is only compared, never followed. If it stays NULL it matches no box, and
        // all 16 lose their highlight.
        void* whose = NULL;
        message->FindPointer("whose", &whose);
        for (int32 index = 0; index < 4; index++) {
            ClickKeySet* row[4] = {fpic_KeyLT[index], fpic_KeyRT[index], fpic_KeyMN[index],
                                   fpic_KeyJP[index]};
            for (ClickKeySet* box : row) {
                if (box != whose)
                    box->LoseFocus();
            }
        }
        break;
    }
    case 'done':
        Export();
        break;
    default:
        BWindow::MessageReceived(message);
        break;
    }
}
