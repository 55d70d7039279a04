// Menus in a shown window, driven by the mouse and key messages the display would post:
// opening and switching, choosing, closing, keyboard navigation, shortcuts and disabling.
#include <Application.h>
#include <Menu.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <View.h>
#include <Window.h>

#include <gtest/gtest.h>

#include "support/KitTest.h"
#include "support/RecordingWindow.h"
#include "support/Screen.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

const uint32 kNew = 'new ';
const uint32 kOpen = 'open';
const uint32 kSave = 'save';
const uint32 kQuit = 'quit';
const uint32 kAbout = 'abou';
const uint32 kPaint = 'pant';

// Takes every key, as the game view does, and never passes one on.
class SwallowingView : public BView {
public:
    explicit SwallowingView(BRect frame) : BView(frame, "swallower", B_FOLLOW_NONE, 0) {}

    void KeyDown(const char* bytes, int32 numBytes) override {
        std::lock_guard<std::mutex> guard(mutex);
        keys.emplace_back(bytes, static_cast<size_t>(numBytes));
    }

    std::mutex mutex;
    std::vector<std::string> keys;
};

class MenuWindow : public RecordingWindow {
public:
    MenuWindow() : RecordingWindow(BRect(100, 100, 399, 299), "menus") {
        bar = new BMenuBar(BRect(0, 0, 299, 18), "bar");
        game = new BMenu("Game");
        game->AddItem(new BMenuItem("New", new BMessage(kNew), 'N'));
        game->AddItem(new BMenuItem("Open", new BMessage(kOpen)));
        game->AddSeparatorItem();
        BMenuItem* save = new BMenuItem("Save", new BMessage(kSave), 'S');
        save->SetEnabled(false);
        game->AddItem(save);
        game->AddItem(new BMenuItem("Quit", new BMessage(kQuit), 'Q'));
        help = new BMenu("Help");
        help->AddItem(new BMenuItem("About", new BMessage(kAbout), 'H'));
        bar->AddItem(game);
        bar->AddItem(help);
        AddChild(bar);
        view = new SwallowingView(BRect(0, 30, 299, 199));
        AddChild(view);
        view->MakeFocus(true);
    }

    void MessageReceived(BMessage* message) override {
        // Drawing when a message comes, not in Draw: as the game draws its arena.
        if (message->what == kPaint) {
            view->SetHighColor(message->GetInt32("red", 0), 0, message->GetInt32("blue", 0));
            view->FillRect(view->Bounds());
            return;
        }
        RecordingWindow::MessageReceived(message);
    }

    std::vector<std::string> TakeKeys() {
        std::lock_guard<std::mutex> guard(view->mutex);
        std::vector<std::string> keys;
        keys.swap(view->keys);
        return keys;
    }

    BMenuBar* bar;
    BMenu* game;
    BMenu* help;
    SwallowingView* view;
};

BPoint Center(BRect r) {
    return BPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        fApp = new BApplication("application/x-vnd.test-menus");
        w = new MenuWindow;
        w->Show();
        w->Drain();
        w->TakeCodes();
    }
    void TearDown() override {
        w->Lock();
        w->Quit();
        delete fApp;
    }

    // Input, then a wait until it and what it brought about are handled.
    void Click(BPoint where) {
        w->Click(where);
        w->Drain();
    }
    void Key(const char* bytes, int32 modifiers = 0) {
        w->Key(bytes, modifiers);
        w->Drain();
    }

    // Geometry in window coordinates, read with the window locked.
    BPoint Title(BMenu* menu) {
        w->Lock();
        BPoint where = w->bar->ConvertToParent(Center(menu->Superitem()->Frame()));
        w->Unlock();
        return where;
    }
    // Only while the menu is open: it has a place in the window then.
    BPoint Item(BMenu* menu, int32 index) {
        w->Lock();
        BPoint where = menu->ConvertToParent(Center(menu->ItemAt(index)->Frame()));
        w->Unlock();
        return where;
    }
    BMenu* OpenMenu() {
        w->Lock();
        BMenu* open = w->bar->_OpenMenu();
        w->Unlock();
        return open;
    }
    int32 Selected(BMenu* menu) {
        w->Lock();
        int32 index = menu->IndexOf(menu->_Selected());
        w->Unlock();
        return index;
    }
    void ExpectClosed() {
        w->Lock();
        EXPECT_EQ(w->bar->_OpenMenu(), nullptr);
        EXPECT_EQ(w->game->Window(), nullptr);
        EXPECT_EQ(w->help->Window(), nullptr);
        w->Unlock();
    }
    // The menu is dropped down under its title, and the other is not shown.
    void ExpectOpen(BMenu* menu) {
        w->Lock();
        BMenu* other = menu == w->game ? w->help : w->game;
        EXPECT_EQ(w->bar->_OpenMenu(), menu);
        EXPECT_EQ(menu->Window(), w);
        EXPECT_EQ(other->Window(), nullptr);
        BPoint title = w->bar->ConvertToParent(menu->Superitem()->Frame().LeftTop());
        BRect frame = menu->Frame();
        EXPECT_EQ(frame.top, w->bar->Frame().bottom + 1);
        EXPECT_EQ(frame.left, title.x);
        BRect last = menu->ItemAt(menu->CountItems() - 1)->Frame();
        EXPECT_GE(frame.Height(), last.bottom);
        w->Unlock();
    }

    MenuWindow* w = NULL;

