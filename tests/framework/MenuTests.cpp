// Menu items: the tree, separators and clicks.
#include <gtest/gtest.h>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Menus.h"

using namespace quenlix;

namespace {

// Builds small menus under the root item of a TMainMenu and checks counts, indexes, parents and
// clicks. Item() creates an entry through the fixture's owner and adds it to a parent at once, so
// the order of the calls in a test is the order of the items. The last test gives an item a
// shorter-lived owner, because who owns an item and where it hangs in the tree are separate
// things.
class MenuTest : public ::testing::Test {
protected:
    TMenuItem* Item(TMenuItem* parent, const std::string& caption) {
        TMenuItem* item = owner.Create<TMenuItem>();
        item->SetCaption(caption);
        parent->Add(item);
        return item;
    }
    TComponent owner{nullptr};
    TMainMenu* menu = owner.Create<TMainMenu>();
};

TEST_F(MenuTest, ItemsFormATreeUnderTheRoot) {
    TMenuItem* file = Item(menu->Items(), "&File");
    TMenuItem* load = Item(file, "&Load picture");
    TMenuItem* line = Item(file, "-");
    TMenuItem* exit = Item(file, "&Exit");
    TMenuItem* effects = Item(menu->Items(), "&Effects");

    ASSERT_EQ(menu->Items()->Count(), 2);
    EXPECT_EQ(menu->Items()->Items(1), effects);
    ASSERT_EQ(file->Count(), 3);
    EXPECT_EQ(file->IndexOf(exit), 2);
    EXPECT_EQ(load->Parent(), file);
    EXPECT_TRUE(line->IsLine());
    EXPECT_FALSE(exit->IsLine());

    effects->Add(exit);  // moves it
    EXPECT_EQ(file->Count(), 2);
    EXPECT_EQ(exit->Parent(), effects);
    // The root is already an ancestor of load, by way of file, so adding it here would close a
    // loop.
    EXPECT_THROW(load->Add(menu->Items()), EInvalidOperation);  // no cycles
}

TEST_F(MenuTest, ClickRunsOnClickOnlyWhenEnabled) {
    TMenuItem* invert = Item(menu->Items(), "&Invert");
    int clicks = 0;
    invert->OnClick = [&](TObject* Sender) {
        EXPECT_EQ(Sender, invert);
        ++clicks;
    };
    invert->Click();
    invert->SetEnabled(false);
    invert->Click();
    EXPECT_EQ(clicks, 1);
    Item(menu->Items(), "&Exit")->Click();  // no handler bound: nothing happens
}

TEST_F(MenuTest, DestroyedItemLeavesItsParent) {
    TComponent itemOwner(nullptr);
    TMenuItem* file = Item(menu->Items(), "&File");
    {
        // This owner dies at the end of the block and destroys load with it, while file lives on
        // under the fixture's owner; its count must fall from 1 to 0.
        TComponent shortLived(nullptr);
        TMenuItem* load = shortLived.Create<TMenuItem>();
        file->Add(load);
        EXPECT_EQ(file->Count(), 1);
    }
    EXPECT_EQ(file->Count(), 0);
}

}  // namespace
