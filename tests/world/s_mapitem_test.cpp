// Items on the ground: the oldest making room for a 17th, equal ticks, slots removed and
// destroyed, stacks laid as the inventory holds them, the tokens of fallen mercenaries found and
// removed, the pick-up bubble's list and frames, and the icons and fallen mercenaries drawn on a
// 480 x 320 software screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "map_screen_fixture.h"
#include "support/sprite_pack.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_mapview.h"

namespace {

using mapscreen::MapScreen;
using mapscreen::Rgb;
using testsupport::MapRecord;

// Data ids of the test's item rows and the icons they show.
constexpr int kMoney = 0, kPotion = 1, kSword = 2, kToken = MAPITEM_DEAD_MERCENARY;
constexpr int kRowSize = 17;
const uint16_t kIconColours[4] = {Rgb(248, 200, 0), Rgb(200, 0, 200), Rgb(0, 160, 248), Rgb(120, 248, 120)};
constexpr uint16_t kGround = 0x0841;

class Ground : public MapScreen {
protected:
    void SetUp() override {
        MapScreen::SetUp();
        // Pack 8: the 16 x 16 icons 0..3, one colour each.
        sprtest::Pack icons;
        for (uint16_t colour : kIconColours) {
            icons.sprites.push_back({sprtest::sprite_own(16, 16, 0, 0, {colour, colour}, std::vector<uint8_t>(256, 0))});
        }
        file_packs[8] = sprtest::build_pack(icons);
        Install();
        // Item rows: money, a stackable potion, a sword and the token, with icons 0..3.
        rows.assign(static_cast<size_t>(kToken + 1) * kRowSize, 0);
        const int ids[4] = {kMoney, kPotion, kSword, kToken};
        for (int k = 0; k < 4; ++k) rows[static_cast<size_t>(ids[k] * kRowSize + 7)] = static_cast<uint8_t>(k);
        rows[kPotion * kRowSize + 5] = ITEMDATA_FLAG5_STACK;
        ITEMDATABASE_pData = rows.data();
        ITEMDATABASE_nRecordCount = static_cast<uint16_t>(kToken + 1);
        ITEMDATABASE_nRecordSize = kRowSize;
        ITEMSYSTEM_Reset();
        ITEMSYSTEM_Create();
        g_nGlobalCoolTimeCount = 0;
        ASSERT_EQ(MAPITEMSYSTEM_nCount, 0);
    }
    void TearDown() override {
        ITEMSYSTEM_Reset();
        MapScreen::TearDown();
    }

    // An item of a data id laid at a map pixel on the current tick.
    static ITEM* Lay(int id, int x, int y) {
        ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(item, nullptr);
        EXPECT_EQ(MAPITEMSYSTEM_Add(item, x, y), 1);
        return item;
    }
    static std::vector<ITEM*> Lying() {
        std::vector<ITEM*> out;
        for (int i = 0; i < MAPITEMSYSTEM_nCount; ++i) out.push_back(MAPITEMSYSTEM_pPool[i].pItem);
        return out;
    }
    static bool InUse(const ITEM* item) { return (item->nPoolFlag & 1) != 0; }
    // Stack counts of what lies on the ground, in slot order.
    static std::vector<int> Counts() {
        std::vector<int> out;
        for (ITEM* item : Lying()) out.push_back(ITEM_GetCumulateCount(item));
        return out;
    }
    // A pool character standing at a map pixel and holding a mercenary slot.
    static CHARACTER* Mercenary(int slot, int x, int y) {
        CHARACTER* ch = Character(x, y);
        if (ch != nullptr) ch->nMercenarySlot = static_cast<int8_t>(slot);
        return ch;
    }
    // The screen holds one colour in the rectangle.
    static bool Filled(int x, int y, int w, int h, uint16_t colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (Px(i, j) != colour) return false;
        return true;
    }
    // A 40 x 40 map viewed from its top-left corner: screen pixels are map pixels.
    void Field() {
        Load(MapRecord(40, 40, 7));
        MAP_SetFocus(240, 160);
        ASSERT_EQ(MAP_GetScreenX(100), 100);
        ASSERT_EQ(MAP_GetScreenY(100), 100);
        Fill(kGround);
    }

