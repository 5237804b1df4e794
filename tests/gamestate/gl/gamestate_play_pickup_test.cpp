// Picking up loot and drinking a potion in the sample field, headless on the virtual clock: the run
// script of tests/scripts/field_pickup.txt kills the two slimes near the track; select beside the
// first one's coins puts them into the purse and beside the second one's red potion puts it onto
// the stack in the bags, the potion's quick slot heals the party once and does nothing again
// inside its cool-down. With the bags filled before the potion is picked up, it stays on the
// ground with the notice that the bags are full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_checktime.h"
#include "character/s_effect.h"
#include "engine/main.h"
#include "support/applet_fixture.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mapitem.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_pickup_test {

namespace {

constexpr int kPotion = 5, kSword = 7, kMoney = 0;
constexpr int kReach = 16;  // pixels on each axis within which select picks up
constexpr int kLeast = 40, kMost = 60;  // what one red potion restores
constexpr int kHeal = 59;               // the heal sparkle on a member who gained
// The script's frames: coins, then the potion, picked up; the quick slot and its second press.
constexpr uint32_t kCoinsPicked = 616, kPotionPicked = 1035, kDrink = 1050, kAgain = 1065;

class FieldPickup : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("field_pickup.txt");
    }
    // How many items of the data id lie within select's reach of the character.
    static int InReach(const CHARACTER* ch, int id) {
        int n = 0;
        for (int i = 0; i < MAPITEMSYSTEM_nCount; ++i) {
            const MAPITEM& g = MAPITEMSYSTEM_pPool[i];
            n += static_cast<int>(ITEM_GetItemData(g.pItem)) == id && std::abs(g.x - ch->x) <= kReach &&
                 std::abs(g.y - ch->y) <= kReach;
        }
        return n;
    }
    static bool Shows(const char* text) {
        for (int i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
            const INSTANTMSG& m = INSTANTMSGSYSTEM_pPool[i];
            if (m.pText != nullptr && std::strcmp(m.pText, text) == 0) return true;
        }
        return false;
    }
    // Runs past the script's event at the frame until the hero has taken it: the play key waits
    // for the end of the hero's animation, at most 8 frames.
    void Across(uint32_t frame) { RunUntil(frame + 10); }
    // Like Across, frame by frame: which of the members showed the heal sparkle on the way.
    std::vector<bool> HealShownAcross(uint32_t frame, CHARACTER* const members[PARTY_SIZE]) {
        std::vector<bool> shown(PARTY_SIZE, false);
        for (uint32_t f = frame; f <= frame + 10; ++f) {
            RunUntil(f);
            for (int i = 0; i < PARTY_SIZE; ++i) {
                for (const EFFECT* e = members[i]->pEffectList; e != nullptr; e = e->pNext) shown[i] = shown[i] || e->nID == kHeal;
            }
        }
        return shown;
    }
    void Members(CHARACTER* out[PARTY_SIZE]) {
        ASSERT_EQ(PARTY_GetSize(), PARTY_SIZE);
        for (int i = 0; i < PARTY_SIZE; ++i) {
            out[i] = PARTY_GetMember(i);
            ASSERT_NE(out[i], nullptr);
        }
    }
};

