// The mercenary roster: slots, hiring from seals, the wait-room newbie, locations and the event
// block, over small tables and the in-memory save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/i_game.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_dice.h"
#include "gamestate/state_game.h"
#include "party_fixture.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"

namespace s_mercenary_system_test {

namespace {

using namespace partytest;

// Mercenary NPCs of the class table, and a blessed pair of class 0.
enum { kWarrior = 323, kArcher = 324, kRogue = 436, kBlessedWarrior = 493, kBlessedLast = 504 };
// Seals: 30 ordinary, 857 and 980-985 blessed.
enum { kSeal = 30, kSealAny = 31, kBlessedSeal = 857, kClassSeal = 980 };
// The dice table's base values: kind 0 and 2 give each class and stat distinct sure values.
int SureStat(int kind, int cls, int stat) { return 10 * kind + cls + stat + 1; }

// Builds on the party fixture with small tables for mercenary NPCs, seals, sure stat dice, message
// text and a saveable map 0, and starts every test with the hero alone in party place 0.
class Mercenary : public PartyTest {
protected:
    void AddTables(GameTables& t) override {
        PartyTest::AddTables(t);
        t.Size(EXCELDATA_NPCINFOBASE, 9);
        // Byte 2 set to 0x08 is what these NPC rows share with the blessed rows; NPC 3 below gets
        // only byte 3, and the hired limit test shows it is not counted as a hired mercenary.
        for (int id : {323, 324, 436, 437, 438, 439}) t.At(EXCELDATA_NPCINFOBASE, id).u8(2, 0x08).u8(3, 4);
        // The blessed ids 493 to 504, the range the blessed newbie test accepts, get the same
        // bytes.
        for (int id = kBlessedWarrior; id <= kBlessedLast; ++id) t.At(EXCELDATA_NPCINFOBASE, id).u8(2, 0x08).u8(3, 4);
        // A plain NPC that is no hired mercenary.
        t.At(EXCELDATA_NPCINFOBASE, 3).u8(3, 4);
        // The four seals share one item row; a seal's class is not stored here but in the item's
        // nValue, set by Seal below.
        for (int id : {kSeal, kSealAny, kBlessedSeal, kClassSeal}) t.At(EXCELDATA_ITEMDATABASE, id).u8(2, 2).u16(7, 15);
        // Sure dice (one face) so that the rolled stats tell kind, class and stat apart.
        t.Size(EXCELDATA_STATUSDICEBASE, 24);
        for (int kind = 0; kind < 3; ++kind) {
            for (int stat = 0; stat < 6; ++stat) {
                for (int cls = 0; cls < 6; ++cls) {
                    // Row 6 * kind + stat holds one 32-bit cell per class. For kind 0, class 1,
                    // stat 0 the sure value is 2 and the cell 1 * 10000 + 101 = 10101, the 2 the
                    // archer's first stat is expected to have; kind 1 gets empty cells.
                    const int cell = kind == 1 ? 0 : (SureStat(kind, cls, stat) - 1) * 10000 + 1 * 100 + 1;
                    t.At(EXCELDATA_STATUSDICEBASE, 6 * kind + stat).u32(4 * cls, cell);
                }
            }
        }
        t.At(EXCELDATA_CONSTBASE, 24).u16(0, 100);  // a blessed seal always blesses
        // The blessed test expects 12 + 7 skill points: the hero's level plus this value.
        t.At(EXCELDATA_CONSTBASE, 25).u16(0, 7);
        t.Size(EXCELDATA_TEXTDATABASE, 2);
        // Text rows 8 and 78 become the popup strings the failure tests read through Box: 78 when
        // eight hired mercenaries refuse a seal or a newbie, 8 when a seal's class or place makes
        // the hire fail.
        for (int row : {8, 78}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, row);
            t.Text(row, "Message " + std::to_string(row));
        }
        t.At(EXCELDATA_SYMBOLBASE, 112).u16(0, 1112);
        t.Text(1112, "Hello");
        // Map 0 allows saving.
        t.Size(EXCELDATA_MAPINFOBASE, 10).At(EXCELDATA_MAPINFOBASE, 0).u16(0, 0);
    }