private:
    BApplication* fApp = NULL;
};

TEST_F(MenuTest, AClickOnATitleOpensItsMenuUntilAClickOnItAgain) {
    Click(Title(w->game));
    ExpectOpen(w->game);
    // The release that ended the opening click chose nothing.
    EXPECT_TRUE(w->TakeCodes().empty());
    Click(Title(w->game));
    ExpectClosed();
    Click(Title(w->help));
    ExpectOpen(w->help);
    EXPECT_TRUE(w->TakeCodes().empty());
}

TEST_F(MenuTest, MovingAcrossTitlesSwitchesMenus) {
    w->Mouse(B_MOUSE_DOWN, Title(w->game), B_PRIMARY_MOUSE_BUTTON);
    w->Drain();
    ExpectOpen(w->game);
    w->Mouse(B_MOUSE_MOVED, Title(w->help), B_PRIMARY_MOUSE_BUTTON);
    w->Drain();
    ExpectOpen(w->help);
    w->Mouse(B_MOUSE_UP, Title(w->help), 0);
    w->Drain();
    ExpectOpen(w->help);
    // With the button up, passing over a title switches too.
    w->Mouse(B_MOUSE_MOVED, Title(w->game), 0);
    w->Drain();
    ExpectOpen(w->game);
    EXPECT_TRUE(w->TakeCodes().empty());
}

TEST_F(MenuTest, AClickOrAReleaseOnAnItemPostsItsMessageAndCloses) {
    // Click the title, then click the item.
    Click(Title(w->game));
    Click(Item(w->game, 1));
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{kOpen});
    ExpectClosed();
    // What is posted is a copy of the item's message with the item's place and the time.
    BMessage posted = w->Last(kOpen);
    EXPECT_EQ(posted.GetInt32("index", -1), 1);
    w->Lock();
    EXPECT_EQ(posted.GetPointer("source"), w->game->ItemAt(1));
    EXPECT_FALSE(w->game->ItemAt(1)->Message()->HasData("when", B_ANY_TYPE));
    w->Unlock();
    EXPECT_GT(posted.GetInt64("when", 0), 0);

    // Press on the title, drag down, release on the item.
    w->Mouse(B_MOUSE_DOWN, Title(w->game), B_PRIMARY_MOUSE_BUTTON);
    w->Drain();
    BPoint quit = Item(w->game, 4);
    w->Mouse(B_MOUSE_MOVED, quit, B_PRIMARY_MOUSE_BUTTON);
    w->Mouse(B_MOUSE_UP, quit, 0);
    w->Drain();
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{kQuit});
    ExpectClosed();
    // What was chosen with the mouse never reaches the focus view.
    EXPECT_TRUE(w->TakeKeys().empty());
}

TEST_F(MenuTest, ASeparatorOrADisabledItemChoosesNothing) {
    Click(Title(w->game));
    for (int32 index : {2, 3}) {
        SCOPED_TRACE(index);
        Click(Item(w->game, index));
        EXPECT_TRUE(w->TakeCodes().empty());
        ExpectOpen(w->game);
    }
}

