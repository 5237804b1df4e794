// NPC tasks and what talking to an NPC opens, task icons, and hidden names, over tables of the
// test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "host/host_paths.h"
#include "support/engine_reset.h"
#include "support/game_tables.h"
#include "support/temp_dir.h"
#include "world/s_npc.h"
#include "world/s_quest.h"

namespace s_npc_test {

namespace {

using testsupport::GameTables;

// NPCs and what they offer.
enum {
    kInnkeeper = 1,   // one service: the inn
    kTrader = 2,      // two services
    kPriest = 3,      // one service flagged to show the list
    kSage = 4,        // a description and one service
    kHermit = 5,      // a description alone
    kStranger = 6,    // nothing
    kTownsman = 7,    // the shared list (key 323)
    kElder = 8,       // gives quests; also offers the inn
    kCrowded = 9,     // nine services
    kNpcRows = 10,
};
// Functions: 0 inn, 1 shop, 2 altar (always the list), 3 to 8 more services; 9 has no name text.
enum { kInn = 0, kShop = 1, kAltar = 2, kNoNameFunction = 20 };
// Quests of the elder: 0 to take (then reported at the elder), 1 repeatable, 2 given by another NPC.
enum { kHunt = 0, kPelts = 1, kErrand = 2, kQuestRows = 3 };

struct Task {
    int type, id;
    std::string text;
    bool operator==(const Task&) const = default;
};
void PrintTo(const Task& t, std::ostream* os) { *os << "{" << t.type << ", " << t.id << ", \"" << t.text << "\"}"; }

class NpcTasks : public ::testing::Test {
protected:
    // Each test starts from a reset engine and an empty memory pool, so the pool-size comparison
    // in the delivery test measures only what the task list itself allocates.
    void SetUp() override {
        testsupport::ResetEngine();
        MEM_Reset();
        MEM_Create();
        // An empty file under bundle gives paths_init a bundle folder before the tables are loaded
        // into it.
        tmp.write("bundle/.keep", "");
        ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
        GameTables t;
        t.Size(EXCELDATA_NPCINFOBASE, 9).Size(EXCELDATA_NPCFUNCBASE, 3).Size(EXCELDATA_NPCFUNCLINKBASE, 3);
        t.Size(EXCELDATA_NPCDESCBASE, 4).Size(EXCELDATA_QUESTINFOBASE, 32).Size(EXCELDATA_QUESTCOMPLETEBASE, 7);
        t.Size(EXCELDATA_QUESTOBJECTCHANGEBASE, 11).Size(EXCELDATA_SYMBOLBASE, 2);
        // Row 0 stays blank. Only the townsman gets 0x08 at byte 2, the flag that sends it to the
        // shared list of key 323.
        for (int n = 1; n < kNpcRows; ++n) {
            t.At(EXCELDATA_NPCINFOBASE, n).u16(0, 3000 + n).u8(2, n == kTownsman ? 0x08 : 0);
            t.Text(3000 + n, "Npc" + std::to_string(n));
        }
        // This replaces the "Npc1" text set in the loop, so delivery row 0 reads "Deliver to
        // Innkeeper".
        t.Text(3001, "Innkeeper");
        for (int f = 0; f <= 8; ++f) {
            // Only the altar carries 1 at byte 2. That flag alone makes the priest, with a single
            // service, show the list (display 0) instead of opening it.
            t.At(EXCELDATA_NPCFUNCBASE, f).u16(0, 3100 + f).u8(2, f == kAltar ? 1 : 0);
            t.Text(3100 + f, "Service" + std::to_string(f));
        }
        t.At(EXCELDATA_NPCFUNCBASE, kNoNameFunction).u16(0, 9999);
        // The links are pairs of NPC key and function, and the list keeps their row order: the
        // trader gets shop then inn. The townsman's own altar link is left out of its expected
        // list, so the shared rows take the place of its own.
        const int links[][2] = {
            {kInnkeeper, kInn}, {kTrader, kShop}, {kTrader, kInn}, {kPriest, kAltar}, {kSage, kShop},
            {NPCFUNC_SHARED_KEY, kShop}, {NPCFUNC_SHARED_KEY, kInn}, {kTownsman, kAltar}, {kElder, kInn},
        };
        int r = 0;
        // r runs on past these nine pairs, so the crowded NPC's nine links fill rows 9 to 17.
        for (const auto& l : links) t.At(EXCELDATA_NPCFUNCLINKBASE, r++).u16(0, l[0]).u8(2, l[1]);
        for (int f = 0; f < 9; ++f) t.At(EXCELDATA_NPCFUNCLINKBASE, r++).u16(0, kCrowded).u8(2, f);
        t.At(EXCELDATA_NPCDESCBASE, 0).u16(0, kSage).u16(2, 3200);
        t.At(EXCELDATA_NPCDESCBASE, 1).u16(0, kHermit).u16(2, 3201);
        t.Text(3200, "A wise woman.").Text(3201, "He wants no company.");
        // Quests: +2 title, +4 giver, +6 reporter, +12 type (4 defeat monsters), +13 flags.
        t.At(EXCELDATA_QUESTINFOBASE, kHunt).u16(2, 3300).u16(4, kElder).u16(6, kElder).u8(12, 4);
        // Byte 13 set to 1 marks the repeatable quest. With the hunt done (state 3), it is the one
        // the elder offers beside the inn.
        t.At(EXCELDATA_QUESTINFOBASE, kPelts).u16(2, 3301).u16(4, kElder).u16(6, kElder).u8(12, 4).u8(13, 1);
        // The errand is given by the stranger but reported at the elder. So the stranger lists it
        // while in progress, and the elder does not.
        t.At(EXCELDATA_QUESTINFOBASE, kErrand).u16(2, 3302).u16(4, kStranger).u16(6, kElder).u8(12, 3);
        t.Text(3300, "Wolves at the gate").Text(3301, "Pelts").Text(3302, "An errand");
        // A delivery to the innkeeper, and an object change with its text.
        t.At(EXCELDATA_QUESTCOMPLETEBASE, 0).u16(0, kInnkeeper);
        // Delivery row 1 targets the stranger, whose name text (3006) the hostile-format fixture
        // replaces with 150 characters.
        t.At(EXCELDATA_QUESTCOMPLETEBASE, 1).u16(0, kStranger);
        t.At(EXCELDATA_QUESTOBJECTCHANGEBASE, 0).u16(9, 3400);
        t.Text(3400, "Tend the wolf");
        t.At(EXCELDATA_SYMBOLBASE, 135).u16(0, 1135);
        t.Text(1135, "Deliver to %s");
        // Subclasses change texts here, after the defaults are set and before Load writes them, so
        // their values win.
        MoreTables(t);
        ASSERT_TRUE(t.Load(tmp.path() + "/bundle"));
        QUESTSYSTEM_Create();
        ASSERT_NE(QUESTSYSTEM_pState, nullptr);
        NAMEHIDESYSTEM_Create();
    }
    void TearDown() override {
        // The list is destroyed first, since its delivery texts live in the pool that MEM_Reset
        // clears. The quest count and pointer are zeroed because that pool goes with it.
        NPCTASKLIST_Destroy();
        NAMEHIDESYSTEM_Initialize();
        QUESTSYSTEM_nCount = 0;
        QUESTSYSTEM_pState = nullptr;
        host::paths_reset();
        testsupport::ResetEngine();
        MEM_Reset();
    }
    virtual void MoreTables(GameTables&) {}

