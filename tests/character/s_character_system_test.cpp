// The character pool: allocation order, freeing, lookups, the hero's loading, deaths, revival, loot and
// the clean-ups of map changes and saves.
#include "character_fixture.h"

#include <algorithm>
#include <map>

#include "character/s_character_attr.h"
#include "character/s_charstate.h"
#include "character/s_checktime.h"
#include "character/s_hate.h"
#include "character/s_monster.h"
#include "character/s_path.h"
#include "engine/i_game.h"
#include "engine/i_math.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_minelevel.h"
#include "graphics/i_snasys.h"
#include "support/event_tables.h"
#include "support/game_tables.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_mercenary_system.h"

namespace {

using chartest::CharacterTest;

TEST_F(CharacterTest, AllocationTakesTheLowestFreeSlotAndAFullPoolGivesNull) {
    CHARACTER* all[CHARSYSTEM_POOL_SIZE];
    for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        all[i] = CHARSYSTEM_Allocate();
        ASSERT_EQ(all[i], &CHARSYSTEM_pPool[i]);
        EXPECT_EQ(all[i]->nSituation, CHAR_SITUATION_ACTIVE);
    }
    EXPECT_EQ(CHARSYSTEM_Allocate(), nullptr);
    for (int slot : {57, 3}) {
        CHARSYSTEM_Free(all[slot]);
        EXPECT_EQ(all[slot]->nSituation, CHAR_SITUATION_FREE);
    }
    EXPECT_EQ(CHARSYSTEM_Allocate(), all[3]);   // the lowest free slot first
    EXPECT_EQ(CHARSYSTEM_Allocate(), all[57]);
    EXPECT_EQ(CHARSYSTEM_Allocate(), nullptr);
}

TEST_F(CharacterTest, AllocationGivesAFreshRecordAndFreeingReturnsItsLists) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    ch->x = 5;
    ch->nLevel = 30;
    ch->nSide = CHAR_SIDE_HOSTILE;
    CHARSTATE* node = CHARSTATEPOOL_Allocate();
    CHARSTATELIST_AddHead(&ch->pStateList, node);
    CHARSYSTEM_Free(ch);
    EXPECT_EQ(ch->pStateList, nullptr);
    EXPECT_EQ(CHARSTATEPOOL_pListPool, node);  // the status node went back to the pool
    CHARSYSTEM_Free(ch);                       // a free record is left alone
    ch = CHARSYSTEM_Allocate();
    EXPECT_EQ(ch->x, 2048);
    EXPECT_EQ(ch->nLevel, 1);
    EXPECT_EQ(ch->nSide, CHAR_SIDE_NEUTRAL);
    CHARSYSTEM_Free(nullptr);
}

TEST_F(CharacterTest, WithoutAPoolNothingIsAllocatedOrFound) {
    CHARSYSTEM_pPool = nullptr;
    EXPECT_EQ(CHARSYSTEM_Allocate(), nullptr);
    EXPECT_EQ(CHARSYSTEM_Find(1, 1), nullptr);
    EXPECT_EQ(CHARSYSTEM_FindByLocation(0, 0), nullptr);
    CHARSYSTEM_Initialize();
    CHARSYSTEM_ClearAll();
}

TEST_F(CharacterTest, ClearAllDestroysUsedRecordsAndKeepsTheirSituations) {
    CHARACTER* a = CHARSYSTEM_Allocate();
    CHARACTER* b = CHARSYSTEM_Allocate();
    CHAR_SetSituation(b, CHAR_SITUATION_PARKED);
    CHARSTATELIST_AddHead(&b->pStateList, CHARSTATEPOOL_Allocate());
    PATHPOOL_Create();
    PATHLIST_AddHead(&a->pPathList, PATHPOOL_Allocate());
    PATHLIST_AddHead(&b->pPathList, PATHPOOL_Allocate());
    CHARSYSTEM_ClearAll();
    EXPECT_EQ(a->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(b->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(b->pStateList, nullptr);
    EXPECT_EQ(a->pPathList, nullptr);
    EXPECT_EQ(b->pPathList, nullptr);
    int free_paths = 0;
    for (PATH* p = PATHPOOL_pListPool; p != nullptr; p = p->pNext) ++free_paths;
    EXPECT_EQ(free_paths, PATHPOOL_SIZE);
    ASSYSTEM_Reset();
    CHARSYSTEM_Initialize();
    EXPECT_EQ(b->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(CHARSYSTEM_Allocate(), a);
}

TEST_F(CharacterTest, FindByKindAndIdPositionAndMercenarySlot) {
    CHARACTER* npc = CHARSYSTEM_Produce(CHAR_KIND_NPC, 2);
    CHARACTER* wolf1 = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    CHARACTER* wolf2 = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2);
    wolf1->x = 40;
    wolf1->y = 56;
    wolf2->nMercenarySlot = 5;
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 2), npc);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 2), wolf1);  // pool order
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 3), nullptr);
    EXPECT_EQ(CHARSYSTEM_FindByLocation(40, 56), wolf1);
    EXPECT_EQ(CHARSYSTEM_FindByLocation(40, 57), nullptr);
    EXPECT_EQ(CHARSYSTEM_FindAsMercenarySlot(5), wolf2);
    CHARSYSTEM_Free(wolf1);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 2), wolf2);  // free records are not found
    EXPECT_EQ(CHARSYSTEM_FindByLocation(40, 56), nullptr);
}

TEST_F(CharacterTest, TheHeroIsFoundByItsSlotOrLoadedFromTheActiveSave) {
    GAMEINFO_nActiveSlot = 2;
    CHARSYSTEM_nHeroMercenarySlot = 0;
    if (MERCENARYSYSTEM_pSlotList == nullptr) {
        ASSERT_EQ(MERCENARYSYSTEM_Create(), 1);
    }
    CHARSYSTEM_Produce(CHAR_KIND_NPC, 1);
    // Not in the pool, and the active slot holds no save: nobody.
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 0), nullptr);
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ASSERT_NE(hero, nullptr);
    hero->nMercenarySlot = 0;
    hero->nLevel = 9;
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 7), hero);  // outside events any id is the hero
    // Saved in slot 2 and gone from the pool: the active slot's save gives it back.
    ASSERT_EQ(SAVE_Save(), 1);
    CHARSYSTEM_Free(hero);
    CHARACTER* loaded = CHARSYSTEM_Find(CHAR_KIND_HERO, 0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->nKind, CHAR_KIND_HERO);
    EXPECT_EQ(loaded->nLevel, 9);
    EXPECT_EQ(loaded->nMercenarySlot, 0);
    // Found in the pool from then on: nothing loaded a second time.
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 7), loaded);
    int32_t heroes = 0;
    SAVE_FindCharacter(CHAR_KIND_HERO, 0, &heroes);
    EXPECT_EQ(heroes, 1);
    GAMEINFO_nActiveSlot = 0;
}

TEST_F(CharacterTest, InTheEventSubStateIdsOneAndTwoAreTheMainAndActivePlayers) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->nMercenarySlot = 0;
    CHARACTER* mercenary = CHARSYSTEM_Produce(CHAR_KIND_HERO, 3);
    PLAYER_pMainPlayer = hero;
    PLAYER_pActivePlayer = mercenary;
    GAMESTATE_nState = 13;
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 1), hero);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 2), mercenary);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 0), hero);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 3), nullptr);  // other ids look for a data id
    PLAYER_pActivePlayer = nullptr;
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_HERO, 2), nullptr);
    GAMESTATE_nState = 0;
}

}  // namespace

// ---- Production from the sample tables ----

namespace {

using chartest::SampleCharacterTest;

TEST_F(SampleCharacterTest, AHeroOfEachClassGetsItsActsStatsWeaponAndStance) {
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, k);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->nKind, CHAR_KIND_HERO);
        EXPECT_EQ(hero->nClass, k);
        EXPECT_EQ(hero->nDataID, 0);
        EXPECT_EQ(hero->nLevel, 1);
        EXPECT_EQ(hero->nSide, CHAR_SIDE_PLAYER);
        EXPECT_EQ(hero->nControl, CHAR_CONTROL_AI);
        EXPECT_EQ(hero->nSkillOpen, 0xFFFF);
        const uint8_t* row = EXCELDATA_GetRow(EXCELDATA_CHARCLASSBASE, k);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(hero->pStatBase[i], row[4 + i]) << i;
        // Stand, walk, the starting skill, then the default attack chosen from the weapon.
        EXPECT_EQ(Acts(hero), (std::vector<int>{0, 1, 30 + k, 2}));
        ASSERT_NE(hero->pDefaultAttack, nullptr);
        EXPECT_EQ(hero->pDefaultAttack->nID, 2);
        EXPECT_EQ(hero->pShortcutType[0], 1);  // the skill went to its own quick slots
        EXPECT_EQ(hero->pShortcutID[0], 30 + k);
        ASSERT_NE(hero->pEquip[6], nullptr);   // the weapon hand, the slot of its item class
        EXPECT_EQ(ITEM_GetItemData(hero->pEquip[6]), 7 + k);
        // Standing in its own class's animation (the class conditions pick the define row).
        ASSERT_NE(hero->pAction, nullptr);
        EXPECT_EQ(hero->pAction->nID, 0);
        EXPECT_EQ(hero->pAction->nAniDefine, k);
        EXPECT_EQ(hero->pAction->nFrameCount, 8);
        EXPECT_EQ(hero->pDefaultAttack->nAniDefine, 12 + k);
        EXPECT_EQ(hero->pDefaultAttack->nFrameCount, 6);
        EXPECT_EQ(CHAR_GetDisplayType(hero), CHAR_DISPLAY_HERO);
        EXPECT_EQ(hero->nAreaType, 0);
        EXPECT_GT(hero->nLife, 0);  // full
        EXPECT_EQ(hero->nLife, CHAR_GetAttr(hero, CHAR_ATTR_MAX_LIFE));
        EXPECT_EQ(hero->nMana, CHAR_GetAttr(hero, CHAR_ATTR_MAX_MANA));
        EXPECT_EQ(CHAR_GetCostumePartsIndex(hero, 3), -1);  // no helmet
    }
}