    // The base fixture comes first, then the text and message systems, then a bag in bag slot 0 so
    // Seal can store items, and only then does the hero join party place 0 and become main and
    // active player.
    void SetUp() override {
        PartyTest::SetUp();
        // Anything resolved under the home directory during a test lands in the fixture's
        // temporary directory.
        setenv("HOME", tmp.path().c_str(), 1);
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        INSTANTMSGSYSTEM_Create();
        INVEN_Initialize();
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        POPUPMSG_Free();
        GAMESTATE_nState = GAMESTATE_PLAY;
        MAP_nID = 0;
        hero = Make(CHAR_KIND_HERO, 0, 12);
        PLAYER_pMainPlayer = hero;
        ASSERT_EQ(PARTY_AddMember(0, hero), 1);
        PLAYER_SetActivePlayer(hero);
    }
    // The popup's text is freed before the base fixture tears down the rest.
    void TearDown() override {
        POPUPMSG_Free();  // the box's text lines
        PartyTest::TearDown();
    }

    // A seal of a class in the bags.
    static ITEM* Seal(int id, int cls) {
        // Creates a seal whose nValue carries the class and stores it in the bags; a failed create
        // or store marks the test failed, and a failed create returns nullptr.
        ITEM* seal = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
        EXPECT_NE(seal, nullptr);
        if (seal == nullptr) return nullptr;
        seal->nValue = static_cast<uint32_t>(cls);
        EXPECT_EQ(INVEN_SaveItem(seal), 1);
        return seal;
    }
    // Counts pool entries that are not FREE; the failing hires are checked to leave this number
    // unchanged.
    static int Used() {
        int n = 0;
        for (int i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) n += CHARSYSTEM_pPool[i].nSituation != CHAR_SITUATION_FREE;
        return n;
    }
    // The popup's text while bit 0 of POPUPMSG_bOn is set, else the empty string.
    static std::string Box() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static const MERCENARYSLOT& Slot(int i) { return MERCENARYSYSTEM_pSlotList[i]; }
    // The wait room is the entry one past the last slot, at index MERCENARYSYSTEM_nSlotCount; the
    // initialize test's loop up to 16 covers it.
    static const MERCENARYSLOT& WaitRoom() { return MERCENARYSYSTEM_pSlotList[MERCENARYSYSTEM_nSlotCount]; }
    // Hired mercenary NPCs holding slots 1..n.
    static void HireNpcs(int n) {
        for (int i = 1; i <= n; ++i) ASSERT_EQ(MERCENARYSYSTEM_Set(i, CHAR_KIND_NPC, kWarrior, 0), 1);
    }