TEST_F(MenuTest, AClickOutsideOrEscapeClosesWithoutChoosing) {
    Click(Title(w->game));
    ExpectOpen(w->game);
    Click(BPoint(250, 150));
    ExpectClosed();

    Click(Title(w->help));
    ExpectOpen(w->help);
    Key("\x1b");
    ExpectClosed();
    EXPECT_TRUE(w->TakeCodes().empty());
    // An open menu takes the keys: the focus view saw no Escape.
    EXPECT_TRUE(w->TakeKeys().empty());
}

// The swallowing view draws nothing of its own in Draw; what a menu covered of it comes back
// as last drawn, drawing done under the open menu included.
TEST_F(MenuTest, WhatAMenuCoveredComesBackAsLastDrawnWhenItCloses) {
    auto paint = [&](int32 red, int32 blue) {
        BMessage message(kPaint);
        message.AddInt32("red", red);
        message.AddInt32("blue", blue);
        w->PostMessage(&message);
        w->Drain();
    };
    // The pixels of the view the menus can cover, as 0xRRGGBB.
    auto covered = [&] {
        std::vector<int32> pixels;
        for (int32 y = 30; y < 120; y++) {
            for (int32 x = 0; x < 150; x++)
                pixels.push_back(ScreenPixel(w, x, y));
        }
        return pixels;
    };
    const std::vector<int32> red(90 * 150, 0xff0000), blue(90 * 150, 0x0000ff);
    paint(255, 0);
    ASSERT_EQ(covered(), red);

    Click(Title(w->game));
    ExpectOpen(w->game);
    EXPECT_NE(covered(), red) << "the menu is drawn over the view";
    paint(0, 255);
    EXPECT_NE(covered(), blue) << "drawing under the menu stays under it";
    Key("\x1b");
    ExpectClosed();
    EXPECT_EQ(covered(), blue);

    // Switching menus: what the first one covered comes back too.
    paint(255, 0);
    w->Mouse(B_MOUSE_DOWN, Title(w->game), B_PRIMARY_MOUSE_BUTTON);
    w->Mouse(B_MOUSE_MOVED, Title(w->help), B_PRIMARY_MOUSE_BUTTON);
    w->Drain();
    ExpectOpen(w->help);
    Key("\x1b");
    ExpectClosed();
    EXPECT_EQ(covered(), red);
}

TEST_F(MenuTest, ArrowKeysMoveAmongMenusAndItemsAndEnterChooses) {
    Click(Title(w->game));
    Key("\x1d"); // right
    ExpectOpen(w->help);
    Key("\x1d"); // round to the first title again
    ExpectOpen(w->game);
    Key("\x1c"); // left, round to the last
    ExpectOpen(w->help);
    Key("\x1c");
    ExpectOpen(w->game);

    // Down and up step over the separator and the disabled item, and wrap around.
    struct Step {
        const char* key;
        int32 selected;
    };
    const Step steps[] = {{"\x1f", 0}, {"\x1f", 1}, {"\x1f", 4},
                          {"\x1f", 0}, {"\x1e", 4}, {"\x1e", 1}};
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(Selected(w->game), step.selected) << "after " << int(step.key[0]);
    }
    EXPECT_TRUE(w->TakeCodes().empty());
    Key("\n");
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{kOpen});
    ExpectClosed();
    EXPECT_TRUE(w->TakeKeys().empty());
}

// The focus view swallows every key it gets, so a shortcut works only if the window
// looks it up first.
TEST_F(MenuTest, ShortcutsReachTheirItemsPastAViewThatSwallowsKeys) {
    const int32 ctrl = B_COMMAND_KEY | B_CONTROL_KEY;
    struct Case {
        const char* bytes;
        int32 modifiers;
        uint32 code; // 0: no item, the key goes to the focus view
    };
    const Case cases[] = {
        {"n", ctrl, kNew},
        {"N", ctrl, kNew},
        {"n", B_COMMAND_KEY, kNew}, // left Alt
        {"q", ctrl, kQuit},
        {"h", ctrl, kAbout},
        {"n", 0, 0},
        {"n", B_OPTION_KEY | B_RIGHT_OPTION_KEY, 0}, // AltGr is no command key
        {"n", ctrl | B_SHIFT_KEY, 0},
        {"s", ctrl, 0}, // the item is disabled
        {"x", ctrl, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " modifiers " << c.modifiers);
        Key(c.bytes, c.modifiers);
        if (c.code != 0) {
            EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{c.code});
            EXPECT_TRUE(w->TakeKeys().empty());
        } else {
            EXPECT_TRUE(w->TakeCodes().empty());
            EXPECT_EQ(w->TakeKeys(), std::vector<std::string>{c.bytes});
        }
        ExpectClosed();
    }
}