TEST_F(SampleCharacterTest, MonstersAndNPCsLearnTheActsOfTheirDisplayTypes) {
    struct Case {
        int kind, id;
        std::vector<int> acts;
        int side, level, klass, area, defaultAttack;
    } cases[] = {
        {CHAR_KIND_MONSTER, 1, {0, 1, 2}, CHAR_SIDE_HOSTILE, 1, 0, 1, 2},  // palette-swapped slime
        {CHAR_KIND_MONSTER, 6, {0, 1, 2}, CHAR_SIDE_HOSTILE, 4, 0, 4, 2},  // costumed bandit
        {CHAR_KIND_MONSTER, 2, {0, 1, 38, 2}, CHAR_SIDE_HOSTILE, 3, 0, 2, 2},  // the wolf and its skill list's bite
        {CHAR_KIND_NPC, 1, {0, 1, 2}, CHAR_SIDE_NEUTRAL, 1, 2, 3, 2},      // the elder, a villager
        {CHAR_KIND_NPC, 4, {0, 13, 12}, CHAR_SIDE_NEUTRAL, 1, 2, 4, -1},   // display type 1: no default attack
        {CHAR_KIND_NPC, 74, {}, CHAR_SIDE_NEUTRAL, 1, 2, 1, -1},           // a well: area row of its animation
        {CHAR_KIND_NPC, 3, {0, 1, 2, 35}, CHAR_SIDE_NEUTRAL, 5, 0, 4, 2},  // the guard and his ability rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 1000 + c.id);
        host::trace_take();
        CHARACTER* ch = CHARSYSTEM_Produce(c.kind, c.id);
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(ch->nDataID, c.id);
        EXPECT_EQ(Acts(ch), c.acts);
        EXPECT_EQ(ch->nSide, c.side);
        EXPECT_EQ(ch->nLevel, c.level);
        EXPECT_EQ(ch->nClass, c.klass);
        EXPECT_EQ(ch->nAreaType, c.area);
        EXPECT_EQ(ch->pDefaultAttack != nullptr ? ch->pDefaultAttack->nID : -1, c.defaultAttack);
        EXPECT_EQ(ch->pAction != nullptr ? ch->pAction->nID : -1, c.acts.empty() ? -1 : 0);
        EXPECT_EQ(ch->nBossCount, 0);
    }
    // The bite comes at level 1, a skill the AI may use.
    const ACT* bite = CHAR_FindAction(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 2), 38);
    ASSERT_NE(bite, nullptr);
    EXPECT_EQ(bite->nLevel, 1);
    EXPECT_EQ(bite->nAIUse, 1);
    // The guard's rows: warrior class, level 5, stat bonus, helmet and spear, the skill's slot.
    CHARACTER* guard = CHARSYSTEM_Find(CHAR_KIND_NPC, 3);
    EXPECT_EQ(guard->pStatBase[0], 4);
    EXPECT_EQ(ITEM_GetItemData(guard->pEquip[0]), 1);
    EXPECT_EQ(ITEM_GetItemData(guard->pEquip[6]), 12);
    EXPECT_EQ(guard->nSkillOpen, 1);
}

TEST_F(SampleCharacterTest, ACharacterMadeDuringAnEventIsDrivenByTheEvent) {
    GAMESTATE_nState = 13;
    EXPECT_EQ(CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2)->nControl, CHAR_CONTROL_EVENT);
    GAMESTATE_nState = 2;
    EXPECT_EQ(CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2)->nControl, CHAR_CONTROL_AI);
    for (int i = 2; i < CHARSYSTEM_POOL_SIZE; ++i) CHARSYSTEM_Allocate();
    EXPECT_EQ(CHARSYSTEM_Produce(CHAR_KIND_HERO, 0), nullptr);  // a full pool
}

TEST_F(SampleCharacterTest, MonsterLevelsComeFromTheTableTheMapOrTheMainPlayer) {
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    hero->nLevel = 17;
    PLAYER_pMainPlayer = hero;
    struct Case {
        int monster, map, level;
    } cases[] = {
        {384, 0, 17},  // 383 to 385 follow the main player on any map
        {258, 206, 17},  // on map 206 the map rule comes first
        {2, 206, 17},
        {257, 2, 6},   // 257 to 259 take the map's level
        {259, 1, 3},
        {2, 1, 3},     // the table's level
        {6, 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHARSYSTEM_GetMonsterLevel(c.monster, c.map), c.level) << c.monster << " on " << c.map;
    }
    MAP_nID = 0;
    EXPECT_EQ(CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 2)->nLevel, 3);
    PLAYER_pMainPlayer = nullptr;
}

TEST_F(SampleCharacterTest, AnAbilityRowOnlyOpeningASkillSlotLeavesTheDefaultAttackAlone) {
    // The guard's rows become (kind 0, class 5, level 10) and (kind 3, act 35, level 0).
    testsupport::PokeU8(EXCELDATA_NPCABILITYBASE, 0, 3, 5);
    testsupport::PokeU16(EXCELDATA_NPCABILITYBASE, 0, 4, 10);
    for (int row : {1, 2, 3}) testsupport::PokeU16(EXCELDATA_NPCABILITYBASE, row, 0, 999);
    testsupport::PokeU16(EXCELDATA_NPCABILITYBASE, 4, 4, 0);
    CHARACTER* npc = CHARSYSTEM_Allocate();
    npc->nKind = CHAR_KIND_NPC;
    npc->nDataID = 3;
    EXPECT_TRUE(CHARSYSTEM_ApplyNPCInfo(npc));
    EXPECT_EQ(npc->nClass, 5);
    EXPECT_EQ(npc->nLevel, 10);
    EXPECT_EQ(npc->nSkillOpen, 1);  // the skill's slot (training row 5, slot 0) is open
    EXPECT_TRUE(Acts(npc).empty());  // but the act is not learned
    EXPECT_EQ(npc->pDefaultAttack, nullptr);
    // Learning it at level 1 does rebuild the default attack.
    testsupport::PokeU16(EXCELDATA_NPCABILITYBASE, 4, 4, 1);
    EXPECT_TRUE(CHARSYSTEM_ApplyNPCInfo(npc));
    EXPECT_EQ(Acts(npc), (std::vector<int>{35, 2}));
    ASSERT_NE(npc->pDefaultAttack, nullptr);
    // Not an NPC, or none at all.
    npc->nKind = CHAR_KIND_MONSTER;
    EXPECT_FALSE(CHARSYSTEM_ApplyNPCInfo(npc));
    EXPECT_FALSE(CHARSYSTEM_ApplyNPCInfo(nullptr));
}

TEST_F(SampleCharacterTest, TheCompanionsLearnTheirSkillsThoughTheyHaveNoTrainingRow) {
    // Sister Ilse's mend (act 37) and Brannoc's war cry (act 36) name no training row: they are
    // learned all the same, open no skill slot, and the default attack is made beside them.
    const struct {
        int npc, act;
    } cases[] = {{7, 37}, {8, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.npc);
        CHARACTER* npc = CHARSYSTEM_Produce(CHAR_KIND_NPC, c.npc);
        ASSERT_NE(npc, nullptr);
        ACT* act = CHAR_FindAction(npc, c.act);
        ASSERT_NE(act, nullptr);
        EXPECT_EQ(act->nLevel, 1);
        EXPECT_EQ(npc->nSkillOpen, 0);
        EXPECT_NE(npc->pDefaultAttack, nullptr);
    }
}