    CHARACTER* hero = nullptr;
};

// Set refuses index 16, so the three hired slots are the only used ones before Initialize, which
// then leaves MERCENARYSLOT_MARK alone in every flag word through the wait room, keeps data ids
// and resets the event block.
TEST_F(Mercenary, CreateAndInitializeClearEverySlotAndTheWaitRoom) {
    HireNpcs(3);
    MERCENARYSYSTEM_Set(16, CHAR_KIND_NPC, kWarrior, 0);  // the wait room is no slot
    EXPECT_EQ(WaitRoom().nFlags & MERCENARYSLOT_USED, 0);
    MERCENARYSYSTEM_bEventBlock = 1;
    MERCENARYSYSTEM_Initialize();
    for (int i = 0; i <= 16; ++i) EXPECT_EQ(Slot(i).nFlags, MERCENARYSLOT_MARK) << i;
    EXPECT_EQ(Slot(1).nDataID, kWarrior);  // only the flags are cleared
    EXPECT_EQ(MERCENARYSYSTEM_bEventBlock, 0);
    for (int8_t s : MERCENARYSYSTEM_nEventBlockSlot) EXPECT_EQ(s, -1);
}

// Slot 0 goes to the hero; NPCs take the lowest free slot from 1 up. Eight hired mercenaries still
// leave room for a ninth, nine do not, and NPC 3 is allocated regardless of the hired count.
TEST_F(Mercenary, AllocationByKindAndTheHiredLimit) {
    struct Case {
        const char* what;
        int hired;  // hired mercenary NPCs already holding slots
        int kind, id;
        int slot;
    } cases[] = {
        {"a hero takes slot 0", 0, CHAR_KIND_HERO, 0, 0},
        {"a monster gets none", 0, CHAR_KIND_MONSTER, kMonster, -1},
        {"an NPC the lowest free slot", 2, CHAR_KIND_NPC, kWarrior, 3},
        {"eight hired still allow one more", 8, CHAR_KIND_NPC, kWarrior, 9},
        {"above eight hired, none", 9, CHAR_KIND_NPC, kWarrior, -1},
        {"a plain NPC is not counted against", 9, CHAR_KIND_NPC, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MERCENARYSYSTEM_Initialize();
        HireNpcs(c.hired);
        EXPECT_EQ(MERCENARYSYSTEM_GetMercenaryNPCCount(), c.hired);
        EXPECT_EQ(MERCENARYSYSTEM_Allocate(c.kind, c.id), c.slot);
    }
    // Slots 1 to 15 filled with plain NPCs exhaust the table, and Set rejects the indices -1 and
    // 16.
    MERCENARYSYSTEM_Initialize();
    for (int i = 1; i < 16; ++i) MERCENARYSYSTEM_Set(i, CHAR_KIND_NPC, 3, 0);
    EXPECT_EQ(MERCENARYSYSTEM_Allocate(CHAR_KIND_NPC, 3), -1);  // all 15 used
    EXPECT_EQ(MERCENARYSYSTEM_Set(-1, 2, 3, 0), 0);
    EXPECT_EQ(MERCENARYSYSTEM_Set(16, 2, 3, 0), 0);
}

// AddCharacter hands out the lowest free slot in registration order: hero 0, special NPC 1, hired
// warrior 2.
TEST_F(Mercenary, RegistrationSetsTheFixedBitForTheHeroAndSpecialNpcsOnly) {
    MERCENARYSYSTEM_Initialize();
    hero->nMercenarySlot = -1;
    CHARACTER* special = Make(CHAR_KIND_NPC, kSpecialNpc);
    CHARACTER* hired = Make(CHAR_KIND_NPC, kWarrior);
    for (CHARACTER* ch : {hero, special, hired}) ASSERT_EQ(MERCENARYSYSTEM_AddCharacter(ch), 1);
    EXPECT_EQ(hero->nMercenarySlot, 0);
    EXPECT_EQ(special->nMercenarySlot, 1);
    EXPECT_EQ(hired->nMercenarySlot, 2);
    EXPECT_NE(Slot(0).nFlags & MERCENARYSLOT_FIXED, 0);
    EXPECT_NE(Slot(1).nFlags & MERCENARYSLOT_FIXED, 0);
    EXPECT_EQ(Slot(2).nFlags, MERCENARYSLOT_USED | MERCENARYSLOT_MARK);
    EXPECT_EQ(MERCENARYSYSTEM_AddCharacter(hired), 0);  // holds a slot already
    EXPECT_EQ(MERCENARYSYSTEM_AddCharacter(nullptr), 0);
    EXPECT_EQ(MERCENARYSYSTEM_IsInMercenaryManager(0), 0);
    EXPECT_EQ(MERCENARYSYSTEM_IsInMercenaryManager(15), 1);
    EXPECT_EQ(MERCENARYSYSTEM_IsInMercenaryManager(16), 0);
}

// Seal class 1 hires the archer at the hero's level with as many skill points, kind 0 sure stats
// of class 1 and slot 1, and it joins party place 1.
TEST_F(Mercenary, ADirectHireJoinsThePartyOrWaitsInTheRoster) {
    ITEM* first = Seal(kSeal, 1);
    CHARACTER* archer = MERCENARYSYSTEM_UseItem(first);
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->nDataID, kArcher);
    EXPECT_EQ(archer->nClass, 1);
    EXPECT_EQ(archer->nLevel, 12);  // the hero's
    EXPECT_EQ(archer->nSkillPoint, 12);
    EXPECT_EQ(archer->nMercenarySlot, 1);
    EXPECT_EQ(archer->nSide, CHAR_SIDE_PLAYER);
    EXPECT_EQ(archer->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(PARTY_GetMember(1), archer);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(archer->pStatBase[s], SureStat(0, 1, s)) << s;
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 0);  // the seal is used up

    // With a third member in, the next hire still takes a slot, 2, but is parked instead of
    // joining.
    ASSERT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 1);  // the party is full now
    CHARACTER* rogue = MERCENARYSYSTEM_UseItem(Seal(kSeal, 2));
    ASSERT_NE(rogue, nullptr);
    EXPECT_EQ(rogue->nMercenarySlot, 2);
    EXPECT_EQ(rogue->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(PARTY_IsMember(rogue), 0);
}

// Class seal 980 with class 0 yields id 493 or 494, all 16 skill bits open, the extra 7 skill
// points and kind 2 stats, 21 + stat each.
TEST_F(Mercenary, ABlessedSealGivesABlessedMercenaryWithAllSkillsAndMorePoints) {
    CHARACTER* ch = MERCENARYSYSTEM_UseItem(Seal(kClassSeal, 0));
    ASSERT_NE(ch, nullptr);
    EXPECT_GE(ch->nDataID, kBlessedWarrior);
    EXPECT_LE(ch->nDataID, kBlessedWarrior + 1);
    EXPECT_EQ(MERCENARYSYSTEM_IsBlessed(ch->nKind, ch->nDataID), 1);
    EXPECT_EQ(ch->nSkillOpen, 0xFFFF);
    EXPECT_EQ(ch->nSkillPoint, 12 + 7);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(ch->pStatBase[s], SureStat(2, 0, s)) << s;
    EXPECT_EQ(MERCENARYSYSTEM_IsBlessed(CHAR_KIND_NPC, kWarrior), 0);
    EXPECT_EQ(MERCENARYSYSTEM_IsBlessed(CHAR_KIND_MONSTER, kBlessedWarrior), 0);
}

// The limit check comes first: with eight hired nothing enters the pool and the seal stays in the
// bags.
TEST_F(Mercenary, EightHiredRefuseASealBeforeAnythingIsProduced) {
    HireNpcs(8);
    ITEM* seal = Seal(kSeal, 0);
    const int before = Used();
    EXPECT_EQ(MERCENARYSYSTEM_UseItem(seal), nullptr);
    EXPECT_EQ(Box(), "Message 78");
    EXPECT_EQ(Used(), before);
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 1);
}