TEST_F(MenuTest, ADisabledMenuNeitherOpensNorAnswersItsShortcutsUntilEnabled) {
    const int32 ctrl = B_COMMAND_KEY | B_CONTROL_KEY;
    // Disabling an open menu closes it.
    Click(Title(w->game));
    ExpectOpen(w->game);
    w->Lock();
    w->game->SetEnabled(false);
    w->Unlock();
    ExpectClosed();

    Click(Title(w->game));
    ExpectClosed();
    Key("n", ctrl);
    Key("q", ctrl);
    EXPECT_TRUE(w->TakeCodes().empty());
    EXPECT_EQ(w->TakeKeys(), (std::vector<std::string>{"n", "q"}));

    // The other menu is not touched, and passing over the disabled title keeps it open.
    Key("h", ctrl);
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{kAbout});
    Click(Title(w->help));
    ExpectOpen(w->help);
    w->Mouse(B_MOUSE_MOVED, Title(w->game), 0);
    w->Drain();
    ExpectOpen(w->help);
    Key("\x1b");

    w->Lock();
    w->game->SetEnabled(true);
    w->Unlock();
    Click(Title(w->game));
    ExpectOpen(w->game);
    Key("\x1b");
    Key("n", ctrl);
    EXPECT_EQ(w->TakeCodes(), std::vector<uint32>{kNew});
    EXPECT_TRUE(w->TakeKeys().empty());
}

} // namespace

// ---------------------------------------------------------------------------------------
// The lists, states and ownership of menus and items, with no window.

namespace {

// A message that notes its own destruction, to see who owns it.
class NotedMessage : public BMessage {
public:
    NotedMessage(uint32 what, std::vector<uint32>* deleted) : BMessage(what), fDeleted(deleted) {}
    ~NotedMessage() override { fDeleted->push_back(what); }

private:
    std::vector<uint32>* fDeleted;
};

std::vector<std::string> Labels(const BMenu& menu) {
    std::vector<std::string> labels;
    labels.reserve(static_cast<size_t>(menu.CountItems()));
    for (int32 i = 0; i < menu.CountItems(); i++)
        labels.push_back(menu.ItemAt(i)->Label());
    return labels;
}

TEST(MenuList, AddsAtAnIndexRemovesByIndexOrItemAndFindsPlaces) {
    BMenu menu("menu");
    BMenuItem* b = new BMenuItem("b", NULL);
    BMenuItem* d = new BMenuItem("d", NULL);
    ASSERT_TRUE(menu.AddItem(b));
    ASSERT_TRUE(menu.AddItem(d));
    ASSERT_TRUE(menu.AddItem(new BMenuItem("a", NULL), 0));
    ASSERT_TRUE(menu.AddItem(new BMenuItem("c", NULL), 2));
    ASSERT_TRUE(menu.AddItem(new BMenuItem("e", NULL), 4));
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(menu.CountItems(), 5);
    EXPECT_EQ(menu.IndexOf(b), 1);
    EXPECT_EQ(menu.IndexOf(d), 3);
    EXPECT_EQ(b->Menu(), &menu);

    // Out of range, NULL, or already in a menu: refused, and the caller keeps the item.
    BMenuItem stray("stray", NULL);
    EXPECT_FALSE(menu.AddItem(&stray, 6));
    EXPECT_FALSE(menu.AddItem(&stray, -1));
    EXPECT_FALSE(menu.AddItem(static_cast<BMenuItem*>(NULL)));
    EXPECT_FALSE(menu.AddItem(b));
    BMenu other("other");
    EXPECT_FALSE(other.AddItem(b));
    EXPECT_EQ(menu.CountItems(), 5);
    EXPECT_EQ(stray.Menu(), nullptr);
    EXPECT_EQ(menu.IndexOf(&stray), -1);
    EXPECT_EQ(menu.IndexOf(NULL), -1);
    EXPECT_EQ(menu.ItemAt(5), nullptr);
    EXPECT_EQ(menu.ItemAt(-1), nullptr);

    // Removing gives the item back to the caller, undeleted.
    BMenuItem* removed = menu.RemoveItem(1);
    ASSERT_EQ(removed, b);
    EXPECT_EQ(b->Menu(), nullptr);
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"a", "c", "d", "e"}));
    EXPECT_TRUE(menu.RemoveItem(d));
    EXPECT_EQ(d->Menu(), nullptr);
    EXPECT_FALSE(menu.RemoveItem(d));
    EXPECT_FALSE(menu.RemoveItem(&stray));
    EXPECT_EQ(menu.RemoveItem(3), nullptr);
    EXPECT_EQ(menu.RemoveItem(-1), nullptr);
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"a", "c", "e"}));
    // A removed item may go into another menu.
    EXPECT_TRUE(other.AddItem(b));
    EXPECT_EQ(b->Menu(), &other);
    delete d;

    EXPECT_TRUE(menu.AddSeparatorItem());
    EXPECT_EQ(menu.CountItems(), 4);
    EXPECT_NE(dynamic_cast<BSeparatorItem*>(menu.ItemAt(3)), nullptr);
}