TEST_F(SampleCharacterTest, StatIndicesAndSlotsOutsideTheRecordAreRefused) {
    // The guard's stat bonus goes to stat 6 and his helmet to slot 8; the starting weapon of the
    // warrior's sword class to slot 9.
    testsupport::PokeU8(EXCELDATA_NPCABILITYBASE, 1, 3, 6);
    testsupport::PokeU8(EXCELDATA_NPCABILITYBASE, 2, 3, 8);
    testsupport::PokeU8(EXCELDATA_ITEMCLASSBASE, 0, 4, 9);
    CHARACTER* guard = CHARSYSTEM_Produce(CHAR_KIND_NPC, 3);
    ASSERT_NE(guard, nullptr);
    // The same guard without the stat row: the refused bonus changed nothing, not even the
    // byte past the base stats.
    testsupport::PokeU16(EXCELDATA_NPCABILITYBASE, 1, 0, 999);
    CHARACTER* plain = CHARSYSTEM_Produce(CHAR_KIND_NPC, 3);
    for (int i = 0; i < CHAR_STAT_COUNT; ++i) {
        EXPECT_EQ(guard->pStatBase[i], plain->pStatBase[i]) << i;
        EXPECT_EQ(guard->pStatMain[i], plain->pStatMain[i]) << i;
    }
    CHARSYSTEM_Free(plain);
    EXPECT_EQ(guard->pEquip[0], nullptr);
    EXPECT_EQ(guard->pBuffList, nullptr);  // the pointer past the slots is untouched
    ASSERT_NE(guard->pEquip[6], nullptr);
    // The refused helmet went back to the item pool: the spear took its record.
    ITEM* spear = guard->pEquip[6];
    ITEM* next = ITEMSYSTEM_CreateItem(5);
    EXPECT_EQ(next, spear + 1);
    ITEMPOOL_Free(next);

    CHARACTER* warrior = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    for (ITEM* item : warrior->pEquip) EXPECT_EQ(item, nullptr);
    EXPECT_EQ(warrior->pBuffList, nullptr);
    EXPECT_EQ(ITEMSYSTEM_CreateItem(5), spear + 1);  // the sword was given back too
}

TEST_F(SampleCharacterTest, ANewMercenaryOpensASeededShareOfItsTrainableSlots) {
    // Class 3's skill slots 0 to 5 from the six training rows; slot 3 cannot be trained. The
    // sample's other rows go to a class nobody has.
    for (int row = 0; row < SKILLTRAINBASE_nRecordCount; ++row) {
        testsupport::PokeU8(EXCELDATA_SKILLTRAINBASE, row, 0, row < 6 ? 3 : 9);
        if (row >= 6) continue;
        testsupport::PokeU8(EXCELDATA_SKILLTRAINBASE, row, 8, row);
        testsupport::PokeU8(EXCELDATA_SKILLTRAINBASE, row, 6, row == 3 ? 0 : 5);
    }
    CHARACTER ch{};
    CHAR_Initialize(&ch);
    ch.nClass = 3;
    // Seed 7 draws 9 (a step of 100 / 9 + 1 = 12), then the rolls 6, 78, 4, 60, 99 for the slots
    // 0, 1, 2, 4, 5: 6 < 12 opens (the bar falls to 0), 78 closes (back to 12), 4 opens, 60 and 99
    // close. Seed 11 draws 8 (step 13) and 31, 86, 12, 90, 42: only 12 is below its bar (39).
    struct Case {
        uint64_t seed;
        uint16_t before, after;
    } cases[] = {
        {7, 0x0000, 0x0005},
        {7, 0xFFFF, 0xFFCD},  // slot 3 and slots 6 on are not trainable: they stay as they were
        {11, 0x0008, 0x000C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        ch.nSkillOpen = c.before;
        MATH_SetRandom(c.seed);
        CHARSYSTEM_CreateSkillOpen(&ch);
        EXPECT_EQ(ch.nSkillOpen, c.after);
    }
    CHARSYSTEM_CreateSkillOpen(nullptr);
}

TEST_F(SampleCharacterTest, ARevivalLastsAsLongAsItsAnimation) {
    const int count = SNASYS_GetFrameSize(1, 1545);
    ASSERT_EQ(count, 36);  // six pictures, two frames each, three times
    CHARACTER* hero = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    CHAR_SetSituation(hero, CHAR_SITUATION_REVIVING);
    GAMESTATE_nState = 2;
    for (int frame = 1; frame < count; ++frame) CHARSYSTEM_Process();
    EXPECT_EQ(hero->nSituation, CHAR_SITUATION_REVIVING);
    CHARSYSTEM_Process();
    EXPECT_EQ(hero->nSituation, CHAR_SITUATION_ACTIVE);
}

TEST_F(SampleCharacterTest, PortraitsAreFoundByKindAndId) {
    EXPECT_EQ(CHARSYSTEM_FindPortrait(CHAR_KIND_HERO, 3), 3);
    EXPECT_EQ(CHARSYSTEM_FindPortrait(CHAR_KIND_NPC, 3), 8);
    EXPECT_EQ(CHARSYSTEM_FindPortrait(CHAR_KIND_NPC, 6), -1);
    EXPECT_EQ(CHARSYSTEM_FindPortrait(CHAR_KIND_MONSTER, 0), -1);
}

TEST_F(SampleCharacterTest, ChangingACharacterKeepsItsPlaceOrLeavesItWhenThePoolIsFull) {
    CHARACTER* slime = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, 1);
    slime->x = 200;
    slime->y = 120;
    CHARACTER* npc = CHARSYSTEM_Change(slime, CHAR_KIND_NPC, 1);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->x, 200);
    EXPECT_EQ(npc->y, 120);
    EXPECT_EQ(slime->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(npc->nInfoState, CHAR_INFO_QUEST_OPEN);  // its marker worked out: the elder offers quest 0
    while (CHARSYSTEM_Allocate() != nullptr) {
    }
    EXPECT_EQ(CHARSYSTEM_Change(npc, CHAR_KIND_MONSTER, 2), nullptr);
    EXPECT_EQ(npc->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(CHARSYSTEM_Change(nullptr, CHAR_KIND_MONSTER, 2), nullptr);
}

}  // namespace

// ---- The per-frame dispatch ----

namespace {

using chartest::CharacterTest;

// The characters processed in one dispatch, as (x, y): active records without life start dying
// when they are processed. They are made active again for the next dispatch.
std::vector<std::pair<long, long>> Processed() {
    std::vector<std::pair<long, long>> out;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER& ch = CHARSYSTEM_pPool[i];
        if (ch.nSituation != CHAR_SITUATION_DYING) continue;
        out.emplace_back(ch.x, ch.y);
        ch.nSituation = CHAR_SITUATION_ACTIVE;
    }
    return out;
}

class Dispatch : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        // A 72 x 64 map seen through columns 30 to 44 and rows 20 to 29.
        MAP_nW = 72;
        MAP_nH = 64;
        MAP_nDisplayBTX = 30;
        MAP_nDisplayETX = 44;
        MAP_nDisplayBTY = 20;
        MAP_nDisplayETY = 29;
        g_nGlobalFrame = 0;
        g_nGlobalCoolTimeCount = 0;
        CHECKTIME_Initialize();
    }
    void TearDown() override {
        MAP_Initialize();
        GAMESTATE_nState = 0;
        CharacterTest::TearDown();
    }
    CHARACTER* At(int x, int y, int situation = CHAR_SITUATION_ACTIVE) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        ch->nSituation = static_cast<uint8_t>(situation);
        return ch;
    }
};

TEST_F(Dispatch, InPlayOnlyCharactersWithinSixTilesOfTheViewAreProcessed) {
    const int y = 25 * 16 + 8, x = 37 * 16 + 8;
    const std::pair<long, long> in[] = {
        {24 * 16 + 8, y},  // six columns left of the view
        {50 * 16, y},      // the right bound: the first pixel of column 44 + 6
        {x, 14 * 16 + 8},  // six rows above
        {x, 35 * 16},      // the bottom bound
    };
    const std::pair<long, long> out[] = {
        {23 * 16 + 8, y},  // seven columns left
        {50 * 16 + 8, y},  // inside column 50
        {x, 13 * 16 + 8},  // seven rows above
        {x, 35 * 16 + 8},
    };
    for (const auto& p : in) At(static_cast<int>(p.first), static_cast<int>(p.second));
    for (const auto& p : out) At(static_cast<int>(p.first), static_cast<int>(p.second));
    At(x, y, CHAR_SITUATION_PARKED);
    At(x, y, CHAR_SITUATION_HIDDEN);
    At(x, y, CHAR_SITUATION_DEAD_MEMBER);
    host::trace_take();
    GAMESTATE_nState = 2;
    CHARSYSTEM_Process();
    EXPECT_EQ(Processed(), (std::vector<std::pair<long, long>>(std::begin(in), std::end(in))));
    // Outside play the whole map is processed.
    GAMESTATE_nState = 13;
    CHARSYSTEM_Process();
    EXPECT_EQ(Processed().size(), 8u);
    // A map narrower than the widened view: clamped to its edges.
    GAMESTATE_nState = 2;
    MAP_nW = 40;
    CHARSYSTEM_Process();
    EXPECT_EQ(Processed().size(), 3u);  // column 50's edge lies past the map now
}