    std::vector<uint8_t> rows;
};

TEST_F(Ground, ASeventeenthDropDestroysTheFirstAndKeepsTheRest) {
    std::vector<ITEM*> laid;
    for (int i = 0; i < 17; ++i) {
        g_nGlobalCoolTimeCount = static_cast<uint32_t>(10 + i);
        laid.push_back(Lay(kSword, 100 + i, 50));
    }
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 16);
    EXPECT_FALSE(InUse(laid[0])) << "the first drop's record goes back to the pool";
    const std::vector<ITEM*> lying = Lying();
    for (int i = 1; i < 17; ++i) {
        EXPECT_EQ(std::count(lying.begin(), lying.end(), laid[static_cast<size_t>(i)]), 1) << i;
        EXPECT_TRUE(InUse(laid[static_cast<size_t>(i)])) << i;
    }
    // The 17th took the first one's place: the last slot moved into it, the new one came last.
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].pItem, laid[15]);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[15].pItem, laid[16]);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[15].x, 116);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[15].nTick, 26u);
}

TEST_F(Ground, OfTwoDropsOnOneTickTheLowerSlotGoesFirst) {
    EXPECT_EQ(MAPITEMSYSTEM_GetOldestSlot(), -1);
    std::vector<ITEM*> laid;
    for (int i = 0; i < 16; ++i) {
        g_nGlobalCoolTimeCount = static_cast<uint32_t>(i < 3 ? 30 : 5 + i);  // slots 0..2 on tick 30
        laid.push_back(Lay(kSword, 10, 10));
    }
    MAPITEMSYSTEM_pPool[7].nTick = 8;  // slot 3 (tick 8) and slot 7: the same tick, the lowest
    EXPECT_EQ(MAPITEMSYSTEM_GetOldestSlot(), 3);
    Lay(kSword, 10, 10);
    EXPECT_FALSE(InUse(laid[3]));
    EXPECT_TRUE(InUse(laid[7]));
    EXPECT_EQ(MAPITEMSYSTEM_GetOldestSlot(), 7);
}

TEST_F(Ground, RemovingSlotTwoOfFiveMovesTheLastIntoIt) {
    std::vector<ITEM*> laid;
    for (int i = 0; i < 5; ++i) laid.push_back(Lay(kSword, 20 * i, 40));
    MAPITEMSYSTEM_bCheck = 0;
    EXPECT_EQ(MAPITEMSYSTEM_RemoveSlot(2), 1);
    EXPECT_EQ(Lying(), (std::vector<ITEM*>{laid[0], laid[1], laid[4], laid[3]}));
    EXPECT_EQ(MAPITEMSYSTEM_pPool[2].x, 80);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[4].pItem, nullptr);
    EXPECT_TRUE(InUse(laid[2])) << "a removed item is the caller's now";
    EXPECT_EQ(MAPITEMSYSTEM_bCheck, 1);
    // Destroying frees the record as well.
    EXPECT_EQ(MAPITEMSYSTEM_DestroySlot(0), 1);
    EXPECT_FALSE(InUse(laid[0]));
    EXPECT_EQ(Lying(), (std::vector<ITEM*>{laid[3], laid[1], laid[4]}));
    for (int bad : {-1, 3, 16, 99}) {
        EXPECT_EQ(MAPITEMSYSTEM_RemoveSlot(bad), 0) << bad;
        EXPECT_EQ(MAPITEMSYSTEM_DestroySlot(bad), 0) << bad;
    }
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 3);
    EXPECT_EQ(MAPITEMSYSTEM_Add(nullptr, 0, 0), 0);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 3);
}

TEST_F(Ground, CountsAreLaidInStacksTheInventoryCanHold) {
    const struct {
        int id, n;
        std::vector<int> counts;
    } cases[] = {
        {kPotion, 30, {30}},           {kPotion, 1, {1}},           {kPotion, 99, {99}},
        {kPotion, 100, {99, 1}},       {kPotion, 128, {99, 29}},    {kPotion, 250, {99, 99, 52}},
        {kSword, 3, {1, 1, 1}},        {kPotion, 0, {}},            {kSword, -2, {}},
        {kToken + 1, 4, {}},           {-1, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " x " << c.n);
        MAPITEMSYSTEM_Unload();
        MAPITEMSYSTEM_CreateItem(c.id, c.n, 64, 80);
        EXPECT_EQ(Counts(), c.counts);
        for (ITEM* item : Lying()) {
            EXPECT_EQ(static_cast<int>(ITEM_GetItemData(item)), c.id);
            EXPECT_EQ(MAPITEMSYSTEM_pPool[0].x, 64);
            EXPECT_EQ(MAPITEMSYSTEM_pPool[0].y, 80);
        }
    }
    // A full item pool skips what cannot be made.
    MAPITEMSYSTEM_Unload();
    std::vector<ITEM*> held;
    while (ITEM* item = ITEMPOOL_Allocate()) held.push_back(item);
    ITEMPOOL_Free(held.back());
    MAPITEMSYSTEM_CreateItem(kSword, 3, 0, 0);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 1);
}

