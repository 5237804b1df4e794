// Spawn points, the altar's boss summons and water ripples.
#include "world/s_gen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_character_location.h"
#include "character/s_monster.h"
#include "engine/i_math.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_minelevel.h"
#include "gamestate/state_game.h"
#include "map_screen_fixture.h"
#include "party_fixture.h"
#include "support/save_world.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_mapitem.h"
#include "world/s_quest.h"

namespace {

using partytest::PartyTest;
using testsupport::GameTables;

// Monsters: an ordinary one and a ranked one (of the party fixture), the three special variants
// and the altar's bosses (summon class, grade): 23 (0, 0), 24 (1, 0), 25 (1, 2, above the mine
// grade) and 26 (2, -1, never summoned); row 22 is all zeros but for its summon class 0.
enum { kOrdinary = partytest::kMonster, kRanked = partytest::kRankedMonster, kMonsterRows = 260 };
enum { kBoss0 = 23, kBoss1 = 24, kBoss1High = 25, kNoGrade = 26, kEmptyRow = 22 };
// Maps: 0 plain, 1 no saving.
enum { kPlainMap = 0, kNoSaveMap = 1 };
// The quest of the quest points, its QUESTGENBASE rows (0 an item, 1 a monster) and the item.
enum { kQuest = 3, kItemRow = 0, kMonsterRow = 1, kQuestItem = testsupport::kItemPotion };
enum { kSummonItem0 = 858, kSummonItem1 = 859, kSummonItem2 = 860, kAnySummonItem = 932 };

class GenTest : public PartyTest {
protected:
    void AddTables(GameTables& t) override {
        PartyTest::AddTables(t);
        // No monster is a summoned boss unless a test says so: summon class and grade -1.
        for (int id = 0; id < kMonsterRows; ++id) t.At(EXCELDATA_MONDATABASE, id).u8(31, 0xFF).u8(32, 0xFF);
        t.At(EXCELDATA_MONDATABASE, kOrdinary).u8(2, 10).u32(7, 200).u16(11, 40);
        t.At(EXCELDATA_MONDATABASE, kRanked).u8(2, 10).u8(3, 4).u32(7, 300).u16(11, 40);
        const int bosses[][3] = {{kBoss0, 0, 0}, {kBoss1, 1, 0}, {kBoss1High, 1, 2}, {kNoGrade, 2, -1}};
        for (const auto& b : bosses) {
            t.At(EXCELDATA_MONDATABASE, b[0]).u16(0, 3000 + b[0]).u8(2, 12).u8(3, 2).u32(7, 900).u8(31, b[1]).u8(32, b[2] & 0xFF);
        }
        t.At(EXCELDATA_MONDATABASE, kEmptyRow).u8(31, 0).u8(32, 0);  // an empty row of zeros, no monster
        t.Size(EXCELDATA_MAPINFOBASE, 10);
        t.At(EXCELDATA_MAPINFOBASE, kPlainMap).u8(5, 3);
        t.At(EXCELDATA_MAPINFOBASE, kNoSaveMap).u8(2, 0x01).u8(5, 3);
        // Quest points: +0 quest, +2 monster, +3 id, +5 map, +7 tile x, +8 tile y, +9 delay.
        t.Size(EXCELDATA_QUESTINFOBASE, 32).At(EXCELDATA_QUESTINFOBASE, 7).u16(4, 0xFFFF);
        t.Size(EXCELDATA_QUESTGENBASE, 10);
        t.At(EXCELDATA_QUESTGENBASE, kItemRow).u16(0, kQuest).u8(2, 0).u16(3, kQuestItem).u8(7, 20).u8(8, 24).u8(9, 3);
        t.At(EXCELDATA_QUESTGENBASE, kMonsterRow).u16(0, kQuest).u8(2, 1).u16(3, kOrdinary).u8(7, 6).u8(8, 2).u8(9, 0);
        for (int item : {int{kSummonItem0}, int{kSummonItem1}, int{kSummonItem2}, int{kAnySummonItem}}) {
            t.At(EXCELDATA_ITEMDATABASE, item).u8(2, 2).u16(7, 36);
        }
        t.Size(EXCELDATA_TEXTDATABASE, 2);
        for (int row : {8, 65, 66, 67, 68}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, 800 + row);
            t.Text(800 + row, "Message " + std::to_string(row));
        }
    }