TEST_F(Dispatch, TimedSituationsMoveOnAfterElevenFrames) {
    GAMESTATE_nState = 2;
    CHARACTER* back = At(40, 40, CHAR_SITUATION_REAPPEARING);
    CHARACTER* gone = At(40, 40, CHAR_SITUATION_VANISHING);
    CHARACTER* hiding = At(40, 40, CHAR_SITUATION_HIDING);
    CHARACTER* dying = At(40, 40, CHAR_SITUATION_DYING);
    dying->nKind = CHAR_KIND_MONSTER;
    EVTSYSTEM_nObjectType = -1;
    PLAYER_pNearNPC = gone;
    for (int frame = 1; frame <= 10; ++frame) CHARSYSTEM_Process();
    EXPECT_EQ(back->nSituation, CHAR_SITUATION_REAPPEARING);
    EXPECT_EQ(gone->nSituation, CHAR_SITUATION_VANISHING);
    EXPECT_EQ(hiding->nSituation, CHAR_SITUATION_HIDING);
    host::trace_take();
    CHARSYSTEM_Process();
    EXPECT_EQ(back->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(gone->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(PLAYER_pNearNPC, nullptr);  // forgotten on the way out
    EXPECT_EQ(hiding->nSituation, CHAR_SITUATION_HIDDEN);
    // The dying one counted down its eleven frames too, and is gone.
    EXPECT_EQ(dying->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(EVTSYSTEM_nObjectType, CHAR_KIND_MONSTER);  // its death was told to the events
}

TEST_F(Dispatch, RegenerationAndAggroRunThirtyOnePlayFramesApartAndPauseOutsidePlay) {
    GAMESTATE_nState = 2;
    CHARACTER* hero = At(40, 40);
    const int attributes[][2] = {{21, 100}, {22, 40}, {23, 2}, {24, 1}};
    for (const auto& a : attributes) CHAR_SetAttribute(hero, a[0], a[1]);
    hero->nLife = 50;
    hero->nMana = 39;
    // Aggro out of sight decays on each tick.
    CHARACTER* wolf = At(4000, 4000);
    wolf->nSide = CHAR_SIDE_HOSTILE;
    ASSERT_TRUE(HATESYSTEM_Create());
    HATESYSTEM_Add(wolf, hero, 100);
    std::vector<uint32_t> ticks;
    for (int frame = 0; frame < 70; ++frame) {
        const int before = HATESYSTEM_pPool[0].nHate;
        CHARSYSTEM_Process();
        if (HATESYSTEM_pPool[0].nHate != before) ticks.push_back(g_nGlobalCoolTimeCount);
        ++g_nGlobalCoolTimeCount;  // the play frame counts
    }
    EXPECT_EQ(ticks, (std::vector<uint32_t>{31, 62}));
    HATESYSTEM_Reset();
    EXPECT_EQ(hero->nLife, 54);  // two ticks of 2
    EXPECT_EQ(hero->nMana, 40);  // kept at the maximum
    // The menu: frames pass, the play count does not, and nothing ticks.
    GAMESTATE_nState = 3;
    for (int frame = 0; frame < 100; ++frame) CHARSYSTEM_Process();
    EXPECT_EQ(hero->nLife, 54);
}

TEST_F(Dispatch, ReviveAndRemoval) {
    // Without the revival animation loaded the count is over at once.
    CHARACTER* reviving = At(40, 40, CHAR_SITUATION_REVIVING);
    CHARSYSTEM_Process();
    EXPECT_EQ(reviving->nSituation, CHAR_SITUATION_ACTIVE);
    // A hired mercenary is parked, the wait-room recruit and anything else freed.
    CHARACTER* hired = At(10, 10);
    hired->nMercenarySlot = 3;
    CHARACTER* recruit = At(10, 10);
    recruit->nMercenarySlot = MERCENARYSYSTEM_nSlotCount;
    CHARACTER* monster = At(10, 10);
    CHARSYSTEM_Remove(hired);
    CHARSYSTEM_Remove(recruit);
    CHARSYSTEM_Remove(monster);
    CHARSYSTEM_Remove(nullptr);
    EXPECT_EQ(hired->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(recruit->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(monster->nSituation, CHAR_SITUATION_FREE);
    // By id: every used record of the kind and data id.
    for (int i = 0; i < 3; ++i) {
        CHARACTER* wolf = At(10, 10);
        wolf->nKind = CHAR_KIND_MONSTER;
        wolf->nDataID = 2;
    }
    CHARSYSTEM_RemoveByID(CHAR_KIND_MONSTER, 2);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, 2), nullptr);
}

TEST_F(Dispatch, AForgottenCharacterIsNobodysTargetAnyMore) {
    CHARACTER* hero = At(10, 10);
    hero->nSide = CHAR_SIDE_PLAYER;
    CHARACTER* wolf = At(10, 10);
    wolf->nSide = CHAR_SIDE_HOSTILE;
    CHARACTER* ally = At(10, 10);
    ally->nSide = CHAR_SIDE_PLAYER;
    ACT* stand = ACTPOOL_Allocate();
    stand->nID = 0;
    ACTPOOL_AddTail(&ally->pActList, stand);
    ACT* attack = ACTPOOL_Allocate();
    attack->nID = 2;
    ACTPOOL_AddTail(&ally->pActList, attack);
    PARTY_pChar[0] = hero;
    PARTY_pChar[1] = ally;
    for (CHARACTER* c : {hero, ally}) {
        c->pTarget = wolf;
        c->nFlags = 4;  // in combat
    }
    ally->pNextAction = attack;
    ally->pNextTarget = wolf;
    wolf->pTarget = hero;
    PLAYER_pMainPlayer = hero;
    PLAYER_pGazeTarget = wolf;
    // Only those hostile to the wolf: the hero forgets it, the wolf keeps its own target.
    CHARSYSTEM_ForgetMeAsTarget(wolf, true);
    EXPECT_EQ(hero->pTarget, nullptr);
    EXPECT_EQ(hero->nFlags, 0);          // a party member leaves combat
    EXPECT_EQ(ally->pNextAction, stand);  // what followed becomes standing
    EXPECT_EQ(ally->pNextTarget, nullptr);
    EXPECT_EQ(PLAYER_pGazeTarget, nullptr);  // hostile to the main player
    // With the filter a friend's target and the gaze on a friend stay; the enemy's goes.
    PLAYER_pGazeTarget = ally;
    wolf->pTarget = ally;
    hero->pTarget = ally;
    CHARSYSTEM_ForgetMeAsTarget(ally, true);
    EXPECT_EQ(PLAYER_pGazeTarget, ally);
    EXPECT_EQ(hero->pTarget, ally);
    EXPECT_EQ(wolf->pTarget, nullptr);
    wolf->pTarget = ally;
    ASSERT_TRUE(HATESYSTEM_Create());
    HATESYSTEM_Add(wolf, ally, 10);
    HATESYSTEM_Add(wolf, hero, 10);
    CHARSYSTEM_ForgetMe(ally);
    EXPECT_EQ(PLAYER_pGazeTarget, nullptr);
    EXPECT_EQ(wolf->pTarget, nullptr);
    EXPECT_EQ(hero->pTarget, nullptr);
    EXPECT_EQ(HATESYSTEM_Find(wolf, ally), -1);  // its aggro entries went too
    EXPECT_EQ(HATESYSTEM_Find(wolf, hero), 0);
    HATESYSTEM_Reset();
    PLAYER_pMainPlayer = nullptr;
}

TEST_F(Dispatch, MarkersFollowTheQuestStatesTalkEventsAndResets) {
    QUESTSYSTEM_Create();
    ASSERT_NE(QUESTSYSTEM_pState, nullptr);
    CHARACTER* elder = At(10, 10);
    elder->nKind = CHAR_KIND_NPC;
    elder->nDataID = 1;  // giver and reporter of quest 0
    CHARACTER* merchant = At(10, 10);
    merchant->nKind = CHAR_KIND_NPC;
    merchant->nDataID = 2;
    // Talk events with the elder and with the merchant; a case leaves the one it names not done.
    testsupport::EventTables events;
    const int talk[] = {-1, events.Add(0, {{3, 2, 1}}, {{28}}), events.Add(0, {{3, 2, 2}}, {{28}})};
    events.Install();
    struct Case {
        uint8_t state;
        int talk;  // NPC with a talk event
        int elder, merchant;
    } cases[] = {
        {0, -1, CHAR_INFO_QUEST_OPEN, CHAR_INFO_NONE},
        {1, -1, CHAR_INFO_QUEST_BUSY, CHAR_INFO_NONE},
        {2, -1, CHAR_INFO_QUEST_DONE, CHAR_INFO_NONE},
        {3, -1, CHAR_INFO_NONE, CHAR_INFO_NONE},
        {3, 2, CHAR_INFO_NONE, CHAR_INFO_TALK},      // only a talk event
        {2, 1, CHAR_INFO_QUEST_DONE, CHAR_INFO_NONE},  // 5 stays over a talk event
        {1, 1, CHAR_INFO_TALK, CHAR_INFO_NONE},
    };
    // The sample's other quests are rewarded: only quest 0 marks the elder.
    for (int q = 1; q < QUESTINFOBASE_nRecordCount; ++q) QUESTSYSTEM_pState[q] = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state * 10 + c.talk);
        QUESTSYSTEM_pState[0] = c.state;
        for (int npc : {1, 2}) EVTSYSTEM_SetEventState(talk[npc], npc != c.talk);
        CHARSYSTEM_ResetInfoState();
        EXPECT_EQ(elder->nInfoState, 0);
        EXPECT_EQ(CHAR_GetInfoState(elder), c.elder);
        EXPECT_EQ(CHAR_GetInfoState(merchant), c.merchant);
    }
    // Markers stay as they are during events, and never go down by CHAR_SetInfoState.
    GAMESTATE_nState = 13;
    CHARSYSTEM_ResetInfoState();
    EXPECT_EQ(elder->nInfoState, CHAR_INFO_TALK);
    CHAR_SetInfoState(elder, CHAR_INFO_QUEST_BUSY);
    EXPECT_EQ(elder->nInfoState, CHAR_INFO_TALK);
    // The quest that is never offered with a marker.
    EXPECT_EQ(CHARSYSTEM_GetInfoStateFromQuest(1, 297), CHAR_INFO_NONE);
}

}  // namespace

