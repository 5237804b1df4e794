// The developer menu over the sample game in the town: its seven rows, pushing the chosen editor,
// and a walk through all seven editors that changes the running game.
#include "shell/FirstViewController.h"

#include <string>
#include <vector>

#include "character/s_character_attr.h"
#include "developer_fixture.h"
#include "shell/CreationViewController.h"
#include "shell/EventViewController.h"
#include "shell/InformationViewController.h"
#include "shell/ItemViewController.h"
#include "shell/MapViewController.h"
#include "shell/MoneyViewController.h"
#include "shell/QuestViewController.h"
#include "world/s_event.h"
#include "world/s_quest.h"

namespace {

using devtest::DeveloperScreens;

// The menu is built inside a navigation controller, so tapping one of its rows pushes that row's
// editor onto nav's stack, and Back pops it.
class Menu : public DeveloperScreens {
protected:
    void SetUp() override {
        DeveloperScreens::SetUp();
        menu = std::make_shared<FirstViewController>();
        nav = std::make_shared<host::NavigationController>(menu);
        // Loads the menu's view, so its table exists before any test taps a row.
        menu->view();
    }
    // The row's editor, pushed from the menu, and back to the menu.
    template <typename T>
    T* Choose(int row) {
        // These are EXPECT checks rather than ASSERT, because gtest's ASSERT macros only work in
        // void functions. A failure is recorded and null is returned.
        EXPECT_TRUE(menu->table()->tap_row({0, row}));
        T* screen = dynamic_cast<T*>(nav->top_view_controller());
        EXPECT_NE(screen, nullptr) << row;
        return screen;
    }
    void Back() { nav->pop_view_controller(true); }

    std::shared_ptr<FirstViewController> menu;
    std::shared_ptr<host::NavigationController> nav;
};

TEST_F(Menu, SevenRowsTitledByTheirEditorsEachPushedWhenChosen) {
    EXPECT_EQ(menu->title, "Cheat Menu");
    host::TableView& table = *menu->table();
    ASSERT_EQ(table.number_of_sections(), 1);
    std::vector<std::string> rows;
    // Every row is read through cell_at, and each cell must share one reuse identifier and show
    // the disclosure indicator.
    for (int r = 0; r < table.number_of_rows(0); ++r) {
        std::shared_ptr<host::TableViewCell> cell = table.cell_at({0, r});
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->reuse_identifier(), "FirstLevelCell");
        EXPECT_EQ(cell->accessory_type, host::kTableViewCellAccessoryDisclosureIndicator);
        rows.push_back(cell->text_label()->text);
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"Item", "Map", "Quest", "Event", "Character's Information",
                                              "Create NPC/Monster", "Money"}));
    Choose<MapViewController>(1);
    // Two controllers: the menu, with the pushed editor on top of it.
    EXPECT_EQ(nav->view_controllers.size(), 2u);
    EXPECT_EQ(nav->top_view_controller()->title, "Map");
    EXPECT_FALSE(nav->top_view_controller()->should_autorotate());
    Back();
    Choose<MoneyViewController>(6);
    Back();
    // The screens are made once and kept; an unloaded view lets them go.
    EXPECT_EQ(menu->controllers().size(), 7u);
    menu->unload_view();
    EXPECT_TRUE(menu->controllers().empty());
}