TEST(MenuList, FindItemByLabelOrCommandLooksIntoSubmenus) {
    BMenu menu("menu");
    BMenuItem* open = new BMenuItem("Open", new BMessage('open'));
    BMenuItem* plain = new BMenuItem("Plain", NULL);
    menu.AddItem(open);
    menu.AddItem(plain);
    BMenu* sub = new BMenu("Recent");
    BMenuItem* deep = new BMenuItem("Deep", new BMessage('deep'));
    sub->AddItem(deep);
    menu.AddItem(sub);

    EXPECT_EQ(menu.FindItem("Open"), open);
    EXPECT_EQ(menu.FindItem("Plain"), plain);
    EXPECT_EQ(menu.FindItem("Deep"), deep);
    EXPECT_EQ(menu.FindItem("Recent"), sub->Superitem());
    EXPECT_EQ(menu.FindItem("open"), nullptr);
    EXPECT_EQ(menu.FindItem("Ope"), nullptr);
    EXPECT_EQ(menu.FindItem(static_cast<const char*>(NULL)), nullptr);
    EXPECT_EQ(menu.FindItem('open'), open);
    EXPECT_EQ(menu.FindItem('deep'), deep);
    EXPECT_EQ(menu.FindItem('none'), nullptr);
    // An item without a message has no command, not command 0.
    EXPECT_EQ(menu.FindItem(static_cast<uint32>(0)), nullptr);
    EXPECT_EQ(sub->FindItem("Open"), nullptr);
}

TEST(MenuStates, AnItemIsEnabledOnlyWhenItAndEveryMenuAboveItAre) {
    BMenu top("top");
    BMenu* sub = new BMenu("sub");
    BMenuItem* item = new BMenuItem("item", new BMessage('item'));
    sub->AddItem(item);
    top.AddItem(sub);
    BMenuItem* title = sub->Superitem();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Submenu(), sub);
    EXPECT_EQ(sub->Supermenu(), &top);
    EXPECT_EQ(top.Supermenu(), nullptr);
    EXPECT_EQ(top.Superitem(), nullptr);
    EXPECT_STREQ(title->Label(), "sub");

    struct Case {
        const char* what;
        bool itemOn, subOn, titleOn, topOn;
        bool item, sub, title;
    };
    const Case cases[] = {
        {"all on", true, true, true, true, true, true, true},
        {"item off", false, true, true, true, false, true, true},
        {"its menu off", true, false, true, true, false, false, false},
        {"the title of its menu off", true, true, false, true, false, false, false},
        {"the menu above off", true, true, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        item->SetEnabled(c.itemOn);
        sub->SetEnabled(c.subOn);
        title->SetEnabled(c.titleOn);
        top.SetEnabled(c.topOn);
        EXPECT_EQ(item->IsEnabled(), c.item);
        EXPECT_EQ(sub->IsEnabled(), c.sub);
        EXPECT_EQ(title->IsEnabled(), c.title);
        EXPECT_EQ(top.IsEnabled(), c.topOn);
    }
    // A separator is never enabled.
    top.SetEnabled(true);
    BSeparatorItem* separator = new BSeparatorItem;
    top.AddItem(separator);
    separator->SetEnabled(true);
    EXPECT_FALSE(separator->IsEnabled());
}