// ---- Deaths, revival, loot and the clean-ups ----

namespace {

using chartest::CharacterTest;

// The DROPINFOBASE rows made recognisable by what they drop: money or not, a piece of
// equipment or not, and which of the three misc rows (0 none). Rows 9-11 are the rows of ranks
// 3-5: they keep a money chance, which those ranks ignore, so their drops show no money.
struct DropSign {
    bool money, equip;
    int misc;
};
const DropSign kRowSigns[12] = {
    {false, false, 1}, {false, false, 2}, {false, false, 3}, {false, true, 0}, {true, false, 0}, {true, false, 1},
    {true, false, 2},  {true, false, 3},  {true, true, 0},   {false, true, 1}, {false, true, 2}, {false, true, 3},
};
const int kMiscItems[4] = {-1, 5, 42, 43};  // the sample misc rows: potion, herb, leather scrap
constexpr int kLevelOneRing = 19;            // the sample's copper ring, of level 2

class Deaths : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        MATH_SetRandom(3);
        MAP_nID = 1;  // the field
        GAMESTATE_nState = GAMESTATE_PLAY;
        GAMESTATE_bNetworkMode = 0;
        MINELEVEL_nGrade = 0;
        PARTY_nSize = 0;
        INVEN_Initialize();
        MAPITEMSYSTEM_Create();
        MAPITEMSYSTEM_Initialize();
        EVTSYSTEM_nObjectType = -1;
        EVTSYSTEM_nObjectID = -1;
        QUESTSYSTEM_Create();
    }
    void TearDown() override {
        GAMESTATE_Reset();
        GAMESTATE_nState = 0;
        MINELEVEL_nGrade = 0;
        PARTY_nSize = 0;
        INVEN_Initialize();
        MAP_Initialize();
        CharacterTest::TearDown();
    }
    // The sample's wolf hunt (quest 1) in progress, hunting data id instead; the kills it counted.
    static void HuntFor(int id) {
        QUESTSYSTEM_Initialize();
        testsupport::PokeU16(EXCELDATA_QUESTCOMPLETEBASE, 0, 0, id);
        ASSERT_EQ(QUESTSYSTEM_Add(kHunt), 1);
        QUESTSYSTEM_pState[kHunt] = 1;
    }
    static int Hunted() { return QUESTSYSTEM_pPool[QUESTSYSTEM_Find(kHunt)].pCounter[0]; }
    static constexpr int kHunt = 1;

    // The hero and the two companions in places 0-2, each holding its mercenary slot, the hero
    // leading.
    void MakeParty() {
        const int ids[3][2] = {{CHAR_KIND_HERO, 0}, {CHAR_KIND_NPC, 7}, {CHAR_KIND_NPC, 8}};
        for (int i = 0; i < 3; ++i) {
            CHARACTER* ch = CHARSYSTEM_Produce(ids[i][0], ids[i][1]);
            ASSERT_NE(ch, nullptr);
            ASSERT_EQ(MERCENARYSYSTEM_AddCharacter(ch), 1);
            ch->nSide = CHAR_SIDE_PLAYER;
            ch->x = static_cast<int16_t>(100 + 16 * i);
            ch->y = 200;
            PARTY_pChar[i] = ch;
        }
        PARTY_nSize = 0;
        PLAYER_pMainPlayer = PLAYER_pActivePlayer = PARTY_pChar[0];
    }
    // A bare record of a kind and data id at a pixel.
    static CHARACTER* Make(int kind, int id, int level = 1, int x = 300, int y = 140) {
        CHARACTER* ch = CHARSYSTEM_Allocate();
        ch->nKind = static_cast<int8_t>(kind);
        ch->nDataID = static_cast<uint16_t>(id);
        ch->nLevel = static_cast<uint8_t>(level);
        ch->nSide = kind == CHAR_KIND_MONSTER ? CHAR_SIDE_HOSTILE : CHAR_SIDE_NEUTRAL;
        ch->x = static_cast<int16_t>(x);
        ch->y = static_cast<int16_t>(y);
        return ch;
    }
    // Which item records are in use now.
    static std::vector<bool> UsedItems() {
        std::vector<bool> used(ITEMPOOL_SIZE);
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) used[i] = (ITEMPOOL_pPool[i].nPoolFlag & 1) != 0;
        return used;
    }
    // The records taken since the snapshot, in pool order; they are given back.
    static std::vector<ITEM*> TakeNewItems(const std::vector<bool>& before) {
        std::vector<ITEM*> made;
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) {
            if (!before[i] && (ITEMPOOL_pPool[i].nPoolFlag & 1) != 0) made.push_back(&ITEMPOOL_pPool[i]);
        }
        MAPITEMSYSTEM_Initialize();  // the ground forgets them before they go back to the pool
        for (ITEM* item : made) ITEMPOOL_Free(item);
        return made;
    }
    static int Money(const std::vector<ITEM*>& items) {
        int n = 0;
        for (ITEM* item : items) n += ITEM_GetItemData(item) == 0 ? 1 : 0;
        return n;
    }
    // The row whose sign the drops show; -1 for no drop at all, -2 for a mix no row gives.
    static int RowOf(const std::vector<ITEM*>& items) {
        if (items.empty()) return -1;
        DropSign seen{false, false, 0};
        for (ITEM* item : items) {
            const int id = static_cast<int>(ITEM_GetItemData(item));
            if (id == 0) {
                seen.money = true;
            } else if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) != 0) {
                seen.equip = true;
            } else {
                for (int m = 1; m < 4; ++m) {
                    if (kMiscItems[m] == id) seen.misc = m;
                }
            }
        }
        for (int r = 0; r < 12; ++r) {
            if (kRowSigns[r].money == seen.money && kRowSigns[r].equip == seen.equip && kRowSigns[r].misc == seen.misc) return r;
        }
        return -2;
    }
    // Every drop row gives only its sign, each chance sure to hit (10000 is above any roll); the
    // misc rows outweigh every roll of their one-row lists, and a level-1 ring joins the level-1
    // weapons and armour so that random equipment of every kind is made.
    static void SignDropRows() {
        for (int m = 0; m < 3; ++m) testsupport::PokeU16(EXCELDATA_DROPMISCBASE, m, 2, 10001);
        testsupport::PokeU8(EXCELDATA_ITEMDATABASE, kLevelOneRing, 4, 1);
        for (int r = 0; r < 12; ++r) {
            const DropSign& s = kRowSigns[r];
            const bool ranked = r >= 9;
            testsupport::PokeU16(EXCELDATA_DROPINFOBASE, r, 0, s.money || ranked ? 10000 : 0);
            testsupport::PokeU16(EXCELDATA_DROPINFOBASE, r, 2, s.equip ? 10000 : 0);
            testsupport::PokeU16(EXCELDATA_DROPINFOBASE, r, 4, s.misc != 0 ? 10000 : 0);
            testsupport::PokeU16(EXCELDATA_DROPINFOBASE, r, 6, 0);
            testsupport::PokeU16(EXCELDATA_DROPINFOBASE, r, 8, 0);
            testsupport::PokeU16(EXCELDATA_DROPINFOBASE, r, 10, s.misc != 0 ? s.misc - 1 : 0);
            testsupport::PokeU8(EXCELDATA_DROPINFOBASE, r, 12, 1);
        }
    }
    // Fallen-member tokens laid: the ground's calls, or the token records it made.
    static size_t Tokens(const std::vector<host::TraceEntry>& calls, const std::vector<ITEM*>& made) {
        size_t n = Recorded(calls, "MAPITEMSYSTEM_AddDeadMercenary").size();
        for (ITEM* item : made) n += ITEM_GetItemData(item) == 559 ? 1 : 0;
        return n;
    }
    static std::vector<host::TraceEntry> Recorded(const std::vector<host::TraceEntry>& calls, const std::string& name) {
        std::vector<host::TraceEntry> out;
        for (const host::TraceEntry& e : calls) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }
};

