// The hero walks the sample town, headless on the virtual clock: the boot reaches the title, the
// run script of tests/scripts/town_walk.txt starts a new game and holds the arrow keys, and the
// frames show the hero stepping by its speed with the camera on it, stopped by a fence and by a
// house's wall, walking on past the fence and sliding along the town's wall to the gate, into the
// field and back along the track.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_effect.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "platform/RZ_graphic.h"
#include "shell/run_script.h"
#include "support/applet_fixture.h"
#include "support/bundle_images.h"
#include "support/ui_fixture.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_walk_test {

namespace {

constexpr int kPotion = 5, kSword = 7;

class TownWalk : public testsupport::AppletTest {
protected:
    void SetUp() override {
        AppletTest::SetUp();
        LoadScript("town_walk.txt");
    }
    // One frame more.
    void Step() { RunUntil(g_nGlobalFrame + 1); }
    static uint64_t Hash() { return AppletTest::Hash(GRP_MainFrameBuffer); }
};

TEST_F(TownWalk, TheHeroWalksTheTownIntoTheFieldAndBack) {
    watch.Rest(0, 380);
    watch.InSight(300);
    DelegateCall_startClet();
    RunUntil(75);
    ASSERT_EQ(STATE_nState, STATE_GAME);
    ASSERT_EQ(GAMESTATE_nState, 2);
    ASSERT_EQ(MAP_nID, 0);
    CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    const int speed = CHAR_GetAttr(hero, CHAR_ATTR_MOVE_SPEED);
    ASSERT_GT(speed, 0);
    ASSERT_EQ(hero->x, 23 * 16 + 8);
    ASSERT_EQ(hero->y, 20 * 16 + 8);

    // Holding right: a step of its speed each frame, the walk's frames shown, the camera on it.
    std::vector<int> shown;
    for (int frame = 1; frame <= 40; ++frame) {
        Step();
        ASSERT_EQ(hero->x, 23 * 16 + 8 + frame * speed);
        ASSERT_EQ(hero->y, 20 * 16 + 8);
        EXPECT_EQ(hero->nDir, 3);
        EXPECT_EQ(hero->pAction->nID, 1);
        EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(hero->x));
        shown.push_back(hero->nShowFrame);
    }
    EXPECT_EQ(MAP_nFocusX, hero->x);  // still inside the camera's range
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ(shown[i], (shown[i - 1] + 1) % hero->pAction->nFrameCount);

    // The fence across the track at cell (35, 20) stops it.
    RunUntil(163);
    EXPECT_EQ(hero->x, 34 * 16 + 8);
    EXPECT_EQ(hero->y, 20 * 16 + 8);
    // South into the house of cells 33 to 35, 23 to 25: stopped with its box against the wall.
    RunUntil(188);
    EXPECT_EQ(hero->x, 34 * 16 + 8);
    EXPECT_EQ(hero->y, 23 * 16 - 8);
    const uint64_t atTheHouse = Hash();

    // Through the gate into the field, arriving on its track facing east.
    uint32_t arrival = 0;
    while (g_nGlobalFrame < 300 && arrival == 0) {
        Step();
        if (MAP_nID == 1) arrival = g_nGlobalFrame;
    }
    ASSERT_NE(arrival, 0u);
    // The field came in under the black; play resumes once the fade has cleared.
    EXPECT_EQ(GAMESTATE_nState, 43);
    while (GAMESTATE_nState == 43 && g_nGlobalFrame < arrival + 8) Step();
    EXPECT_EQ(GAMESTATE_nState, 2);
    EXPECT_EQ(hero->x, 7 * 16 + 8);
    EXPECT_EQ(hero->y, 26 * 16 + 8);
    EXPECT_EQ(hero->nDir, 3);

    // And back west along the track into the town, by the gate.
    uint32_t back = 0;
    while (g_nGlobalFrame < 330 && back == 0) {
        Step();
        if (MAP_nID == 0) back = g_nGlobalFrame;
    }
    ASSERT_NE(back, 0u);
    EXPECT_EQ(hero->x, 43 * 16 + 8);
    EXPECT_EQ(hero->y, 20 * 16 + 8);
    EXPECT_EQ(hero->nDir, 1);
    RunUntil(345);
    EXPECT_EQ(GAMESTATE_nState, 2);
    EXPECT_EQ(hero->pAction->nID, 0);  // the key released, it stands

    // The frames at the house and at the end as the town, its people, the hero and its two
    // companions (west of it, put down there on the return clear of one another's gauges: Brannoc on
    // the hero's row three cells off, Ilse just below the track) drew them. A change of the sample
    // data or of any drawing changes these values.
    RunUntil(370);
    EXPECT_EQ(atTheHouse, 2739032371664947546ull);
    // The town's box place east of the house holds a box again on this return: the chance of a box
    // is drawn from the random sequence as the town loads again, after the field's loads drew from it.
    EXPECT_EQ(Hash(), 6501680645220385062ull);
    RunUntil(380);
}