// Class 6 lies past the six class columns of the dice table, and neither call produces anyone.
TEST_F(Mercenary, ASealOfClassSixOrMoreHiresNobody) {
    ITEM* seal = Seal(kSeal, 6);
    const int before = Used();
    EXPECT_EQ(MERCENARYSYSTEM_ProduceCharacter(seal), nullptr);
    EXPECT_EQ(MERCENARYSYSTEM_UseItem(seal), nullptr);
    EXPECT_EQ(Box(), "Message 8");
    EXPECT_EQ(Used(), before);
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 1);
}

// The seal was never stored, so the hire is rolled back: pool count, party size and slot 1 end as
// before. The test frees the loose item itself.
TEST_F(Mercenary, ASealOutsideTheBagsUndoesTheHire) {
    ITEM* loose = ITEMSYSTEM_CreateItem(kSeal);
    ASSERT_NE(loose, nullptr);
    loose->nValue = 0;
    const int before = Used();
    EXPECT_EQ(MERCENARYSYSTEM_UseItem(loose), nullptr);
    EXPECT_EQ(Box(), "Message 8");
    EXPECT_EQ(Used(), before);
    EXPECT_EQ(PARTY_GetSize(), 1);
    EXPECT_EQ(Slot(1).nFlags & MERCENARYSLOT_USED, 0);
    ITEMPOOL_Free(loose);
}

// Two extra members fill the party so the three hires park in slots 1 to 3; releasing slot 2
// leaves its holder vanishing and unslotted, and the next hire reuses slot 2 before 4.
TEST_F(Mercenary, TheLowestFreeSlotIsReusedFirst) {
    ASSERT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 1);
    ASSERT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 1);  // hires wait in the roster
    CHARACTER* a = MERCENARYSYSTEM_UseItem(Seal(kSeal, 0));
    CHARACTER* b = MERCENARYSYSTEM_UseItem(Seal(kSeal, 1));
    CHARACTER* c = MERCENARYSYSTEM_UseItem(Seal(kSeal, 2));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->nMercenarySlot, 1);
    EXPECT_EQ(c->nMercenarySlot, 3);
    MERCENARYSYSTEM_Release(2);
    EXPECT_EQ(b->nMercenarySlot, -1);
    EXPECT_EQ(b->nSituation, CHAR_SITUATION_VANISHING);
    CHARACTER* d = MERCENARYSYSTEM_UseItem(Seal(kSeal, 3));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nMercenarySlot, 2);
}