TEST_F(Deaths, APartyMemberStaysAsACorpseOrWipesThePartyOut) {
    struct Case {
        const char* what;
        int place;          // who falls
        bool othersDead;    // the other two lie dead already
        int state;          // the sub-state it falls in
        uint8_t network;
        int situation, life, stateAfter;
        int active;         // the place that leads afterwards
        size_t tokens, locations;
        bool wipedOut;
    } cases[] = {
        {"a companion falls beside the others", 1, false, GAMESTATE_PLAY, 0, CHAR_SITUATION_DEAD_MEMBER, 0, GAMESTATE_PLAY, 0, 1, 1, false},
        {"the leader falls: the next living member leads", 0, false, GAMESTATE_PLAY, 0, CHAR_SITUATION_DEAD_MEMBER, 0, GAMESTATE_PLAY, 1, 1, 1, false},
        {"in network play the place is not recorded", 2, false, GAMESTATE_PLAY, 1, CHAR_SITUATION_DEAD_MEMBER, 0, GAMESTATE_PLAY, 0, 1, 0, false},
        {"the last one falls: the wipe-out", 0, true, GAMESTATE_PLAY, 0, CHAR_SITUATION_DEAD_MEMBER, 0, 33, 0, 0, 0, true},
        {"nobody falls inside an event", 2, true, GAMESTATE_EVENT, 0, CHAR_SITUATION_ACTIVE, 1, GAMESTATE_EVENT, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeParty();
        for (int i = 0; i < 3; ++i) {
            if (i != c.place && c.othersDead) CHAR_SetSituation(PARTY_pChar[i], CHAR_SITUATION_DEAD_MEMBER);
        }
        CHARACTER* ch = PARTY_pChar[c.place];
        HuntFor(static_cast<int>(ch->nDataID));
        CHAR_SetSituation(ch, CHAR_SITUATION_DYING);
        ch->nLife = 0;
        GAMESTATE_nState = c.state;
        GAMESTATE_bNetworkMode = c.network;
        PARTY_nWipeoutX = PARTY_nWipeoutY = -1;
        const uint32_t exp = PARTY_pChar[(c.place + 1) % 3]->nExp;
        const std::vector<bool> before = UsedItems();
        ASSERT_GE(ch->nMercenarySlot, 0);
        ASSERT_LT(ch->nMercenarySlot, MERCENARYSYSTEM_nSlotCount);
        MERCENARYSLOT& slot = MERCENARYSYSTEM_pSlotList[ch->nMercenarySlot];
        slot.nMapID = -1;  // nowhere yet
        host::trace_take();
        CHARSYSTEM_Die(ch);
        const auto calls = host::trace_take();
        EXPECT_EQ(ch->nSituation, c.situation);
        EXPECT_EQ(ch->nLife, c.life);
        EXPECT_EQ(GAMESTATE_nState, c.stateAfter);
        EXPECT_EQ(PLAYER_pActivePlayer, PARTY_pChar[c.active]);
        // The token goes to the ground; nothing else is made.
        const std::vector<ITEM*> made = TakeNewItems(before);
        EXPECT_EQ(Tokens(calls, made), c.tokens);
        EXPECT_EQ(static_cast<size_t>(std::count_if(made.begin(), made.end(), [](ITEM* i) { return ITEM_GetItemData(i) != 559; })), 0u);
        if (c.locations == 1) {
            // The map and the pixel where it fell, kept in its slot of the roster.
            EXPECT_EQ(slot.nMapID, 1);
            EXPECT_EQ(slot.x, ch->x);
            EXPECT_EQ(slot.y, ch->y);
        } else {
            EXPECT_EQ(slot.nMapID, -1);
        }
        EXPECT_EQ(PARTY_nWipeoutX, c.wipedOut ? ch->x : -1);
        EXPECT_EQ(PARTY_nWipeoutY, c.wipedOut ? ch->y : -1);
        // A party member pays out nothing: no experience, no loot, no quest count, no trigger.
        EXPECT_EQ(PARTY_pChar[(c.place + 1) % 3]->nExp, exp);
        EXPECT_EQ(Hunted(), 0);
        EXPECT_EQ(EVTSYSTEM_nObjectType, -1);
        GAMESTATE_Reset();
        MERCENARYSYSTEM_Initialize();
        std::memset(MERCENARYSYSTEM_pSlotList, 0, sizeof(MERCENARYSLOT) * 17);
        CHARSYSTEM_Initialize();
        for (CHARACTER*& p : PARTY_pChar) p = nullptr;
    }
}

TEST_F(Deaths, AnyoneElsePaysOutDropsCountsForQuestsRaisesItsTriggerAndLeaves) {
    SignDropRows();
    // A kill of rank 0 is worth a flat 10 experience, whatever the one killed.
    testsupport::PokeU16(EXCELDATA_EXPRESSBASE, 11, 0, 321);
    struct Case {
        const char* what;
        int kind, id, slot;
        bool noDrops;  // the map forbids drops
        bool experience;
        int row;       // the drop row its loot shows, -1 none
        int situation;  // afterwards
    } cases[] = {
        {"a slime of the field", CHAR_KIND_MONSTER, 1, -1, false, true, 0, CHAR_SITUATION_FREE},
        {"a monster without a row", CHAR_KIND_MONSTER, 461, -1, false, true, 0, CHAR_SITUATION_FREE},
        {"monster 462: no experience, loot all the same", CHAR_KIND_MONSTER, 462, -1, false, false, 0, CHAR_SITUATION_FREE},
        {"a map without drops", CHAR_KIND_MONSTER, 1, -1, true, true, -1, CHAR_SITUATION_FREE},
        {"a monster marked to drop nothing", CHAR_KIND_MONSTER, 4, -1, false, true, -1, CHAR_SITUATION_FREE},
        {"the chest", CHAR_KIND_NPC, 160, -1, false, true, 4, CHAR_SITUATION_FREE},
        {"a villager drops nothing", CHAR_KIND_NPC, 2, -1, false, true, -1, CHAR_SITUATION_FREE},
        {"a hired mercenary outside the party is parked", CHAR_KIND_NPC, 9, 5, false, true, -1, CHAR_SITUATION_PARKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeParty();
        testsupport::PokeU8(EXCELDATA_MAPINFOBASE, 1, 2, c.noDrops ? 2 : 0);
        CHARACTER* ch = Make(c.kind, c.id, 1, 312, 136);
        ch->nMercenarySlot = static_cast<int8_t>(c.slot);
        PARTY_pChar[1]->pTarget = ch;
        const uint32_t exp = PARTY_pChar[1]->nExp;
        HuntFor(c.id);
        const std::vector<bool> before = UsedItems();
        host::trace_take();
        CHARSYSTEM_Die(ch);
        const auto calls = host::trace_take();
        EXPECT_EQ(PARTY_pChar[1]->nExp > exp, c.experience);
        const std::vector<ITEM*> made = TakeNewItems(before);
        EXPECT_EQ(RowOf(made), c.row);
        EXPECT_EQ(Tokens(calls, made), 0u);
        // The kill counts for the hunt of its data id.
        EXPECT_EQ(Hunted(), 1);
        // The death trigger sees who died.
        EXPECT_EQ(EVTSYSTEM_nObjectType, c.kind);
        EXPECT_EQ(EVTSYSTEM_nObjectID, c.id);
        // It leaves: nobody targets it any more.
        EXPECT_EQ(ch->nSituation, c.situation);
        EXPECT_EQ(PARTY_pChar[1]->pTarget, nullptr);
        CHARSYSTEM_Initialize();
        for (CHARACTER*& p : PARTY_pChar) p = nullptr;
        std::memset(MERCENARYSYSTEM_pSlotList, 0, sizeof(MERCENARYSLOT) * 17);
    }
}

TEST_F(Deaths, ADeadMonsterFreesItsSpawnPointForTheNextOne) {
    GENSYSTEM_Initialize();
    ASSERT_EQ(GENSYSTEM_Add(1, 1, 5, 6, 3), 1);  // respawns three runs later
    ASSERT_EQ(GENSYSTEM_Add(1, 2, 7, 6, 0), 1);  // once only
    GENSYSTEM_Process();                          // both produce at the next run
    CHARACTER* slime = static_cast<CHARACTER*>(GENSYSTEM_pData[0].pProduct);
    CHARACTER* wolf = static_cast<CHARACTER*>(GENSYSTEM_pData[1].pProduct);
    ASSERT_NE(slime, nullptr);
    ASSERT_NE(wolf, nullptr);
    CHARSYSTEM_Die(slime);
    EXPECT_EQ(GENSYSTEM_pData[0].nFlags & 0xC0, 0x80);  // used, waiting
    EXPECT_EQ(GENSYSTEM_pData[0].nCount, 3);
    EXPECT_EQ(GENSYSTEM_pData[0].pProduct, nullptr);
    CHARSYSTEM_Die(wolf);
    EXPECT_EQ(GENSYSTEM_pData[1].nFlags & 0xC0, 0);  // freed
    EXPECT_EQ(GENSYSTEM_nCount, 1);
    GENSYSTEM_Initialize();
}

TEST_F(Deaths, TheDropRowFollowsTheKindIdRankAndGrade) {
    SignDropRows();
    struct Case {
        const char* what;
        int kind, id, rank, grade;  // rank and grade written into the slime's row (monster 1)
        int row;
    } cases[] = {
        {"variant 257", CHAR_KIND_MONSTER, 257, 0, -1, 3},
        {"variant 258", CHAR_KIND_MONSTER, 258, 0, -1, 5},
        {"variant 259", CHAR_KIND_MONSTER, 259, 0, -1, 6},
        {"rank 0", CHAR_KIND_MONSTER, 1, 0, -1, 0},
        {"rank 1", CHAR_KIND_MONSTER, 1, 1, -1, 1},
        {"rank 2 without a grade", CHAR_KIND_MONSTER, 1, 2, -1, 2},
        {"rank 2 of grade 0", CHAR_KIND_MONSTER, 1, 2, 0, 8},
        {"rank 3: never money", CHAR_KIND_MONSTER, 1, 3, -1, 9},
        {"rank 4: never money", CHAR_KIND_MONSTER, 1, 4, 3, 10},
        {"rank 5: never money", CHAR_KIND_MONSTER, 1, 5, -1, 11},
        {"rank 6", CHAR_KIND_MONSTER, 1, 6, -1, 0},
        {"the chest NPC", CHAR_KIND_NPC, 160, 0, -1, 4},
        {"another NPC", CHAR_KIND_NPC, 161, 0, -1, -1},
        {"a hero", CHAR_KIND_HERO, 0, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::PokeU8(EXCELDATA_MONDATABASE, 1, 3, c.rank);
        testsupport::PokeU8(EXCELDATA_MONDATABASE, 1, 32, c.grade);
        CHARACTER* ch = Make(c.kind, c.id);
        const std::vector<bool> before = UsedItems();
        CHARSYSTEM_DropItem(ch);
        EXPECT_EQ(RowOf(TakeNewItems(before)), c.row);
        CHARSYSTEM_Free(ch);
    }
    CHARSYSTEM_DropItem(nullptr);
}

TEST_F(Deaths, TheLootLiesWhereTheCharacterFellAndFailedItemsAreSkipped) {
    // Money, equipment, a misc item, a unique item (none of level 3) and the wolf's fang; the misc
    // list is the red potion's row alone and sure, and so is the fang.
    const int chances[5] = {10000, 10000, 10000, 10000, 10000};
    for (int k = 0; k < 5; ++k) testsupport::PokeU16(EXCELDATA_DROPINFOBASE, 0, 2 * k, chances[k]);
    testsupport::PokeU16(EXCELDATA_DROPINFOBASE, 0, 10, 0);
    testsupport::PokeU8(EXCELDATA_DROPINFOBASE, 0, 12, 1);
    testsupport::PokeU16(EXCELDATA_DROPMISCBASE, 0, 2, 10001);
    testsupport::PokeU8(EXCELDATA_MONSTERDROPBASE, 0, 4, 100);
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, 2, 3, 232, 88);
    const std::vector<bool> before = UsedItems();
    host::trace_take();
    CHARSYSTEM_DropItem(wolf);
    const auto laid = Recorded(host::trace_take(), "MAPITEMSYSTEM_Add");
    const std::vector<ITEM*> items = TakeNewItems(before);
    std::vector<int> ids;
    for (ITEM* item : items) ids.push_back(static_cast<int>(ITEM_GetItemData(item)));
    // Money, random equipment of the level when its kind has any, the potion, the fang.
    std::vector<int> plain;
    for (ITEM* item : items) {
        if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) != 0) {
            EXPECT_LE(ITEM_GetEquipLevel(item), 3);
        } else {
            plain.push_back(static_cast<int>(ITEM_GetItemData(item)));
        }
    }
    EXPECT_LE(ids.size(), plain.size() + 1);
    EXPECT_EQ(plain, (std::vector<int>{0, 5, 44}));
    for (const host::TraceEntry& e : laid) {
        EXPECT_EQ(e.a, 232);
        EXPECT_EQ(e.b, 88);
    }
    // No equipment fits level 200: that roll makes nothing and the others still do.
    wolf->nLevel = 200;
    const std::vector<bool> again = UsedItems();
    CHARSYSTEM_DropItem(wolf);
    ids.clear();
    for (ITEM* item : TakeNewItems(again)) ids.push_back(static_cast<int>(ITEM_GetItemData(item)));
    EXPECT_EQ(ids, (std::vector<int>{0, 5, 48, 44}));  // and the unique dagger of level 5
}