    void SetUp() override {
        PartyTest::SetUp();
        QUESTSYSTEM_Create();
        ASSERT_NE(QUESTSYSTEM_pState, nullptr);
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        MAPITEMSYSTEM_Create();
        MAPITEMSYSTEM_Initialize();
        CHARLOCSYSTEM_Create();
        GENSYSTEM_Initialize();
        INVEN_Initialize();
        ITEM* bag = ITEMSYSTEM_CreateItem(testsupport::kItemBag);
        ASSERT_NE(bag, nullptr);
        bag->nValue = UTIL_SetBitValue(bag->nValue, 24, 0, 4);
        INVEN_pBagSlot[0] = bag;
        GAMESTATE_nState = GAMESTATE_PLAY;
        MINELEVEL_nGrade = 0;
        MAP_nID = kNoSaveMap;  // no special variants unless a test asks for them
        MATH_SetRandom(1);
    }
    void TearDown() override {
        POPUPMSG_Free();
        INVEN_Initialize();
        MAPITEMSYSTEM_Initialize();
        CHARLOCSYSTEM_Reset();
        GENSYSTEM_Initialize();
        MAP_nID = -1;
        PartyTest::TearDown();
    }

    // The monster a point produced, or null.
    static CHARACTER* Product(int i) {
        const GEN& g = GENSYSTEM_pData[i];
        return (g.nFlags & 0x40) != 0 ? static_cast<CHARACTER*>(g.pProduct) : nullptr;
    }
    // The point's monster dies: its point hears of it, then the record goes.
    static void Kill(CHARACTER* ch) {
        GENSYSTEM_Reset(0, ch);
        CHARSYSTEM_Free(ch);
    }
    static int Active(int kind, int id) {
        int n = 0;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            const CHARACTER& ch = CHARSYSTEM_pPool[i];
            n += ch.nSituation == CHAR_SITUATION_ACTIVE && ch.nKind == kind && ch.nDataID == id ? 1 : 0;
        }
        return n;
    }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static void Give(int item, int n = 1) { ASSERT_EQ(INVEN_SaveItemData(item, n), 1); }
};

TEST_F(GenTest, AFreshPointProducesAtTheNextRunAndAgainOnTheThirdRunAfterItsMonsterDied) {
    ASSERT_EQ(GENSYSTEM_Add(1, kOrdinary, 4, 5, 3), 1);
    EXPECT_EQ(Active(CHAR_KIND_MONSTER, kOrdinary), 0);  // nothing until the points run
    GENSYSTEM_Process();
    CHARACTER* first = Product(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->nDataID, kOrdinary);
    EXPECT_EQ(first->x, 4 * 16 + 8);
    EXPECT_EQ(first->y, 5 * 16 + 8);
    EXPECT_EQ(first->nOrigin, 1);
    EXPECT_EQ(first->nGenIndex, 0);
    // While it lives the point waits.
    GENSYSTEM_Process();
    EXPECT_EQ(Active(CHAR_KIND_MONSTER, kOrdinary), 1);
    Kill(first);
    EXPECT_EQ(GENSYSTEM_pData[0].nFlags, 0x81);
    EXPECT_EQ(GENSYSTEM_pData[0].nCount, 3);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        GENSYSTEM_Process();
        EXPECT_EQ(Active(CHAR_KIND_MONSTER, kOrdinary), run == 3 ? 1 : 0);
    }
    EXPECT_NE(Product(0), nullptr);
}

TEST_F(GenTest, AQuestItemPointWaitsSixtyRunsBetweenTriesWhileItsQuestIsNotInProgress) {
    ASSERT_EQ(GENSYSTEM_Add(3, kItemRow, 0, 0, 3), 1);
    GENSYSTEM_Process();  // the quest is not taken: no herb, and the next try 60 runs on
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
    EXPECT_EQ(GENSYSTEM_pData[0].nCount, 60);
    QUESTSYSTEM_pState[kQuest] = 1;
    for (int run = 1; run < 60; ++run) GENSYSTEM_Process();
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
    GENSYSTEM_Process();
    // The item lies at the centre of the row's tile, not the point's.
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 1);
    const MAPITEM& lying = MAPITEMSYSTEM_pPool[0];
    EXPECT_EQ(ITEM_GetItemData(lying.pItem), static_cast<uint32_t>(kQuestItem));
    EXPECT_EQ(lying.x, 20 * 16 + 8);
    EXPECT_EQ(lying.y, 24 * 16 + 8);
    EXPECT_EQ(GENSYSTEM_pData[0].pProduct, lying.pItem);
    // A death does not reset an item point; its pick-up arms it for the row's delay.
    GENSYSTEM_Reset(0, lying.pItem);
    EXPECT_EQ(GENSYSTEM_pData[0].nFlags, 0xC3);
    GENSYSTEM_Reset(1, lying.pItem);
    EXPECT_EQ(GENSYSTEM_pData[0].nFlags, 0x83);
    EXPECT_EQ(GENSYSTEM_pData[0].nCount, 3);
}