// The PokeU16 calls zero the first half of the class 0 cell in rows 0 to 5; the class 0 hire then
// keeps exactly the stats CHARSYSTEM_Produce gave a plain warrior, not a sure value.
TEST_F(Mercenary, AFailedStatRollLeavesTheProducedStats) {
    // Kind 0's warrior column gives no dice: the roll fails. Another roll has left values behind.
    for (int stat = 0; stat < 6; ++stat) PokeU16(EXCELDATA_STATUSDICEBASE, stat, 0, 0);
    ASSERT_EQ(STATUSDICE_Roll(1, 0), 1);
    CHARACTER* plain = CHARSYSTEM_Produce(CHAR_KIND_NPC, kWarrior);
    ASSERT_NE(plain, nullptr);
    int8_t produced[6];
    for (int s = 0; s < 6; ++s) produced[s] = plain->pStatBase[s];
    CHARSYSTEM_Free(plain);
    CHARACTER* ch = MERCENARYSYSTEM_UseItem(Seal(kSeal, 0));
    ASSERT_NE(ch, nullptr);
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(ch->pStatBase[s], produced[s]) << s;
        EXPECT_NE(ch->pStatBase[s], SureStat(0, 1, s)) << s;
    }
}

// MakeNewbie uses up the seal and records class 2 as the rogue in the wait room without keeping a
// character; LoadNewbie then produces it at pixel (168, 200) facing 0, neutral and active, with
// kind 0 sure stats.
TEST_F(Mercenary, ANewbieIsMadePlacedTakenOnAndDismissed) {
    ITEM* seal = Seal(kSeal, 2);
    ASSERT_EQ(MERCENARYSYSTEM_MakeNewbie(seal), 1);
    EXPECT_EQ(INVEN_GetItemCount(kSeal), 0);
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 1);
    EXPECT_EQ(WaitRoom().nDataID, kRogue);
    EXPECT_EQ(WaitRoom().nClass, 2);
    // The save's clean-up let it go; the wait room's map brings it back.
    EXPECT_EQ(CHARSYSTEM_FindAsMercenarySlot(MERCENARYSYSTEM_nSlotCount), nullptr);
    CHARACTER* newbie = MERCENARYSYSTEM_LoadNewbie();
    ASSERT_NE(newbie, nullptr);
    EXPECT_EQ(newbie->nDataID, kRogue);
    EXPECT_EQ(newbie->nMercenarySlot, MERCENARYSYSTEM_nSlotCount);
    EXPECT_EQ(newbie->x, 168);
    EXPECT_EQ(newbie->y, 200);
    EXPECT_EQ(newbie->nDir, 0);
    EXPECT_EQ(newbie->nSide, CHAR_SIDE_NEUTRAL);
    EXPECT_EQ(newbie->nSituation, CHAR_SITUATION_ACTIVE);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(newbie->pStatBase[s], SureStat(0, 2, s)) << s;
    // A map change lets it go again; taking it on fetches it once more.
    CHARSYSTEM_RemoveMap();
    EXPECT_EQ(CHARSYSTEM_FindAsMercenarySlot(MERCENARYSYSTEM_nSlotCount), nullptr);
    // JoinNewbie runs in the NPC state and returns the game to play; the newbie joins party place
    // 1 in slot 1 and the wait room empties.
    GAMESTATE_nState = GAMESTATE_NPC;
    MERCENARYSYSTEM_JoinNewbie(MERCENARYSYSTEM_nSlotCount);
    CHARACTER* joined = PARTY_GetMember(1);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->nDataID, kRogue);
    EXPECT_EQ(joined->nMercenarySlot, 1);
    EXPECT_EQ(joined->nSide, CHAR_SIDE_PLAYER);
    EXPECT_EQ(joined->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 0);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    // A second newbie is dismissed.
    ASSERT_EQ(MERCENARYSYSTEM_MakeNewbie(Seal(kSeal, 0)), 1);
    // Once loaded, the second newbie is dismissed by releasing the wait room index, after which
    // LoadNewbie finds nothing.
    ASSERT_NE(MERCENARYSYSTEM_LoadNewbie(), nullptr);
    MERCENARYSYSTEM_Release(MERCENARYSYSTEM_nSlotCount);
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 0);
    EXPECT_EQ(MERCENARYSYSTEM_LoadNewbie(), nullptr);
}