TEST_F(TownWalk, WhatLiesOnTheHerosWayIsDrawnAndListedInTheBubbleWhileItPasses) {
    DelegateCall_startClet();
    RunUntil(75);
    ASSERT_EQ(GAMESTATE_nState, 2);
    CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->x, 23 * 16 + 8);
    // Forty pixels ahead on its row: three potions (one stack), a sword and some money.
    const int x = hero->x + 40, y = hero->y;
    MAPITEMSYSTEM_CreateItem(kPotion, 3, x, y);
    MAPITEMSYSTEM_CreateItem(kSword, 1, x + 4, y - 4);
    ITEM* money = ITEMSYSTEM_CreateItem(0);
    ASSERT_NE(money, nullptr);
    money->nValue = 12345;
    ASSERT_EQ(MAPITEMSYSTEM_Add(money, x - 4, y + 2), 1);
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 3);

    // Out of reach: drawn on the ground, nothing listed.
    Step();
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nCount, 0);
    int drawn = 0;
    for (int j = -8; j < 8; ++j)
        for (int i = -8; i < 8; ++i) {
            const int sx = MAP_GetScreenX(x) + i, sy = MAP_GetScreenY(y) + j;
            drawn += Px(sx, sy) != Back(sx, sy);
        }
    EXPECT_GT(drawn, 100) << "the potions' icon over the saved ground";

    // Within 16 pixels, two pixels a frame: listed in the order they lie, for as long as it is.
    std::vector<int> listed;
    std::vector<bool> shown;
    while (hero->x < x + 24) {
        glrec::Recording rec;
        Step();
        const std::vector<glrec::Draw> draws = rec.Take();
        listed.push_back(MAPITEMSYSTEM_Msg.nCount);
        const int w = MAPITEMSYSTEM_Msg.nWidth, h = 17 * MAPITEMSYSTEM_Msg.nCount;
        shown.push_back(std::any_of(draws.begin(), draws.end(), [&](const glrec::Draw& d) {
            const uitest::Quad q = uitest::QuadOf(d);
            return h > 0 && q.w == w && q.h == h;
        }));
        if (hero->x == x) {
            ASSERT_EQ(MAPITEMSYSTEM_Msg.nCount, 3);
            EXPECT_EQ(ITEM_GetCumulateCount(MAPITEMSYSTEM_Msg.pItem[0]), 3);
            EXPECT_EQ(ITEM_GetItemData(MAPITEMSYSTEM_Msg.pItem[1]), static_cast<uint32_t>(kSword));
            EXPECT_EQ(MAPITEMSYSTEM_Msg.pItem[2], money);
            EXPECT_EQ(MAPITEMSYSTEM_Msg.nFrame, MAPITEM_MSG_FRAMES - 1);
        }
    }
    // Hero x from 380 on: the money (x - 4) comes in reach at x - 20, the others 4 pixels later;
    // the money leaves it at x + 12, the potions at x + 16, the sword at x + 20.
    std::vector<int> want;
    for (int hx = 380; hx <= x + 24; hx += 2) {
        want.push_back((hx >= x - 20 && hx <= x + 12) + (hx >= x - 16 && hx <= x + 16) + (hx >= x - 12 && hx <= x + 20));
    }
    want.resize(listed.size());
    EXPECT_EQ(listed, want);
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], listed[i] > 0) << i;
}

// An arrow still flying at the hero and an effect still playing where it walks are gone when it
// steps through the gate: nothing of the town strikes or shows in the field.
TEST_F(TownWalk, AMapChangeEndsTheEffectsInFlightAndThosePlacedOnTheOldMap) {
    DelegateCall_startClet();
    RunUntil(240);
    ASSERT_EQ(MAP_nID, 0);
    CHARACTER* hero = PLAYER_pActivePlayer;
    ASSERT_NE(hero, nullptr);
    CHARACTER* archer = nullptr;
    for (CHARACTER* member : PARTY_pChar) {
        if (member != nullptr && member != hero) archer = member;
    }
    ASSERT_NE(archer, nullptr);
    constexpr int kAimedShot = 31, kReviveColumn = 1545;
    bool launched = false;
    while (MAP_nID == 0 && g_nGlobalFrame < 300) {
        // Far behind the hero: an aimed shot needs some 60 frames to catch up with it.
        if (ACTTRANSSYSTEM_nUsedInfo == 0) {
            ACTTRANS* arrow = ACTTRANSSYSTEM_Make(archer, hero, kAimedShot, 1);
            ASSERT_NE(arrow, nullptr);
            arrow->x = static_cast<int16_t>(hero->x - 600);
            launched = true;
        }
        if (EFFECTSYSTEM_pTopList == nullptr) {
            ASSERT_TRUE(EFFECTSYSTEM_AddEffect(kReviveColumn, hero->x, hero->y, EFFECT_LAYER_TOP, false));
        }
        Step();
    }
    ASSERT_TRUE(launched);
    ASSERT_EQ(MAP_nID, 1);
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
    EXPECT_EQ(EFFECTSYSTEM_pTopList, nullptr);
    const int32_t life = hero->nLife;
    RunUntil(g_nGlobalFrame + 80);
    EXPECT_EQ(ACTTRANSSYSTEM_nUsedInfo, 0u);
    EXPECT_EQ(hero->nLife, life);
}

}  // namespace

}  // namespace gamestate_play_walk_test
