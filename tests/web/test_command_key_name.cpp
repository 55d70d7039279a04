// The menus name the command key the display names: Alt in the browser, whose tab keeps
// Ctrl+letter, and Ctrl unless a display says otherwise.
#include "interface/Display.h"

#include <Menu.h>
#include <MenuItem.h>

#include <gtest/gtest.h>

namespace {

class MeasuredItem : public BMenuItem {
public:
    using BMenuItem::BMenuItem;
    float Width() {
        float width = 0;
        GetContentSize(&width, NULL);
        return width;
    }
};

TEST(CommandKeyName, AMenuItemsShortcutShowsTheNameTheDisplayGives) {
    BMenu menu("Game", B_ITEMS_IN_COLUMN);
    MeasuredItem* item = new MeasuredItem("New Game", new BMessage('nwgm'), 'N');
    menu.AddItem(item);
    float ctrl = item->Width();
    BPrivate::set_command_key_name("Alt");
    float alt = item->Width();
    BPrivate::set_command_key_name("Ctrl");
    EXPECT_GT(menu.StringWidth("Ctrl+N"), menu.StringWidth("Alt+N"));
    EXPECT_FLOAT_EQ(ctrl - alt, menu.StringWidth("Ctrl+N") - menu.StringWidth("Alt+N"));
}

} // namespace