// With a full party the taken-on newbie, a class 0 warrior, takes slot 1 but its character
// vanishes from the map.
TEST_F(Mercenary, ANewbieTakenOnIntoAFullPartyLeavesTheMapForTheRoster) {
    ASSERT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 1);
    ASSERT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 1);
    ASSERT_EQ(MERCENARYSYSTEM_MakeNewbie(Seal(kSeal, 0)), 1);
    MERCENARYSYSTEM_JoinNewbie(MERCENARYSYSTEM_nSlotCount);
    CHARACTER* ch = CHARSYSTEM_FindAsMercenarySlot(1);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->nSituation, CHAR_SITUATION_VANISHING);
    EXPECT_EQ(Slot(1).nDataID, kWarrior);
    EXPECT_NE(Slot(1).nFlags & MERCENARYSLOT_USED, 0);
}

// The refusal shows message 78 and leaves the newbie in the wait room.
TEST_F(Mercenary, EightHiredRefuseTheNewbieAndItKeepsWaiting) {
    ASSERT_EQ(MERCENARYSYSTEM_MakeNewbie(Seal(kSeal, 0)), 1);
    HireNpcs(8);
    MERCENARYSYSTEM_JoinNewbie(MERCENARYSYSTEM_nSlotCount);
    EXPECT_EQ(Box(), "Message 78");
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 1);
}

// Class seal 980 with class 2 gives the ordinary rogue; seal 857 gives an id inside the blessed
// range.
TEST_F(Mercenary, OnlySeal857BlessesANewbie) {
    // A blessed seal other than 857 makes an ordinary newbie of its class.
    ASSERT_EQ(MERCENARYSYSTEM_MakeNewbie(Seal(kClassSeal, 2)), 1);
    EXPECT_EQ(WaitRoom().nDataID, kRogue);
    MERCENARYSYSTEM_Release(MERCENARYSYSTEM_nSlotCount);
    ASSERT_EQ(MERCENARYSYSTEM_MakeNewbie(Seal(kBlessedSeal, 2)), 1);
    EXPECT_GE(WaitRoom().nDataID, kBlessedWarrior);
    EXPECT_LE(WaitRoom().nDataID, kBlessedLast);
}

// A seal outside the bags and a class 7 seal both fail; the first leaves the wait room empty and
// the pool as it was.
TEST_F(Mercenary, ANewbieWhoseSealCannotBeRemovedIsLetGo) {
    ITEM* loose = ITEMSYSTEM_CreateItem(kSeal);
    ASSERT_NE(loose, nullptr);
    loose->nValue = 1;
    const int before = Used();
    EXPECT_EQ(MERCENARYSYSTEM_MakeNewbie(loose), 0);
    EXPECT_EQ(MERCENARYSYSTEM_IsWaitRoomFull(), 0);
    EXPECT_EQ(Used(), before);
    EXPECT_EQ(MERCENARYSYSTEM_MakeNewbie(Seal(kSeal, 7)), 0);  // no seventh class
    ITEMPOOL_Free(loose);
}

// SetLocation writes map, x and y into the character's slot only while that slot's kind, id and
// class still match the character; each mismatch returns 0 and keeps map 1.
TEST_F(Mercenary, ALocationIsKeptOnlyWhileTheSlotStillHoldsTheCharacter) {
    CHARACTER* ch = MERCENARYSYSTEM_UseItem(Seal(kSeal, 0));
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(MERCENARYSYSTEM_SetLocation(ch, 1, 40, 56), 1);
    EXPECT_EQ(Slot(1).nMapID, 1);
    EXPECT_EQ(Slot(1).x, 40);
    EXPECT_EQ(Slot(1).y, 56);
    struct Change {
        const char* what;
        int kind, id, cls;
    } changes[] = {{"another id", CHAR_KIND_NPC, kArcher, 0},
                   {"another class", CHAR_KIND_NPC, kWarrior, 1},
                   {"another kind", CHAR_KIND_HERO, kWarrior, 0}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        MERCENARYSYSTEM_Set(1, c.kind, c.id, c.cls);
        EXPECT_EQ(MERCENARYSYSTEM_SetLocation(ch, 2, 8, 8), 0);
        EXPECT_EQ(Slot(1).nMapID, 1);
    }
    // Slot index 16, the wait room, and a null character are refused too.
    ch->nMercenarySlot = 16;
    EXPECT_EQ(MERCENARYSYSTEM_SetLocation(ch, 2, 8, 8), 0);
    EXPECT_EQ(MERCENARYSYSTEM_SetLocation(nullptr, 2, 8, 8), 0);
}

