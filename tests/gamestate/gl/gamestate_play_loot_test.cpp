// Loot, a wipe-out and a revival in the sample field, headless on the virtual clock: the run script
// of tests/scripts/field_loot.txt kills two slimes, whose coins and items lie on the ground where
// they fell, walks the hero over them (the bubble at its feet lists them), then takes the party to
// the bandit and keeps still. The party falls one by one, each but the last beside its token; the
// last fall opens the wipe-out with its pop-up, and a revival feather from the bags brings everyone
// back with full life.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "engine/main.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/state_game.h"
#include "support/applet_fixture.h"
#include "world/s_item.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_loot_test {

namespace {

constexpr int kSlime = 1, kBandit = 6, kFeather = 880, kMoney = 0;
constexpr int kPlay = 2, kWipeout = 33, kRevive = 34;
constexpr uint32_t kLastFrame = 1990;

class FieldLoot : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("field_loot.txt");
    }
    static int ActiveOf(int id) {
        int n = 0;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            const CHARACTER& c = CHARSYSTEM_pPool[i];
            n += c.nSituation == CHAR_SITUATION_ACTIVE && c.nKind == CHAR_KIND_MONSTER && c.nDataID == id;
        }
        return n;
    }
    // Revival feathers in the bags' slots, counted stack by stack.
    static int FeathersInBags() {
        int n = 0;
        for (int bag = 0; bag < INVEN_BAG_COUNT; ++bag) {
            for (int slot = 0; slot < INVEN_GetBagSize(bag); ++slot) {
                const ITEM* item = INVEN_pItem[bag][slot];
                if (item != nullptr && ITEM_GetItemData(item) == kFeather) n += ITEM_GetCumulateCount(item);
            }
        }
        return n;
    }
    // The data ids lying within d pixels of a map pixel.
    static std::multiset<uint32_t> GroundNear(int x, int y, int d) {
        std::multiset<uint32_t> out;
        for (int i = 0; i < MAPITEMSYSTEM_nCount; ++i) {
            const MAPITEM& g = MAPITEMSYSTEM_pPool[i];
            if (std::abs(g.x - x) <= d && std::abs(g.y - y) <= d) out.insert(ITEM_GetItemData(g.pItem));
        }
        return out;
    }
};