TEST_F(GenTest, AQuestMonsterStandsOnItsRowsTileWithoutASpawnIndex) {
    QUESTSYSTEM_pState[kQuest] = 1;
    ASSERT_EQ(GENSYSTEM_Add(1, kOrdinary, 1, 1, 0), 1);
    ASSERT_EQ(GENSYSTEM_Add(2, kMonsterRow, 0, 0, 0), 1);
    GENSYSTEM_Process();
    CHARACTER* quest = Product(1);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->nDataID, kOrdinary);
    EXPECT_EQ(quest->x, 6 * 16 + 8);
    EXPECT_EQ(quest->y, 2 * 16 + 8);
    EXPECT_EQ(quest->nOrigin, 1);
    EXPECT_EQ(quest->nGenIndex, 0);
    // Without a delay its death frees the point.
    Kill(quest);
    EXPECT_EQ(GENSYSTEM_pData[1].nFlags & 0x80, 0);
    EXPECT_EQ(GENSYSTEM_nCount, 1);
}

TEST_F(GenTest, APointWithoutADelayIsFreedAndFreedPointsAreNotCompacted) {
    ASSERT_EQ(GENSYSTEM_Add(1, kOrdinary, 1, 1, 0), 1);  // slot 0, produced once
    ASSERT_EQ(GENSYSTEM_Add(1, kOrdinary, 2, 2, 2), 1);  // slot 1, comes back
    GENSYSTEM_Process();
    CHARACTER* low = Product(0);
    CHARACTER* high = Product(1);
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    Kill(low);
    EXPECT_EQ(GENSYSTEM_pData[0].nFlags & 0x80, 0);
    EXPECT_EQ(GENSYSTEM_nCount, 1);
    // Runs and resets look at slot 0 alone now: the point above is out of their sight, its
    // monster's death goes unheard and it never produces again.
    Kill(high);
    EXPECT_EQ(GENSYSTEM_pData[1].nFlags, 0xC1);
    for (int run = 0; run < 5; ++run) GENSYSTEM_Process();
    EXPECT_EQ(Active(CHAR_KIND_MONSTER, kOrdinary), 0);
    // A new point takes the free slot 0 and brings the count back over slot 1.
    ASSERT_EQ(GENSYSTEM_Add(1, kRanked, 3, 3, 0), 1);
    EXPECT_EQ(GENSYSTEM_pData[0].nID, kRanked);
    EXPECT_EQ(GENSYSTEM_nCount, 2);
}

TEST_F(GenTest, FiftyPointsAtMostAndAPointThatCannotProduceTriesAgainSixtyRunsLater) {
    for (int i = 0; i < GENSYSTEM_SIZE; ++i) ASSERT_EQ(GENSYSTEM_Add(1, kMonsterRows + 5, 1, 1, 1), 1);
    EXPECT_EQ(GENSYSTEM_Add(1, kOrdinary, 1, 1, 1), 0);
    EXPECT_EQ(GENSYSTEM_Allocate(), nullptr);
    // A monster without its row is not made.
    GENSYSTEM_Process();
    EXPECT_EQ(GENSYSTEM_pData[0].nFlags, 0x81);
    EXPECT_EQ(GENSYSTEM_pData[0].nCount, 60);
    EXPECT_EQ(GENSYSTEM_GetSlot(GENSYSTEM_SIZE), nullptr);
    EXPECT_EQ(GENSYSTEM_GetSlot(-1), nullptr);
    GENSYSTEM_Free(GENSYSTEM_GetSlot(7));
    EXPECT_EQ(GENSYSTEM_nCount, GENSYSTEM_SIZE - 1);
    EXPECT_EQ(GENSYSTEM_Allocate(), GENSYSTEM_GetSlot(7));
}

// A seed whose first roll of 1-99 brings a special variant.
uint64_t VariantSeed() {
    for (uint64_t seed = 1;; ++seed) {
        MATH_SetRandom(seed);
        if (MATH_GetRandom(1, 99) < 10) return seed;
    }
}