// The event block records for each party place the mercenary slot of its member, -1 when empty,
// then empties the party, parks the members and disallows saving.
TEST_F(Mercenary, TheEventBlockPutsMembersBackAtTheirPlacesDeadOnesIncluded) {
    CHARACTER* dead = MERCENARYSYSTEM_UseItem(Seal(kSeal, 0));
    ASSERT_NE(dead, nullptr);
    // The hero in place 0, an empty place 1, the dead mercenary in place 2.
    PARTY_Swap(1, 2);
    // Swapping places 1 and 2 puts the mercenary of slot 1 at place 2, so the record reads 0, -1,
    // 1.
    ASSERT_EQ(PARTY_GetMember(2), dead);
    dead->nLife = 0;
    CHAR_SetSituation(dead, CHAR_SITUATION_DEAD_MEMBER);
    ASSERT_EQ(SAVE_IsOK(), 1);

    MERCENARYSYSTEM_SetEventBlockOn();
    EXPECT_EQ(MERCENARYSYSTEM_bEventBlock, 1);
    EXPECT_EQ(MERCENARYSYSTEM_nEventBlockSlot[0], 0);
    EXPECT_EQ(MERCENARYSYSTEM_nEventBlockSlot[1], -1);
    EXPECT_EQ(MERCENARYSYSTEM_nEventBlockSlot[2], 1);
    EXPECT_EQ(PARTY_GetSize(), 0);
    EXPECT_EQ(hero->nSituation, CHAR_SITUATION_PARKED);
    EXPECT_EQ(SAVE_IsOK(), 0);  // no saving during the scene

    // The scene's own cast: an NPC the event put into the party is taken out and freed.
    CHARACTER* actor = Make(CHAR_KIND_NPC, 3);
    ASSERT_EQ(PARTY_SetMember(1, actor), 1);
    // Turning the block off frees the NPC the scene put into place 1, puts the recorded members
    // back at their places and makes them active, the dead one included.
    MERCENARYSYSTEM_SetEventBlockOff();
    EXPECT_EQ(MERCENARYSYSTEM_bEventBlock, 0);
    EXPECT_EQ(actor->nSituation, CHAR_SITUATION_FREE);
    EXPECT_EQ(PARTY_GetMember(0), hero);
    EXPECT_EQ(PARTY_GetMember(1), nullptr);
    EXPECT_EQ(PARTY_GetMember(2), dead);
    EXPECT_EQ(hero->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(dead->nSituation, CHAR_SITUATION_ACTIVE);
}

// With the party full the hire parks in slot 1 as class 4, id 438; after saving, its pool
// character is freed and LoadCharacterEx rebuilds it from the save with level, experience and
// stats intact.
TEST_F(Mercenary, ParkedMercenariesComeBackFromTheSave) {
    ASSERT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 1);
    ASSERT_EQ(PARTY_Include(Make(CHAR_KIND_HERO)), 1);
    CHARACTER* parked = MERCENARYSYSTEM_UseItem(Seal(kSeal, 4));
    ASSERT_NE(parked, nullptr);
    parked->nExp = 1234;
    ASSERT_EQ(SAVE_Save(), 1);
    // Parked, it stays in the pool; a loaded game starts without it.
    EXPECT_EQ(CHARSYSTEM_FindAsMercenarySlot(1), parked);
    CHARSYSTEM_Free(parked);
    CHARACTER* back = SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->nKind, CHAR_KIND_NPC);
    EXPECT_EQ(back->nDataID, 438);
    EXPECT_EQ(back->nClass, 4);
    EXPECT_EQ(back->nLevel, 12);
    EXPECT_EQ(back->nExp, 1234u);
    EXPECT_EQ(back->nMercenarySlot, 1);
    for (int s = 0; s < 6; ++s) EXPECT_EQ(back->pStatBase[s], SureStat(0, 4, s)) << s;
    // A second LoadCharacterEx returns the pooled character, while LoadCharacterDirect returns a
    // separate copy, and nullptr for the empty slot 5.
    EXPECT_EQ(SAVE_LoadCharacterEx(GAMEINFO_nActiveSlot, 1), back);  // the pool's own now
    CHARACTER* copy = SAVE_LoadCharacterDirect(GAMEINFO_nActiveSlot, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, back);
    EXPECT_EQ(copy->nDataID, 438);
    EXPECT_EQ(SAVE_LoadCharacterDirect(GAMEINFO_nActiveSlot, 5), nullptr);  // nobody holds slot 5
}

}  // namespace

}  // namespace s_mercenary_system_test