TEST_F(FieldLoot, SlimesLeaveLootThePartyFallsBesideItsTokensAndAFeatherBringsItBack) {
    watch.Rest(315, 2007);
    DelegateCall_startClet();
    RunUntil(315);
    ASSERT_EQ(MAP_nID, 1);
    ASSERT_EQ(PARTY_GetSize(), 3);
    CHARACTER* members[PARTY_SIZE];
    for (int i = 0; i < PARTY_SIZE; ++i) {
        members[i] = PARTY_GetMember(i);
        ASSERT_NE(members[i], nullptr);
    }
    // The new game's feathers lie in the bags as one stack.
    const int slimes = ActiveOf(kSlime), feathers = INVEN_GetItemCount(kFeather);
    ASSERT_GT(feathers, 0);
    ASSERT_EQ(FeathersInBags(), feathers);
    ASSERT_EQ(ActiveOf(kBandit), 1);

    std::set<uint32_t> loot;            // data ids laid down while slimes died
    int slimesKilled = 0, bubbleBeforeBandit = 0;
    std::string bubbleLine;
    uint32_t fell[PARTY_SIZE] = {0, 0, 0};
    bool tokenBeside[PARTY_SIZE] = {false, false, false};
    uint32_t wipeout = 0, popup = 0, revive = 0, back = 0;
    bool deadAtWipeout = false;
    int feathersAtWipeout = -1, feathersAtRevive = -1;
    int lastSlimes = slimes, lastCount = MAPITEMSYSTEM_nCount;
    for (uint32_t f = 316; f <= kLastFrame; ++f) {
        RunUntil(f);
        const bool allStand = members[0]->nSituation == CHAR_SITUATION_ACTIVE &&
                              members[1]->nSituation == CHAR_SITUATION_ACTIVE &&
                              members[2]->nSituation == CHAR_SITUATION_ACTIVE;
        const int nowSlimes = ActiveOf(kSlime);
        if (nowSlimes < lastSlimes) slimesKilled += lastSlimes - nowSlimes;
        if (revive == 0 && allStand && MAPITEMSYSTEM_nCount > lastCount) {
            for (int i = lastCount; i < MAPITEMSYSTEM_nCount; ++i) loot.insert(ITEM_GetItemData(MAPITEMSYSTEM_pPool[i].pItem));
        }
        lastSlimes = nowSlimes;
        lastCount = MAPITEMSYSTEM_nCount;
        // The bubble at the hero's feet while it walks over the slimes' loot.
        if (revive == 0 && allStand && MAPITEMSYSTEM_Msg.nCount > 0 && MAPITEMSYSTEM_Msg.nFrame > 0) {
            ++bubbleBeforeBandit;
            EXPECT_LE(std::abs(MAPITEMSYSTEM_Msg.x - members[0]->x) + std::abs(MAPITEMSYSTEM_Msg.y - members[0]->y), 16) << f;
            EXPECT_EQ(MAPITEMSYSTEM_Msg.nCount, GroundNear(MAPITEMSYSTEM_Msg.x, MAPITEMSYSTEM_Msg.y, 16).size()) << f;
            for (int k = 0; k < MAPITEMSYSTEM_Msg.nCount; ++k) {
                if (ITEM_GetItemData(MAPITEMSYSTEM_Msg.pItem[k]) != kMoney) bubbleLine = MAPITEMSYSTEM_Msg.szName[k];
            }
        }
        for (int i = 0; i < PARTY_SIZE; ++i) {
            CHARACTER* m = members[i];
            if (fell[i] != 0 || m->nSituation != CHAR_SITUATION_DEAD_MEMBER) continue;
            fell[i] = f;
            tokenBeside[i] = m->nMercenarySlot >= 0 &&
                             MAPITEMSYSTEM_FindDeadMercenary(m->nMercenarySlot, m->x, m->y, 16) >= 0;
        }
        if (wipeout == 0 && GAMESTATE_nState == kWipeout) {
            wipeout = f;
            feathersAtWipeout = FeathersInBags();
            deadAtWipeout = true;
            for (CHARACTER* m : members) deadAtWipeout = deadAtWipeout && m->nSituation == CHAR_SITUATION_DEAD_MEMBER;
        }
        // The screen darkens frame by frame; the pop-up is drawn from the fifth frame on.
        if (popup == 0 && GAMESTATE_nState == kWipeout && WIPEOUT_nFrame >= 5 && (WipeOutPopup.nFlags & 1u) != 0)
            popup = f;
        if (revive == 0 && GAMESTATE_nState == kRevive) {
            revive = f;
            feathersAtRevive = FeathersInBags();
        }
        if (revive != 0 && back == 0 && GAMESTATE_nState == kPlay) {
            back = f;
            break;
        }
    }
    // Both slimes died and left coins and an item where they fell; the bubble named them.
    EXPECT_EQ(slimesKilled, 2);
    EXPECT_EQ(loot.count(kMoney), 1u);
    EXPECT_GE(loot.size(), 2u);
    EXPECT_GT(bubbleBeforeBandit, 0);
    EXPECT_FALSE(bubbleLine.empty());
    // One by one, each beside its token but the last, whose fall is the wipe-out: no token, the
    // screen darkening and the pop-up a few frames later.
    const std::set<uint32_t> falls(fell, fell + PARTY_SIZE);
    EXPECT_EQ(falls.size(), 3u);
    EXPECT_EQ(falls.count(0), 0u);
    for (int i = 0; i < PARTY_SIZE; ++i) EXPECT_EQ(tokenBeside[i], fell[i] != *falls.rbegin()) << "member " << i;
    ASSERT_NE(wipeout, 0u);
    EXPECT_TRUE(deadAtWipeout);
    EXPECT_EQ(wipeout, *falls.rbegin());
    EXPECT_GE(popup, wipeout + 3);
    EXPECT_LE(popup, wipeout + 6);
    // Down to the revive line, select, yes: the revive fade, then play with everyone standing at
    // full life, one feather fewer and the tokens gone.
    ASSERT_NE(revive, 0u);
    ASSERT_NE(back, 0u);
    EXPECT_GT(revive, popup);
    for (CHARACTER* m : members) {
        EXPECT_EQ(m->nSituation, CHAR_SITUATION_ACTIVE);
        EXPECT_EQ(m->nLife, CHAR_GetAttr(m, CHAR_ATTR_MAX_LIFE));
        EXPECT_EQ(MAPITEMSYSTEM_FindDeadMercenary(m->nMercenarySlot, m->x, m->y, 10000), -1);
    }
    EXPECT_EQ(PLAYER_pActivePlayer, members[0]);
    // The feather came out of the bags: all of them there while the party lay fallen, one fewer
    // from the revive fade on.
    EXPECT_EQ(feathersAtWipeout, feathers);
    EXPECT_EQ(feathersAtRevive, feathers - 1);
    EXPECT_EQ(FeathersInBags(), feathers - 1);
    EXPECT_EQ(INVEN_GetItemCount(kFeather), feathers - 1);
    RunUntil(2007);
}

}  // namespace

}  // namespace gamestate_play_loot_test