TEST_F(Deaths, TheMoneyOfAKillIsHalfToAllOfItsFormula) {
    struct Case {
        int level, base;  // the sample formula: 5 a level, plus 5
    } cases[] = {{1, 10}, {4, 25}, {40, 205}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        CHARACTER* ch = Make(CHAR_KIND_MONSTER, 1, c.level);
        int lowest = INT32_MAX, highest = 0;
        for (uint64_t seed = 1; seed <= 400; ++seed) {
            MATH_SetRandom(seed);
            const int money = MONSYSTEM_GetMoney(ch);
            lowest = std::min(lowest, money);
            highest = std::max(highest, money);
        }
        EXPECT_EQ(lowest, c.base * 50 / 100);
        EXPECT_EQ(highest, c.base);
        CHARSYSTEM_Free(ch);
    }
    // A formula worth nothing still drops a coin.
    testsupport::PokeU16(EXCELDATA_EXPRESSBASE, 16, 0, 9999);
    CHARACTER* ch = Make(CHAR_KIND_MONSTER, 1, 7);
    EXPECT_EQ(MONSYSTEM_GetMoney(ch), 1);
    // The money row of a drop holds such an amount.
    testsupport::PokeU16(EXCELDATA_EXPRESSBASE, 16, 0, 230);
    testsupport::PokeU16(EXCELDATA_DROPINFOBASE, 0, 0, 10000);
    for (int k = 1; k < 5; ++k) testsupport::PokeU16(EXCELDATA_DROPINFOBASE, 0, 2 * k, 0);
    const std::vector<bool> before = UsedItems();
    CHARSYSTEM_DropItem(ch);
    const std::vector<ITEM*> items = TakeNewItems(before);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(ITEM_GetItemData(items[0]), 0u);
    EXPECT_GE(items[0]->nValue, 20u);  // 5 x 7 + 5 = 40, half of it at least
    EXPECT_LE(items[0]->nValue, 40u);
}

TEST_F(Deaths, ThePartysItemBonusWidensEveryChance) {
    // Only money, at 100 in 10000; the party's summed item bonus is 500.
    testsupport::PokeU16(EXCELDATA_DROPINFOBASE, 0, 0, 100);
    for (int k = 1; k < 5; ++k) testsupport::PokeU16(EXCELDATA_DROPINFOBASE, 0, 2 * k, 0);
    // Seeds whose first roll of 1..9999 is 99, 149 and 150.
    std::map<int, uint64_t> seeds;
    for (uint64_t seed = 1; seeds.size() < 3 && seed < 5000000; ++seed) {
        MATH_SetRandom(seed);
        const int roll = MATH_GetRandom(1, 9999);
        if ((roll == 99 || roll == 149 || roll == 150) && seeds.count(roll) == 0) seeds[roll] = seed;
    }
    ASSERT_EQ(seeds.size(), 3u);
    MakeParty();
    struct Case {
        int bonus, roll;
        bool drops;
    } cases[] = {{0, 99, true}, {0, 149, false}, {500, 149, true}, {500, 150, false}};
    CHARACTER* slime = Make(CHAR_KIND_MONSTER, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus * 100000 + c.roll);
        CHAR_SetAttribute(PARTY_pChar[0], 27, c.bonus - 200);
        CHAR_SetAttribute(PARTY_pChar[1], 27, 200);
        CHAR_SetAttribute(PARTY_pChar[2], 27, 0);
        ASSERT_EQ(PARTY_GetItemChance(), c.bonus);
        MATH_SetRandom(seeds[c.roll]);
        const std::vector<bool> before = UsedItems();
        CHARSYSTEM_DropItem(slime);
        EXPECT_EQ(Money(TakeNewItems(before)), c.drops ? 1 : 0);
    }
}