// From the menu in the town: a wolf beside the hero, a sword in the bags, money, level, a quest
// state and an event flag changed, and the party moved to a typed tile of the field.
TEST_F(Menu, TheSevenEditorsChangeTheGameInTheTown) {
    // Row ids in the sample tables. The wolf is a monster row, and the quest's state starts at 0.
    const int wolf = 2, shortSword = 7, wolvesQuest = 1, event = 4;

    auto* creation = Choose<CreationViewController>(5);
    ASSERT_TRUE(creation->picker->spin_to(wolf, 0));
    EXPECT_EQ(creation->mosterIdField->text, "2");
    EXPECT_EQ(creation->picker->title(wolf, 0), "Grey Wolf LV.3");
    creation->monsterButton->send_actions(host::kControlEventTouchUpInside);
    CHARACTER* grey = CHARSYSTEM_Find(CHAR_KIND_MONSTER, wolf);
    ASSERT_NE(grey, nullptr);
    // 16 pixels is one tile, so the wolf stands one tile right of and one tile below the hero.
    EXPECT_EQ(grey->x, hero->x + 16);
    EXPECT_EQ(grey->y, hero->y + 16);
    Back();

    auto* item = Choose<ItemViewController>(0);
    ASSERT_FALSE(item->categories.empty());
    EXPECT_EQ(item->categories[0], "Sword");
    // Spinning the first class (Sword) fills names with that class's items. The sword is then
    // found by its identity, and its index in names, not its id, is the row that gets spun.
    ASSERT_TRUE(item->pickerView->spin_to(0, 0));
    int at = 0;
    while (at < static_cast<int>(item->names.size()) && item->names[static_cast<size_t>(at)].identity != shortSword) ++at;
    ASSERT_TRUE(item->pickerView->spin_to(at, 1));
    EXPECT_EQ(item->pickerView->title(at, 1), "Short Sword");
    EXPECT_EQ(item->idField->text, "7");
    const int swords = INVEN_GetItemCount(shortSword);
    item->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(INVEN_GetItemCount(shortSword), swords + 1);
    Back();

    auto* money = Choose<MoneyViewController>(6);
    money->goldField->type("987");
    money->silverField->type("65");
    money->copperField->type("43");
    money->button->send_actions(host::kControlEventTouchUpInside);
    // Each lower unit takes two digits: 987 gold, 65 silver and 43 copper give 987 × 10000 + 65 ×
    // 100 + 43 = 9876543.
    EXPECT_EQ(INVEN_GetMoney(), 9876543u);
    Back();

    auto* info = Choose<InformationViewController>(4);
    info->levelSlider->slide_to(30);
    info->skillPointSlider->slide_to(5);
    info->applyButton->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(hero->nLevel, 30);
    EXPECT_EQ(CHAR_GetSkillPoint(hero), 5);
    Back();

    auto* quest = Choose<QuestViewController>(2);
    ASSERT_TRUE(quest->pickerView->spin_to(wolvesQuest, 0));
    EXPECT_EQ(quest->idField->text, "1");
    ASSERT_EQ(QUESTSYSTEM_pState[wolvesQuest], 0);
    // Segment 1 is the state the button writes, so the quest goes from 0 to 1.
    ASSERT_TRUE(quest->stateSegControl->tap_segment(1));
    quest->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(QUESTSYSTEM_pState[wolvesQuest], 1);
    Key("select");  // closes the quest's box
    Back();

    auto* events = Choose<EventViewController>(3);
    ASSERT_EQ(EVTSYSTEM_GetEventState(event), 0);
    events->idSlider->slide_to(static_cast<float>(event));
    EXPECT_EQ(events->idField->text, "4");
    // The switch starts off, matching the flag at 0. Toggling it on makes the button write 1.
    events->stateSwitch->toggle();
    events->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(EVTSYSTEM_GetEventState(event), 1);
    Back();

    auto* map = Choose<MapViewController>(1);
    ASSERT_TRUE(map->picker->spin_to(1, 0));
    EXPECT_EQ(map->idField->text, "1");
    EXPECT_EQ(map->picker->title(1, 0), "Greenmoor Fields");
    map->posXField->type("11");
    map->posYField->type("11");
    map->button->send_actions(host::kControlEventTouchUpInside);
    EXPECT_EQ(MAP_nID, 1);
    // The typed tile becomes the tile's centre in pixels: 11 × 16 + 8 = 184 on each axis.
    EXPECT_EQ(PLAYER_pActivePlayer->x, 11 * 16 + 8);
    EXPECT_EQ(PLAYER_pActivePlayer->y, 11 * 16 + 8);
    Back();
    // The game plays on in the field.
    Frames(5);
    // Five frames later the party must still be on map 1, so nothing in the running frames undoes
    // the move.
    EXPECT_EQ(MAP_nID, 1);
    EXPECT_EQ(GAMESTATE_nState, 2);
}

}  // namespace