TEST_F(GenTest, TheSpecialVariantFollowsTheMapsFlags) {
    const uint64_t seed = VariantSeed();
    const struct {
        int flags, monster, produced;
        bool placed;  // a placement of the monster is recorded
    } cases[] = {
        {0x14, kOrdinary, 259, false},  // bits 2 and 4
        {0x0C, kOrdinary, 258, false},  // bits 2 and 3
        {0x08, kOrdinary, 257, false},
        {0x00, kOrdinary, kOrdinary, false},  // no variant named: no roll
        {0x09, kOrdinary, kOrdinary, false},  // no saving: no roll
        {0x08, kRanked, kRanked, false},      // not an ordinary monster
        {0x08, kOrdinary, kOrdinary, true},   // placed by an event
    };
    MAP_nID = kPlainMap;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags * 1000 + c.monster * 10 + c.placed);
        testsupport::PokeU8(EXCELDATA_MAPINFOBASE, kPlainMap, 2, c.flags);
        CHARLOCSYSTEM_Initialize();
        if (c.placed) {
            ASSERT_TRUE(CHARLOCSYSTEM_Add(CHAR_KIND_MONSTER, c.monster, 5, 1, 1, 0));
        }
        GENSYSTEM_Initialize();
        ASSERT_EQ(GENSYSTEM_Add(1, c.monster, 1, 1, 0), 1);
        MATH_SetRandom(seed);
        CHARACTER* ch = GENSYSTEM_ProduceMonster(GENSYSTEM_GetSlot(0));
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->nDataID, c.produced);
        // A map that can have no variant draws no number for one.
        if ((c.flags & 0x1D) == 0 || (c.flags & 0x01) != 0) {
            EXPECT_EQ(MATH_nRandSeed, seed);
        }
        CHARSYSTEM_Free(ch);
    }
}

TEST_F(GenTest, SummonsPutTheBossOnTheItemsTileAndASecondWaitsForTheFirstToDie) {
    MAP_nID = kPlainMap;
    Give(kSummonItem1, 2);
    GAMESTATE_nState = GAMESTATE_NPC;
    testsupport::SlotWatch slot;
    slot.Start();
    ASSERT_EQ(MONSYSTEM_SummonBoss(kSummonItem1), 1);
    // The one class-1 boss of grade 0 at pixel (152, 184); one item used, the game saved, play.
    ASSERT_EQ(Active(CHAR_KIND_MONSTER, kBoss1), 1);
    const CHARACTER* boss = CHARSYSTEM_Find(CHAR_KIND_MONSTER, kBoss1);
    EXPECT_EQ(boss->x, 152);
    EXPECT_EQ(boss->y, 184);
    EXPECT_EQ(INVEN_GetItemCount(kSummonItem1), 1);
    EXPECT_TRUE(slot.Written());
    EXPECT_EQ(testsupport::SlotBlock(SAVE_BLOCK_INVENTORY), testsupport::WorldBlock(SAVE_BLOCK_INVENTORY))
        << "saved with the item used";
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(BoxText(), "");
    // While it lives no other boss comes, whatever the item.
    for (int item : {int{kSummonItem1}, int{kSummonItem0}}) {
        POPUPMSG_Free();
        EXPECT_EQ(MONSYSTEM_SummonBoss(item), 0);
        EXPECT_EQ(BoxText(), "Message 68");
    }
    EXPECT_EQ(INVEN_GetItemCount(kSummonItem1), 1);
    EXPECT_EQ(Active(CHAR_KIND_MONSTER, kBoss1), 1);
}