TEST_F(Deaths, RevivalBringsItBackWithAShareOfItsMaximaAndClearsWhatItCarried) {
    INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(4);  // the pouch: 16 slots
    ASSERT_EQ(INVEN_GetBagSize(0), 16);
    CHARACTER* ch = CHARSYSTEM_Produce(CHAR_KIND_HERO, 0);
    ch->nMercenarySlot = 2;
    CHAR_SetSituation(ch, CHAR_SITUATION_DEAD_MEMBER);
    ch->nLife = 0;
    ch->nMana = 0;
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) act->nCoolEnd = 500;
    CHARSTATELIST_AddHead(&ch->pStateList, CHARSTATEPOOL_Allocate());
    // Tokens of its slot and of another in the bags.
    for (int slot : {2, 3, 2}) {
        ITEM* token = ITEMSYSTEM_CreateItem(559);
        ASSERT_NE(token, nullptr);
        token->nValue = static_cast<uint32_t>(slot);
        ASSERT_EQ(INVEN_SaveItem(token), 1);
    }
    ASSERT_EQ(INVEN_HaveDeadMercenary(2), 1);
    struct Case {
        int maximum, percent, life, mana;
    } cases[] = {
        {101, 50, 50, 50},
        {101, 100, 101, 101},
        {7, 33, 2, 2},
        {80, 1, 1, 0},  // a share worth no life still stands it up with 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum * 1000 + c.percent);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, c.maximum);
        CHAR_SetAttribute(ch, CHAR_ATTR_MAX_MANA, c.maximum);
        EXPECT_TRUE(CHARSYSTEM_Revive(ch, 72, 104, c.percent));
        EXPECT_EQ(ch->nLife, c.life);
        EXPECT_EQ(ch->nMana, c.mana);
        EXPECT_EQ(ch->nSituation, CHAR_SITUATION_ACTIVE);
        EXPECT_EQ(ch->x, 72);
        EXPECT_EQ(ch->y, 104);
    }
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) EXPECT_EQ(act->nCoolEnd, 0u);
    ASSERT_NE(ch->pAction, nullptr);
    EXPECT_EQ(ch->pAction->nID, 0);  // standing
    EXPECT_EQ(ch->pStateList, nullptr);
    EXPECT_EQ(INVEN_HaveDeadMercenary(2), 0);
    EXPECT_EQ(INVEN_HaveDeadMercenary(3), 1);  // another's token stays
    EXPECT_EQ(INVEN_GetItemCount(559), 1);
    EXPECT_FALSE(CHARSYSTEM_Revive(nullptr, 0, 0, 100));
}

TEST_F(Deaths, TheRandomBossIsDrawnEvenlyAmongTheMonstersTheMineLevelAllows) {
    // Random-boss monsters 1, 2, 3 and 5 of grades 0, 0, 1 and 0; 4 of no grade.
    const int grades[7] = {-1, 0, 0, 1, -1, 0, -1};
    for (int id = 1; id <= 6; ++id) {
        testsupport::PokeU8(EXCELDATA_MONDATABASE, id, 27, id == 6 ? 0 : 0x40);
        testsupport::PokeU8(EXCELDATA_MONDATABASE, id, 32, grades[id]);
    }
    struct Case {
        uint8_t mineLevel;
        std::vector<int> allowed;
    } cases[] = {{0, {1, 2, 5}}, {1, {1, 2, 3, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mineLevel);
        MINELEVEL_nGrade = c.mineLevel;
        std::map<int, int> seen;
        const int draws = 300;
        for (uint64_t seed = 1; seed <= draws; ++seed) {
            MATH_SetRandom(seed);
            const int r = MATH_GetRandom(0, static_cast<int>(c.allowed.size()) - 1);
            MATH_SetRandom(seed);
            CHARACTER* boss = CHARSYSTEM_ProduceRandomBoss();
            ASSERT_NE(boss, nullptr);
            EXPECT_EQ(boss->nKind, CHAR_KIND_MONSTER);
            EXPECT_EQ(boss->nDataID, c.allowed[r]);  // the r-th allowed one in table order
            ++seen[boss->nDataID];
            CHARSYSTEM_Free(boss);
        }
        ASSERT_EQ(seen.size(), c.allowed.size());
        for (const auto& s : seen) EXPECT_GT(s.second, draws / static_cast<int>(c.allowed.size()) * 2 / 3) << s.first;
    }
    for (int id = 1; id <= 6; ++id) testsupport::PokeU8(EXCELDATA_MONDATABASE, id, 27, 0);
    EXPECT_EQ(CHARSYSTEM_ProduceRandomBoss(), nullptr);
}

// Records of every kind the clean-ups tell apart.
struct Roster {
    CHARACTER *hero, *hired, *outside, *parked, *newbie, *parkedNewbie, *monster;
};

class CleanUps : public Deaths {
protected:
    Roster MakeRoster() {
        Roster r{};
        auto at = [](int slot, int situation) {
            CHARACTER* ch = CHARSYSTEM_Allocate();
            ch->nKind = CHAR_KIND_NPC;
            ch->nMercenarySlot = static_cast<int8_t>(slot);
            CHAR_SetSituation(ch, situation);
            return ch;
        };
        r.hero = at(0, CHAR_SITUATION_ACTIVE);
        r.hero->nKind = CHAR_KIND_HERO;
        r.hired = at(1, CHAR_SITUATION_DEAD_MEMBER);  // in the party, dead
        r.outside = at(3, CHAR_SITUATION_ACTIVE);     // hired, outside the party, on this map
        r.parked = at(4, CHAR_SITUATION_PARKED);
        r.newbie = at(MERCENARYSYSTEM_nSlotCount, CHAR_SITUATION_ACTIVE);
        r.parkedNewbie = at(MERCENARYSYSTEM_nSlotCount, CHAR_SITUATION_PARKED);
        r.monster = at(-1, CHAR_SITUATION_ACTIVE);
        r.monster->nKind = CHAR_KIND_MONSTER;
        PARTY_pChar[0] = r.hero;
        PARTY_pChar[1] = r.hired;
        r.monster->pTarget = r.parked;
        return r;
    }
};

TEST_F(CleanUps, AMapChangeKeepsThePartyParksTheHiredAndFreesTheRest) {
    const Roster r = MakeRoster();
    CHARSYSTEM_RemoveMap();
    EXPECT_EQ(r.hero->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(r.hired->nSituation, CHAR_SITUATION_DEAD_MEMBER);
    EXPECT_EQ(r.outside->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(r.parked->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(r.newbie->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(r.parkedNewbie->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(r.monster->nSituation, CHAR_SITUATION_FREE);
}

TEST_F(CleanUps, ASaveLetsTheParkedRecruitGoAndForgetsTheParkedHired) {
    const Roster r = MakeRoster();
    SAVE_Save();  // a written save cleans up the same way
    EXPECT_EQ(r.hero->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(r.hired->nSituation, CHAR_SITUATION_DEAD_MEMBER);
    EXPECT_EQ(r.outside->nSituation, CHAR_SITUATION_ACTIVE);  // not parked: stays
    EXPECT_EQ(r.parked->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(r.monster->pTarget, nullptr);                   // forgotten as a target
    EXPECT_EQ(r.newbie->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(r.parkedNewbie->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(r.monster->nSituation, CHAR_SITUATION_ACTIVE);
}

TEST_F(Deaths, RescalingForANewPartyKeepsTheShareOfLife) {
    struct Case {
        const char* what;
        int id, life;  // the monster, and its life while the party is one
        int partyAfter;
        int lifeAfter;
    } cases[] = {
        {"half of a slime's 30 is half of 60 for three", 1, 15, 3, 30},
        {"a scratch stays a scratch", 1, 29, 2, 43},  // 96 % of 45
        {"no life keeps 1 per cent, at least 1", 1, 0, 3, 1},
        {"a rank-2 monster keeps its life", 3, 300, 3, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CHARACTER*& p : PARTY_pChar) p = nullptr;
        PARTY_pChar[0] = CHARSYSTEM_Allocate();
        PARTY_nSize = 0;
        CHARACTER* m = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, c.id);
        ASSERT_NE(m, nullptr);
        m->nLife = c.life;
        for (int i = 1; i < c.partyAfter; ++i) PARTY_pChar[i] = CHARSYSTEM_Allocate();
        PARTY_nSize = 0;
        CHARSYSTEM_ResetAttributeAsParty();
        EXPECT_EQ(m->nLife, c.lifeAfter);
        CHARSYSTEM_Initialize();
    }
}

TEST(ReviveCost, TwentyALevelForADeadMemberWithoutItsTokenInTheBags) {
    // Stands beside the fixtures: a price needs no tables but the token's data id.
    CHARACTER ch{};
    ch.nLevel = 11;
    ch.nMercenarySlot = 1;
    struct Case {
        int situation, slot;
        int cost;
    } cases[] = {{CHAR_SITUATION_DEAD_MEMBER, 1, 220}, {CHAR_SITUATION_ACTIVE, 1, 0}, {CHAR_SITUATION_DEAD_MEMBER, -1, 0}};
    INVEN_Initialize();
    for (const Case& c : cases) {
        ch.nSituation = static_cast<uint8_t>(c.situation);
        ch.nMercenarySlot = static_cast<int8_t>(c.slot);
        EXPECT_EQ(CHAR_GetReviveCost(&ch), c.cost) << c.situation << " " << c.slot;
    }
    // Its token in the bags: the revival is already paid for.
    ITEM token{};
    ITEM_SetItemData(&token, 559);
    token.nValue = 1;
    INVEN_pItem[2][5] = &token;
    ch.nSituation = CHAR_SITUATION_DEAD_MEMBER;
    ch.nMercenarySlot = 1;
    EXPECT_EQ(CHAR_GetReviveCost(&ch), 0);
    ch.nMercenarySlot = 2;  // another's token
    EXPECT_EQ(CHAR_GetReviveCost(&ch), 220);
    INVEN_Initialize();
    EXPECT_EQ(CHAR_GetReviveCost(nullptr), 0);
}

}  // namespace
