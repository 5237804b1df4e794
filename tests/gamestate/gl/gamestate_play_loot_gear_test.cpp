// Gear among the loot, headless on the virtual clock, by the run script
// tests/scripts/field_loot_gear.txt: the sneak thief of the mine's entrance hall always drops a
// piece of random equipment; his wooden shield, rolled a grade above plain, and a red potion lie
// where he fell, the pick-up bubble lists both, and select puts them into the bags, where the
// shield keeps its grade, its full durability and no enchantment; the inventory page focuses it,
// and back returns to play.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"

namespace gamestate_play_loot_gear_test {

namespace {

constexpr int kEntranceHall = 212, kThief = 7, kInvenPage = 6;
constexpr uint32_t kWoodenShield = 6, kRedPotion = 5;
constexpr int kPlainGrade = 2;

class LootGear : public testsupport::AppletTest {
protected:
    static CHARACTER* Thief() {
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c->nSituation == CHAR_SITUATION_ACTIVE && c->nKind == CHAR_KIND_MONSTER && c->nDataID == kThief) return c;
        }
        return nullptr;
    }
    // The item of the data id in the bags, or null.
    static ITEM* InBags(uint32_t id) {
        for (int bag = 0; bag < INVEN_BAG_COUNT; ++bag) {
            for (int slot = 0; slot < INVEN_BAG_SLOT_COUNT; ++slot) {
                if (INVEN_pItem[bag][slot] != nullptr && ITEM_GetItemData(INVEN_pItem[bag][slot]) == id)
                    return INVEN_pItem[bag][slot];
            }
        }
        return nullptr;
    }
};

TEST_F(LootGear, TheThiefsGradedShieldIsListedPickedUpAndKeepsItsGrade) {
    LoadScript("field_loot_gear.txt");
    // The fight with the sneak thief in the mine's entrance hall, and the loot picked up.
    watch.Rest(494, 1051);
    watch.InSight(1051);
    DelegateCall_startClet();
    RunUntil(514);
    ASSERT_EQ(MAP_nID, kEntranceHall);
    ASSERT_NE(Thief(), nullptr) << "he loiters in the hall";
    EXPECT_EQ(InBags(kWoodenShield), nullptr);

    // He falls and leaves the shield, graded and whole, and a potion.
    RunUntil(891);
    EXPECT_EQ(Thief(), nullptr);
    const ITEM* dropped = nullptr;
    for (int i = 0; i < MAPITEMSYSTEM_nCount; ++i) {
        if (ITEM_GetItemData(MAPITEMSYSTEM_pPool[i].pItem) == kWoodenShield) dropped = MAPITEMSYSTEM_pPool[i].pItem;
    }
    ASSERT_NE(dropped, nullptr) << "the sure equipment drop";
    EXPECT_GT(ITEM_GetGrade(dropped), kPlainGrade);

    // On the loot, the bubble lists both by their short names.
    RunUntil(916);
    ASSERT_EQ(MAPITEMSYSTEM_Msg.nCount, 2);
    EXPECT_EQ(std::string(MAPITEMSYSTEM_Msg.szName[0]), "Wooden Shield");
    EXPECT_EQ(std::string(MAPITEMSYSTEM_Msg.szName[1]), "Red Potion");

    // Select puts both into the bags; the shield keeps what it was rolled.
    RunUntil(961);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
    const ITEM* shield = InBags(kWoodenShield);
    ASSERT_NE(shield, nullptr);
    EXPECT_GT(ITEM_GetGrade(shield), kPlainGrade);
    EXPECT_EQ(ITEM_GetEnchant(shield), 0);
    EXPECT_EQ(ITEM_IsRealBroken(shield), 0);
    EXPECT_EQ(ITEM_GetDurability(shield), ITEM_INTACT_DURABILITY);
    EXPECT_NE(InBags(kRedPotion), nullptr);

    // The inventory page, the shield focused; then back in play.
    RunUntil(1016);
    EXPECT_EQ(GAMESTATE_nState, kInvenPage);
    RunUntil(1051);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

}  // namespace

}  // namespace gamestate_play_loot_gear_test