TEST_F(Ground, TokensAreFoundByTheirSlotWithinADistanceAndRemovedWithIt) {
    CHARACTER* anna = Mercenary(2, 100, 100);
    CHARACTER* bert = Mercenary(5, 300, 100);
    CHARACTER* stranger = Character(50, 50);
    ASSERT_NE(stranger, nullptr);
    EXPECT_EQ(MAPITEMSYSTEM_AddDeadMercenary(nullptr), 0);
    EXPECT_EQ(MAPITEMSYSTEM_AddDeadMercenary(stranger), 0) << "no mercenary slot, no token";
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
    ITEM* sword = Lay(kSword, 100, 100);
    ASSERT_EQ(MAPITEMSYSTEM_AddDeadMercenary(anna), 1);
    ASSERT_EQ(MAPITEMSYSTEM_AddDeadMercenary(bert), 1);
    anna->x = 180;
    ASSERT_EQ(MAPITEMSYSTEM_AddDeadMercenary(anna), 1);
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 4);
    const ITEM* token = MAPITEMSYSTEM_pPool[1].pItem;
    EXPECT_EQ(static_cast<int>(ITEM_GetItemData(token)), kToken);
    EXPECT_EQ(token->nValue & 0xFF, 2u);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[1].x, 100);

    const struct {
        int slot, x, y, d, found;
    } finds[] = {
        {2, 100, 100, 100, 1}, {2, 190, 100, 10, 3}, {2, 190, 100, 9, -1}, {2, 200, 100, 100, 1}, {2, 201, 100, 100, 3},
        {2, 400, 100, 100, -1}, {5, 300, 150, 50, 2}, {5, 300, 151, 50, -1}, {7, 100, 100, 1000, -1},
    };
    for (const auto& f : finds) {
        EXPECT_EQ(MAPITEMSYSTEM_FindDeadMercenary(f.slot, f.x, f.y, f.d), f.found) << f.slot << " " << f.x << "," << f.y;
    }
    ITEM* annaTokens[2] = {MAPITEMSYSTEM_pPool[1].pItem, MAPITEMSYSTEM_pPool[3].pItem};
    MAPITEMSYSTEM_RemoveDeadMercenary(2);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 2);
    EXPECT_FALSE(InUse(annaTokens[0]));
    EXPECT_FALSE(InUse(annaTokens[1]));
    EXPECT_EQ(MAPITEMSYSTEM_FindDeadMercenary(5, 300, 100, 0), 1);
    // Removal by data id takes every item of it.
    Lay(kSword, 0, 0);
    MAPITEMSYSTEM_RemoveItem(kSword);
    EXPECT_FALSE(InUse(sword));
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 1);
    EXPECT_EQ(static_cast<int>(ITEM_GetItemData(MAPITEMSYSTEM_pPool[0].pItem)), kToken);
}