    // Puts a quest in a state; states 1 and 2 make it active.
    static void SetQuest(int q, int state) {
        QUESTSYSTEM_pState[q] = static_cast<uint8_t>(state);
        // Only states 1 and 2 enter the active pool. Other states are written to the state table
        // alone.
        if (state == 1 || state == 2) QUESTSYSTEM_pPool[QUESTSYSTEM_nCount++] = QUEST{static_cast<uint16_t>(q), 0, {}};
    }
    static std::vector<Task> List() {
        std::vector<Task> tasks;
        for (int i = 0; i < NPCTASKLIST_nCount; ++i) {
            const NPCTASK* t = NPCTASKLIST_GetSlot(i);
            // A null text becomes "(null)", so the comparison never reads a null pointer. The copy
            // into std::string keeps the text after the list is freed.
            tasks.push_back(Task{t->nType, t->nID, t->pText != nullptr ? t->pText : "(null)"});
        }
        return tasks;
    }

    testsupport::TempDir tmp;
};

TEST_F(NpcTasks, WhatTalkingOpensAndTheListItFills) {
    const Task inn{1, kInn, "Service0"}, shop{1, kShop, "Service1"}, altar{1, kAltar, "Service2"};
    struct Case {
        const char* name;
        int npc;
        std::vector<std::pair<int, int>> quests;  // quest, state
        int display;
        int listed;  // MakeFunctionList's answer
        std::vector<Task> tasks;
        const char* description;
    } cases[] = {
        {"one service opens at once", kInnkeeper, {}, 1, 1, {inn}, nullptr},
        {"a second service shows the list", kTrader, {}, 0, 1, {shop, inn}, nullptr},
        {"a flagged service shows the list", kPriest, {}, 0, 1, {altar}, nullptr},
        {"a description always shows the list", kSage, {}, 0, 1, {shop}, "A wise woman."},
        {"a description alone", kHermit, {}, 0, 1, {}, "He wants no company."},
        {"nothing to offer", kStranger, {{kErrand, 3}}, 2, 0, {}, nullptr},
        {"the shared list of key 323", kTownsman, {}, 0, 1, {shop, inn}, nullptr},
        {"a quest to take is offered alone", kElder, {}, 1, 1, {{0, kHunt, "Wolves at the gate"}}, nullptr},
        {"a report hides the services", kElder, {{kHunt, 2}}, 1, 1, {{0, kHunt, "Wolves at the gate"}}, nullptr},
        {"a repeatable quest joins the list", kElder, {{kHunt, 3}}, 0, 1, {{0, kPelts, "Pelts"}, inn}, nullptr},
        {"quests in progress join the list", kElder, {{kHunt, 1}, {kPelts, 3}, {kErrand, 1}}, 0, 1,
         {{0, kHunt, "Wolves at the gate"}, inn}, nullptr},
        {"a quest in progress is listed at its giver", kStranger, {{kErrand, 1}}, 0, 1,
         {{0, kErrand, "An errand"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Quest state is reset per case, so one case's quests never show in the next.
        QUESTSYSTEM_Initialize();
        for (const auto& [q, s] : c.quests) SetQuest(q, s);
        // The display answer comes before the list is built. Here 1 opens the only offer at once,
        // 0 shows the list, and 2 (the stranger with its errand done) has nothing to open.
        EXPECT_EQ(NPCSYSTEM_CheckFunctionDisplay(c.npc), c.display);
        ASSERT_EQ(NPCTASKLIST_Create(), 1);
        EXPECT_EQ(NPCSYSTEM_MakeFunctionList(c.npc), c.listed);
        EXPECT_EQ(List(), c.tasks);
        EXPECT_STREQ(NPCTASKLIST_pDescText, c.description);
        NPCTASKLIST_Destroy();
    }
}

TEST_F(NpcTasks, ANinthTaskIsDropped) {
    ASSERT_EQ(NPCTASKLIST_Create(), 1);
    EXPECT_EQ(NPCSYSTEM_MakeFunctionList(kCrowded), 1);
    // Nine links meet a cap of eight: slots 0 to 7 hold functions 0 to 7, and function 8 is
    // dropped.
    ASSERT_EQ(NPCTASKLIST_nCount, NPCTASKLIST_MAX);
    EXPECT_EQ(NPCTASKLIST_GetSlot(7)->nID, 7);
    EXPECT_EQ(NPCTASKLIST_GetSlot(8), nullptr);
    // A full list refuses any further Add and leaves the count at eight.
    EXPECT_EQ(NPCTASKLIST_Add(NPCTASK_FUNCTION, kInn), 0);
    EXPECT_EQ(NPCTASKLIST_nCount, NPCTASKLIST_MAX);
}

TEST_F(NpcTasks, TasksWithoutATextOrOfAnUnknownTypeAreLeftOut) {
    ASSERT_EQ(NPCTASKLIST_Create(), 1);
    EXPECT_EQ(NPCTASKLIST_Add(NPCTASK_FUNCTION, 300), 0);              // no such function row
    EXPECT_EQ(NPCTASKLIST_Add(NPCTASK_QUEST, kQuestRows), 0);          // no such quest
    EXPECT_EQ(NPCTASKLIST_Add(NPCTASK_DELIVERY, 40), 0);               // no such objective row
    // Type 2 has no text source, so it is refused like the missing rows above.
    EXPECT_EQ(NPCTASKLIST_Add(2, 0), 0);                               // no such type
    EXPECT_EQ(NPCTASKLIST_nCount, 0);
    EXPECT_EQ(NPCTASKLIST_Add(NPCTASK_OBJECT_CHANGE, 0), 1);
    EXPECT_EQ(List(), (std::vector<Task>{{4, 0, "Tend the wolf"}}));
}

TEST_F(NpcTasks, ADeliveryTextNamesTheTargetAndIsFreedWithTheList) {
    ASSERT_EQ(NPCTASKLIST_Create(), 1);
    // The delivery text is the only allocation Add makes here, which is why the used size grows
    // past this mark.
    const uint32_t before = MEM_GetUsedPoolSize();
    ASSERT_EQ(NPCTASKLIST_Add(NPCTASK_DELIVERY, 0), 1);
    EXPECT_GT(MEM_GetUsedPoolSize(), before);
    const NPCTASK* task = NPCTASKLIST_GetSlot(0);
    EXPECT_EQ(task->nID, kInnkeeper);  // the NPC to deliver to
    EXPECT_EQ(task->nTextFlag, 2);
    EXPECT_STREQ(task->pText, "Deliver to Innkeeper");
    EXPECT_EQ(NPCTASK_GetIcon(task), 58u);
    NPCTASKLIST_Destroy();
    EXPECT_EQ(NPCTASKLIST_nCount, 0);
    ASSERT_EQ(NPCTASKLIST_Create(), 1);
    // After destroy and re-create, the used size returns to the mark. The delivery text was freed
    // with the list.
    EXPECT_EQ(MEM_GetUsedPoolSize(), before);  // the text went with the list
}

// The format comes from the tables: conversions beyond the name are written as they stand and a
// long result stays inside its block.
class HostileDeliveryFormat : public NpcTasks {
    void MoreTables(GameTables& t) override {
        // The format carries conversions other than the name, plus 200 'x', so the result would
        // run far past the block if it were not capped.
        t.Text(1135, std::string("%s %n%s%d%p ") + std::string(200, 'x'));
        t.Text(3006, std::string(150, 'N'));
    }
};

TEST_F(HostileDeliveryFormat, StaysInItsBlockAndReadsNoMissingArgument) {
    ASSERT_EQ(NPCTASKLIST_Create(), 1);
    ASSERT_EQ(NPCTASKLIST_Add(NPCTASK_DELIVERY, 1), 1);
    const std::string text = NPCTASKLIST_GetSlot(0)->pText;
    // The stranger's 150-character name alone fills the text, which stops at 127 characters.
    EXPECT_EQ(text.size(), 127u);
    EXPECT_EQ(text, std::string(127, 'N'));
    NPCTASKLIST_Destroy();
    // With a short name the other conversions show as written.
    testsupport::PokeU16(EXCELDATA_QUESTCOMPLETEBASE, 1, 0, kInnkeeper);
    ASSERT_EQ(NPCTASKLIST_Create(), 1);
    ASSERT_EQ(NPCTASKLIST_Add(NPCTASK_DELIVERY, 1), 1);
    EXPECT_EQ(std::string(NPCTASKLIST_GetSlot(0)->pText).substr(0, 23), "Innkeeper %n%s%d%p xxxx");
}

TEST_F(NpcTasks, IconsFollowTheTaskAndTheQuestState) {
    struct Case {
        int type, id, questState;
        uint32_t icon;
    } cases[] = {
        {0, kHunt, 0, 52}, {0, kHunt, 1, 56}, {0, kHunt, 2, 54}, {0, kHunt, 3, 0xFFFFFFFFu},
        {1, kInn, 0, 42},  {3, kInnkeeper, 0, 58}, {4, 0, 0, 58}, {2, 0, 0, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.questState);
        // Only the state byte is set, with no active-pool entry; that is enough to change a quest
        // task's icon.
        QUESTSYSTEM_pState[kHunt] = static_cast<uint8_t>(c.questState);
        // Quest tasks get 52 when available, 56 in progress, 54 ready to report and all bits set
        // once done. A function gets 42, a delivery or object change 58, and an unknown type or
        // null all bits.
        const NPCTASK task{static_cast<uint8_t>(c.type), static_cast<uint16_t>(c.id), 0, nullptr};
        EXPECT_EQ(NPCTASK_GetIcon(&task), c.icon);
    }
    EXPECT_EQ(NPCTASK_GetIcon(nullptr), 0xFFFFFFFFu);
}

TEST_F(NpcTasks, TheChosenTaskOutlivesTheList) {
    ASSERT_EQ(NPCTASKLIST_Create(), 1);
    // The chosen type and id are kept apart from the slots, so they survive the destroy while slot
    // 0 is gone.
    NPCTASKLIST_SetSelectedTask(NPCTASK_FUNCTION, 42);
    NPCTASKLIST_Destroy();
    EXPECT_EQ(NPCTASKLIST_nSelectedType, NPCTASK_FUNCTION);
    EXPECT_EQ(NPCTASKLIST_nSelectedID, 42);
    EXPECT_EQ(NPCTASKLIST_GetSlot(0), nullptr);
}

TEST_F(NpcTasks, HiddenNamesTakeOneEntryEachAndUnhidingMovesTheLastIn) {
    EXPECT_EQ(NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 5), 1);
    // Hiding the same kind and id again succeeds without a second entry.
    EXPECT_EQ(NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 5), 1);  // hidden twice: one entry
    EXPECT_EQ(NAMEHIDESYSTEM_nCount, 1);
    EXPECT_EQ(NAMEHIDESYSTEM_Find(CHAR_KIND_MONSTER, 5), -1);  // the kind counts
    for (int id = 6; id < 13; ++id) EXPECT_EQ(NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, id), 1);
    // Ids 5 to 12 fill all eight entries, so no slot is free and a ninth Add returns 0.
    EXPECT_EQ(NAMEHIDESYSTEM_AllocateSlot(), -1);
    EXPECT_EQ(NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 13), 0);  // a ninth is refused
    EXPECT_EQ(NAMEHIDESYSTEM_Find(CHAR_KIND_NPC, 13), -1);

    // Entry 1 held id 6. Index 7, the last, held 12 and moves into index 1, so the count drops to
    // 7.
    EXPECT_EQ(NAMEHIDESYSTEM_RemoveSlot(1), 1);  // unhide 6: the last entry (12) takes its place
    EXPECT_EQ(NAMEHIDESYSTEM_nCount, 7);
    EXPECT_EQ(NAMEHIDESYSTEM_Find(CHAR_KIND_NPC, 6), -1);
    EXPECT_EQ(NAMEHIDESYSTEM_Find(CHAR_KIND_NPC, 12), 1);
    // With seven entries, index 7 is now past the count. The next free slot is 7, equal to the
    // count.
    EXPECT_EQ(NAMEHIDESYSTEM_RemoveSlot(7), 0);  // past the count
    EXPECT_EQ(NAMEHIDESYSTEM_RemoveSlot(-1), 0);
    EXPECT_EQ(NAMEHIDESYSTEM_AllocateSlot(), 7);
    // Initialize clears every entry, so even the first hidden id is no longer found.
    NAMEHIDESYSTEM_Initialize();
    EXPECT_EQ(NAMEHIDESYSTEM_Find(CHAR_KIND_NPC, 5), -1);
}

}  // namespace

}  // namespace s_npc_test