TEST_F(FieldPickup, SelectPutsTheLootIntoTheBagsAndThePotionHealsOnceInItsCoolDown) {
    watch.Rest(315, 1205);
    watch.InSight(1205);
    DelegateCall_startClet();
    CHARACTER* members[PARTY_SIZE];
    RunUntil(kCoinsPicked);
    Members(members);
    CHARACTER* hero = members[0];
    ASSERT_EQ(PLAYER_pActivePlayer, hero);
    // The first slime's coins lie beside the hero; select takes them into the purse.
    ASSERT_EQ(InReach(hero, kMoney), 1);
    ASSERT_EQ(INVEN_GetMoney(), 0u);
    Across(kCoinsPicked);
    EXPECT_EQ(InReach(hero, kMoney), 0);
    EXPECT_GT(INVEN_GetMoney(), 0u);

    // The second slime's red potion beside the hero goes onto the stack in the bags.
    RunUntil(kPotionPicked);
    const int potions = INVEN_GetItemCount(kPotion);
    ASSERT_EQ(InReach(hero, kPotion), 1);
    Across(kPotionPicked);
    EXPECT_EQ(InReach(hero, kPotion), 0);
    EXPECT_EQ(INVEN_GetItemCount(kPotion), potions + 1);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);

    // Key 9: the hurt hero drinks one under the heal sparkle; the companions, unhurt, stay at full
    // life without it. The slimes bite the hero only a little with both companions fighting beside
    // it, so it is taken down to half its life first, for a potion's whole heal to show.
    RunUntil(kDrink);
    const int max = CHAR_GetAttr(hero, CHAR_ATTR_MAX_LIFE);
    EXPECT_LT(hero->nLife, max);  // the slimes' bites
    hero->nLife = std::min(hero->nLife, max / 2);
    const int before = hero->nLife;
    ASSERT_LE(before + kLeast, max);  // short of at least the least a potion heals
    EXPECT_EQ(HealShownAcross(kDrink, members), (std::vector<bool>{true, false, false}));
    EXPECT_GE(hero->nLife, before + kLeast);
    EXPECT_LE(hero->nLife, std::min(max, before + kMost + 2));  // a tick of regeneration besides
    for (int i = 1; i < PARTY_SIZE; ++i) EXPECT_EQ(members[i]->nLife, CHAR_GetAttr(members[i], CHAR_ATTR_MAX_LIFE));
    EXPECT_EQ(INVEN_GetItemCount(kPotion), potions);
    const uint32_t cool = CHECKTIME_nPotionTick;
    EXPECT_GT(cool, g_nGlobalCoolTimeCount);

    // Again inside the cool-down, with the hero still short of full life: nothing.
    hero->nLife = max / 2;
    RunUntil(kAgain);
    const int held = hero->nLife;
    Across(kAgain);
    EXPECT_LE(hero->nLife, held + 2);
    EXPECT_EQ(INVEN_GetItemCount(kPotion), potions);
    EXPECT_EQ(CHECKTIME_nPotionTick, cool);
    RunUntil(1205);
}

TEST_F(FieldPickup, WithFullBagsThePotionStaysAndTheQuickSlotHealsEveryHurtMember) {
    DelegateCall_startClet();
    CHARACTER* members[PARTY_SIZE];
    RunUntil(kPotionPicked);
    Members(members);
    CHARACTER* hero = members[0];
    ASSERT_EQ(InReach(hero, kPotion), 1);
    // Bags as a long journey leaves them: a full stack of red potions and every other slot taken.
    ASSERT_EQ(INVEN_SaveItemData(kPotion, 99 - INVEN_GetItemCount(kPotion)), 1);
    while (INVEN_IsHavingEmptySlot(1, 0) != 0) ASSERT_EQ(INVEN_SaveItemData(kSword, 1), 1);
    Across(kPotionPicked);
    // The potion stays where it lies, and the notice says why.
    EXPECT_EQ(InReach(hero, kPotion), 1);
    EXPECT_EQ(INVEN_GetItemCount(kPotion), 99);
    EXPECT_TRUE(Shows("Your bags are full."));

    // The whole party hurt: one potion raises every life bar, each under the heal sparkle.
    RunUntil(kDrink);
    int before[PARTY_SIZE];
    for (int i = 0; i < PARTY_SIZE; ++i) {
        members[i]->nLife = CHAR_GetAttr(members[i], CHAR_ATTR_MAX_LIFE) / 4;
        before[i] = members[i]->nLife;
    }
    EXPECT_EQ(HealShownAcross(kDrink, members), (std::vector<bool>{true, true, true}));
    for (int i = 0; i < PARTY_SIZE; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(members[i]->nLife, before[i] + kLeast);
        EXPECT_LE(members[i]->nLife, std::min(CHAR_GetAttr(members[i], CHAR_ATTR_MAX_LIFE), before[i] + kMost + 2));
    }
    EXPECT_EQ(INVEN_GetItemCount(kPotion), 98);
}

}  // namespace

}  // namespace gamestate_play_pickup_test