TEST_F(Ground, TheBubbleListsAtMostFiveItemsWithinSixteenPixels) {
    MAPITEMSYSTEM_MakeMsg(100, 100);
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nCount, 0) << "nothing on the ground, nothing built";
    // Seven lie within reach (its edges included), two just outside it.
    Lay(kSword, 117, 100);
    std::vector<ITEM*> near;
    const int offsets[7][2] = {{16, 16}, {-16, -16}, {0, 0}, {16, -16}, {-16, 16}, {3, 4}, {0, 16}};
    for (int i = 0; i < 7; ++i) {
        near.push_back(Lay(i == 2 ? kMoney : kPotion, 100 + offsets[i][0], 100 + offsets[i][1]));
        if (i == 1) Lay(kSword, 100, 83);
    }
    MAPITEMSYSTEM_MakeMsg(100, 100);
    const MAPITEMMSG& msg = MAPITEMSYSTEM_Msg;
    ASSERT_EQ(msg.nCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(msg.pItem[i], near[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(msg.x, 100);
    EXPECT_EQ(msg.y, 100);
    EXPECT_GE(msg.nWidth, 23);
    EXPECT_LE(msg.nWidth, 123);
    // Twenty frames, then it stays hidden.
    std::vector<int> left;
    for (int f = 0; f < 22; ++f) {
        MAPITEMSYSTEM_ProcessMsg();
        left.push_back(msg.nFrame);
    }
    EXPECT_EQ(left.front(), 19);
    EXPECT_EQ(left[19], 0);
    EXPECT_EQ(left.back(), 0);
    // Rebuilt where nothing lies in reach: nothing listed.
    MAPITEMSYSTEM_MakeMsg(400, 400);
    EXPECT_EQ(msg.nCount, 0);
    EXPECT_EQ(msg.nFrame, 20);
}

TEST_F(Ground, MapChangeFreesWhatLiesAndANewGameForgetsIt) {
    ITEM* a = Lay(kSword, 1, 1);
    ITEM* b = Lay(kPotion, 2, 2);
    MAPITEMSYSTEM_MakeMsg(1, 1);
    MAPITEMSYSTEM_bCheck = 0;
    MAPITEMSYSTEM_Unload();
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nCount, 0);
    EXPECT_EQ(MAPITEMSYSTEM_bCheck, 1);
    EXPECT_FALSE(InUse(a));
    EXPECT_FALSE(InUse(b));
    // A new game clears the slots without touching the records (their pool is emptied with it).
    ITEM* c = Lay(kSword, 1, 1);
    MAPITEMSYSTEM_Initialize();
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
    EXPECT_EQ(MAPITEMSYSTEM_pPool[0].pItem, nullptr);
    EXPECT_TRUE(InUse(c));
}

TEST_F(Ground, IconsAreDrawnCentredOnTheirPixel) {
    Field();
    Lay(kSword, 100, 60);
    Lay(kMoney, 300, 200);
    MAPITEMSYSTEM_Draw();
    EXPECT_TRUE(Filled(92, 52, 16, 16, kIconColours[2]));
    EXPECT_TRUE(Filled(292, 192, 16, 16, kIconColours[0]));
    EXPECT_EQ(Px(91, 60), kGround);
    EXPECT_EQ(Px(108, 60), kGround);
    EXPECT_EQ(Px(100, 51), kGround);
    EXPECT_EQ(Px(100, 68), kGround);
    // Under the characters: one standing on the sword covers its icon.
    CHARACTER* ch = Character(100, 66);
    ASSERT_NE(ch, nullptr);
    Fill(kGround);
    MAP_nPaintType = MAP_PAINT_RESTORE;
    MAP_DrawLayer();
    EXPECT_EQ(Px(100, 60), mapscreen::BoxColour(static_cast<int>(ch - CHARSYSTEM_pPool) % 2));
    EXPECT_EQ(Px(93, 53), kIconColours[2]);
}

TEST_F(Ground, ATokenLiesAsItsFallenMercenaryOrAsAnIconWhenTheMercenaryIsGone) {
    Field();
    CHARACTER* anna = Mercenary(3, 200, 150);
    ASSERT_NE(anna, nullptr);
    ASSERT_EQ(MAPITEMSYSTEM_AddDeadMercenary(anna), 1);
    anna->x = 20;  // the fallen one lies where the token lies, wherever the record has gone
    anna->y = 20;
    MAPITEMSYSTEM_Draw();
    const uint16_t box = mapscreen::BoxColour(static_cast<int>(anna - CHARSYSTEM_pPool) % 2);
    EXPECT_EQ(Px(200, 143), box);      // inside the box standing on the token's pixel
    EXPECT_EQ(Px(195, 150), 0);        // its black outline
    EXPECT_EQ(Px(194, 143), kGround);
    EXPECT_EQ(Px(200, 151), kGround);  // no icon around it
    EXPECT_EQ(Px(192, 142), kGround);

    // Its mercenary has left the pool: the token is still seen, as its icon.
    CHARSYSTEM_Free(anna);
    ASSERT_EQ(CHARSYSTEM_FindAsMercenarySlot(3), nullptr);
    Fill(kGround);
    MAPITEMSYSTEM_Draw();
    EXPECT_TRUE(Filled(192, 142, 16, 16, kIconColours[3]));
    EXPECT_EQ(Px(191, 150), kGround);
    EXPECT_EQ(Px(208, 150), kGround);
}

TEST_F(Ground, TokensNearTheScreensEdgeAreDrawnUpToEightPixelsBeyondIt) {
    Field();
    CHARACTER* anna = Mercenary(1, 0, 0);
    ASSERT_NE(anna, nullptr);
    const uint16_t box = mapscreen::BoxColour(static_cast<int>(anna - CHARSYSTEM_pPool) % 2);
    // The box stands 14 rows tall on its pixel: its top rows show from below the screen.
    const struct {
        int y;
        bool drawn;
    } cases[] = {{327, true}, {328, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        MAPITEMSYSTEM_Unload();
        anna->x = 240;
        anna->y = static_cast<int16_t>(c.y);
        ASSERT_EQ(MAPITEMSYSTEM_AddDeadMercenary(anna), 1);
        Fill(kGround);
        MAPITEMSYSTEM_Draw();
        EXPECT_EQ(Px(240, 319), c.drawn ? box : kGround);
    }
}

}  // namespace