TEST(MenuStates, LabelsMarksAndShortcutsAreKept) {
    char label[] = "Label";
    BMenuItem item(label, NULL, 'K', B_SHIFT_KEY | B_OPTION_KEY);
    label[0] = 'X';
    EXPECT_STREQ(item.Label(), "Label");
    uint32 modifiers = 0;
    EXPECT_EQ(item.Shortcut(&modifiers), 'K');
    EXPECT_EQ(modifiers, static_cast<uint32>(B_SHIFT_KEY | B_OPTION_KEY));
    EXPECT_EQ(item.Shortcut(), 'K');
    item.SetShortcut('q', B_CONTROL_KEY);
    EXPECT_EQ(item.Shortcut(&modifiers), 'q');
    EXPECT_EQ(modifiers, static_cast<uint32>(B_CONTROL_KEY));
    item.SetShortcut(0, 0);
    EXPECT_EQ(item.Shortcut(&modifiers), 0);
    EXPECT_EQ(modifiers, 0u);

    EXPECT_FALSE(item.IsMarked());
    item.SetMarked(true);
    EXPECT_TRUE(item.IsMarked());
    item.SetMarked(false);
    EXPECT_FALSE(item.IsMarked());

    std::string renamed = "Renamed";
    item.SetLabel(renamed.c_str());
    renamed[0] = 'X';
    EXPECT_STREQ(item.Label(), "Renamed");
    item.SetLabel(NULL);
    EXPECT_STREQ(item.Label(), "");
    EXPECT_STREQ(BMenuItem(static_cast<const char*>(NULL), NULL).Label(), "");
}

TEST(MenuOwnership, ItemsOwnTheirMessagesAndMenusTheirItemsAndSubmenus) {
    std::vector<uint32> deleted;
    BMenuItem* item = new BMenuItem("item", new NotedMessage('one ', &deleted));
    EXPECT_EQ(item->Command(), static_cast<uint32>('one '));
    item->SetMessage(new NotedMessage('two ', &deleted));
    EXPECT_EQ(deleted, std::vector<uint32>{'one '});
    EXPECT_EQ(item->Command(), static_cast<uint32>('two '));
    BMessage* kept = item->Message();
    item->SetMessage(kept); // the same message again stays alive
    EXPECT_EQ(deleted, std::vector<uint32>{'one '});
    EXPECT_EQ(item->Message(), kept);

    BMenu* menu = new BMenu("menu");
    menu->AddItem(item);
    BMenu* sub = new BMenu("sub");
    sub->AddItem(new BMenuItem("deep", new NotedMessage('deep', &deleted)));
    menu->AddItem(sub);
    EXPECT_FALSE(menu->AddItem(sub)); // a submenu has one item above it
    delete menu;
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<uint32>{'deep', 'one ', 'two '}));

    // An item deleted while in a menu leaves it.
    BMenu list("list");
    BMenuItem* gone = new BMenuItem("gone", NULL);
    list.AddItem(new BMenuItem("stays", NULL));
    list.AddItem(gone);
    delete gone;
    EXPECT_EQ(list.CountItems(), 1);
    EXPECT_STREQ(list.ItemAt(0)->Label(), "stays");
}

TEST(MenuInvoke, ADisabledItemOrOneWithoutAMessageOrTargetPostsNothing) {
    BMenuItem bare("bare", NULL);
    EXPECT_EQ(bare.Invoke(), B_BAD_VALUE);
    BMenuItem item("item", new BMessage('item'));
    item.SetEnabled(false);
    EXPECT_EQ(item.Invoke(), B_NOT_ALLOWED);
    item.SetEnabled(true);
    // Enabled, but in no window and with no target: nowhere to post.
    EXPECT_EQ(item.Invoke(), B_BAD_VALUE);
}

} // namespace