TEST_F(GenTest, RefusedSummons) {
    const struct {
        int item;
        std::vector<int> held;
        const char* box;
        int boss;  // the monster summoned, 0 for none
    } cases[] = {
        {kSummonItem0, {}, "Message 65", 0},              // the item is missing
        {kSummonItem1, {kSummonItem0}, "Message 66", 0},  // another summon item does not do
        {kSummonItem2, {kSummonItem2}, "Message 8", 0},   // no boss of class 2 with a grade
        {kQuestItem, {kQuestItem}, "Message 8", 0},       // not a summon item
        {kSummonItem0, {kAnySummonItem}, "", kBoss0},     // 932 stands for any of them
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        POPUPMSG_Free();
        for (int item : {int{kSummonItem0}, int{kSummonItem1}, int{kSummonItem2}, int{kAnySummonItem}, int{kQuestItem}})
            INVEN_RemoveItemData(item, 99);
        for (int item : c.held) Give(item);
        EXPECT_EQ(MONSYSTEM_SummonBoss(c.item), c.boss != 0 ? 1 : 0);
        EXPECT_EQ(BoxText(), c.box);
        if (c.boss != 0) {
            EXPECT_EQ(Active(CHAR_KIND_MONSTER, c.boss), 1);
            EXPECT_EQ(INVEN_GetItemCount(kAnySummonItem), 0);
        }
    }
    // The class-1 boss of grade 2 comes only from mine grade 2 on.
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        if (CHARSYSTEM_pPool[i].nKind == CHAR_KIND_MONSTER) CHARSYSTEM_Free(&CHARSYSTEM_pPool[i]);
    }
    MINELEVEL_nGrade = 2;
    for (int seed = 1; seed <= 40 && Active(CHAR_KIND_MONSTER, kBoss1High) == 0; ++seed) {
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            if (CHARSYSTEM_pPool[i].nKind == CHAR_KIND_MONSTER) CHARSYSTEM_Free(&CHARSYSTEM_pPool[i]);
        }
        Give(kSummonItem1);
        MATH_SetRandom(static_cast<uint64_t>(seed));
        ASSERT_EQ(MONSYSTEM_SummonBoss(kSummonItem1), 1);
    }
    EXPECT_EQ(Active(CHAR_KIND_MONSTER, kBoss1High), 1);
    MINELEVEL_nGrade = 0;
}

class Ripples : public mapscreen::MapScreen {};

TEST_F(Ripples, ARippleIsDrawnThirteenFramesFadingFromAlpha75To25) {
    testsupport::MapRecord r(30, 20, 7);
    Load(r);
    Ripple(200, 104, 0);
    const uint16_t ground = mapscreen::TileColour(7);
    // Above the front half, which is drawn 2 px lower: the back half alone.
    const struct {
        int age, step, alpha;  // step -1: nothing drawn
    } frames[] = {{0, 0, 75},  {1, 0, 75},  {2, 0, 75},  {3, 0, 75},  {4, 1, 50},  {5, 1, 50},  {6, 1, 50},
                  {7, 1, 50},  {8, 2, 25},  {9, 2, 25},  {10, 2, 25}, {11, 2, 25}, {12, -1, 0}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.age);
        ASSERT_NE(GOBJPOOL_pListUsed, nullptr);
        EXPECT_EQ(GOBJPOOL_pListUsed->nAge, f.age);
        MAP_nPaintType = MAP_PAINT_ALL;
        DrawAll();
        EXPECT_EQ(Px(208, 101), f.step < 0 ? ground : Alpha(ground, mapscreen::RippleColour(f.step), f.alpha));
        GOBJSYSTEM_Process();
    }
    EXPECT_EQ(GOBJPOOL_pListUsed, nullptr);
}

TEST_F(Ripples, ThePoolOf128RunsOutAndAMapChangeEmptiesIt) {
    std::vector<GOBJ*> taken;
    for (int i = 0; i < GOBJPOOL_SIZE; ++i) {
        GOBJ* ripple = GOBJPOOL_Allocate();
        ASSERT_NE(ripple, nullptr);
        GOBJLIST_AddHead(&GOBJPOOL_pListUsed, ripple);
        taken.push_back(ripple);
    }
    EXPECT_EQ(GOBJPOOL_Allocate(), nullptr);
    EXPECT_EQ(GOBJPOOL_pListPool, nullptr);
    // One removed from the middle of the list goes back to the pool.
    GOBJ* previous = GOBJPOOL_pListUsed;
    GOBJ* middle = previous->pNext;
    GOBJ* after = middle->pNext;
    EXPECT_EQ(GOBJLIST_RemoveNode(&GOBJPOOL_pListUsed, previous, middle), after);
    EXPECT_EQ(previous->pNext, after);
    EXPECT_EQ(GOBJPOOL_pListPool, middle);
    GOBJ* again = GOBJPOOL_Allocate();
    EXPECT_EQ(again, middle);
    EXPECT_EQ(again->nAge, 0);
    EXPECT_EQ(again->pNext, nullptr);
    GOBJPOOL_Free(again);
    GOBJSYSTEM_RemoveAll();
    EXPECT_EQ(GOBJPOOL_pListUsed, nullptr);
    int free = 0;
    for (GOBJ* g = GOBJPOOL_pListPool; g != nullptr; g = g->pNext) ++free;
    EXPECT_EQ(free, GOBJPOOL_SIZE);
    EXPECT_EQ(GOBJLIST_PopHead(&GOBJPOOL_pListUsed), nullptr);
}

}  // namespace
