// The quest module: states, prerequisites, progress, rewards, and its text helpers.
#include "world/s_quest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/s_monster.h"
#include "engine/i_util.h"
#include "gamestate/state_game.h"
#include "host/host_paths.h"
#include "host/host_strings.h"
#include "party_fixture.h"
#include "support/event_tables.h"
#include "support/temp_dir.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_mapitem.h"

namespace s_quest_test {

namespace {

TEST(QuestText, CharByteFromLeadByte) {
    const struct {
        uint32_t lead;
        int32_t bytes;
    } cases[] = {
        {0x00, 1}, {'A', 1}, {0x7F, 1},
        {0x80, 0}, {0xBF, 0},              // continuation bytes
        {0xC0, 2}, {0xC3, 2}, {0xDF, 2},
        {0xE0, 3}, {0xEA, 3}, {0xEF, 3},
        {0xF0, 4}, {0xF7, 4},
        {0xF8, 5}, {0xFB, 5},
        {0xFC, 6}, {0xFD, 6},
        {0xFE, 0}, {0xFF, 0},
        {0xFFFFFFC3, 2},                   // a sign-extended char reads by its low byte
        {0x141, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(GetCharByte(c.lead), c.bytes) << std::hex << c.lead;
}


// Ten pixels a byte, so that the cuts fall at known bytes without fonts.
int32_t TenPerByte(const char* text, int32_t length, int32_t) {
    return 10 * (length < 0 ? static_cast<int32_t>(std::strlen(text)) : length);
}

TEST(QuestText, CutsFallBetweenCharactersWhateverTheFirstByte) {
    const std::string hangul = "가나다라마바사아자차카타파하";  // three bytes a character
    const struct {
        const char* what;
        std::string text;
        int mode;
        std::vector<std::string> rows;
    } cases[] = {
        // 43 bytes in three lines of about 15: the cuts move back from 30 and 15 to 28 and 13.
        {"a leading continuation byte, backwards", "\x80" + hangul, 1, {"\x80가나다라", "마바사아자", "차카타파하"}},
        // Forwards from 30 and 15 to 31 and 16.
        {"a leading continuation byte, forwards", "\x80" + hangul, 2, {"\x80가나다라마", "바사아자차", "카타파하"}},
        // 44 bytes: a two-byte start no longer sets the step that cuts the three-byte characters.
        {"mixed scripts", "\xC3\xA9" + hangul, 1, {"\xC3\xA9가나다라", "마바사아자", "차카타파하"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char rows[3][SPLIT_ROW_SIZE];
        const int n = SplitStringMeasured(rows, c.text.c_str(), 3, 3, 200, c.mode, TenPerByte);
        EXPECT_EQ(std::vector<std::string>(rows, rows + n), c.rows);
    }
}

using partytest::PartyTest;
using testsupport::EventCommand;
using testsupport::EventTables;
using testsupport::GameTables;
using testsupport::ItemNameText;

// Items: a herb and a letter live in the quest bag (class 7); a stackable tonic and a plain trinket.
enum { kTonic = partytest::kPotionA, kTrinket = partytest::kPlainItem, kHerb = 44, kLetter = 45 };
// Monsters 1 (wolf) and 2 (hurt wolf); NPC 2 the healer, NPC 3 the tamed wolf.
enum { kWolf = partytest::kMonster, kHurtWolf = partytest::kRankedMonster, kHealer = 2, kTamed = 3, kElder = 1 };
// Quests.
enum {
    kTalk = 0,       // type 0, main group
    kWolvesA = 1,    // type 4: two wolves, main group, 30 experience
    kWolvesB = 2,    // type 4: three wolves, side group
    kHerbs = 3,      // type 1: two herbs, which wolves drop
    kLetterQ = 4,    // type 2: a letter for the healer
    kTame = 5,       // type 3: the hurt wolf turns into NPC 3
    kAfter = 6,      // needs kWolvesA rewarded and kTalk met; offered by the elder
    kRewards = 7,    // rewards by class, 40 experience
    kRepeat = 8,     // type 1 repeatable: two tonics
    kPrepare = 9,    // hands out three trinkets; two wolves
    kNever = 10,     // type 6
    kTwoKinds = 11,  // type 4: one wolf and one hurt wolf
    kFirstFiller = 12,
    kQuestRows = 80,
};
// TEXTDATABASE rows of the refusals.
enum { kNoRoom = 0, kListFull = 8, kTooMany = 41 };

class QuestTest : public PartyTest {
protected:
    void AddTables(GameTables& t) override {
        PartyTest::AddTables(t);
        t.Size(EXCELDATA_TEXTDATABASE, 2).Size(EXCELDATA_QUESTINFOBASE, 32).Size(EXCELDATA_QUESTGROUPBASE, 3);
        t.Size(EXCELDATA_QUESTLINKBASE, 5).Size(EXCELDATA_QUESTCOMPLETEBASE, 6).Size(EXCELDATA_QUESTOBJECTCHANGEBASE, 11);
        t.Size(EXCELDATA_QUESTPREPAREBASE, 4).Size(EXCELDATA_QUESTREWARDBASE, 5).Size(EXCELDATA_QUESTDROPBASE, 5);
        t.Size(EXCELDATA_QUESTGENBASE, 10);
        for (int r : {kNoRoom, kListFull, kTooMany}) t.At(EXCELDATA_TEXTDATABASE, r).u16(0, r);
        t.Text(kNoRoom, "No room in the bags.").Text(kListFull, "The quest list is full.").Text(kTooMany, "Too many quests.");
        t.At(EXCELDATA_ITEMCLASSBASE, 7).u16(0, 107).u8(2, 0x08);
        t.At(EXCELDATA_ITEMDATABASE, kHerb).u16(0, ItemNameText(kHerb)).u8(2, 7).u8(5, 0x01);
        t.At(EXCELDATA_ITEMDATABASE, kLetter).u16(0, ItemNameText(kLetter)).u8(2, 7);
        t.At(EXCELDATA_ITEMDATABASE, kTonic).u16(0, ItemNameText(kTonic));
        t.At(EXCELDATA_ITEMDATABASE, kTrinket).u16(0, ItemNameText(kTrinket));
        t.Text(ItemNameText(kHerb), "Herb").Text(ItemNameText(kLetter), "Letter");
        t.Text(ItemNameText(kTonic), "Tonic").Text(ItemNameText(kTrinket), "Trinket").Text(1087, "pc");
        t.At(EXCELDATA_MONDATABASE, kWolf).u16(0, 700);
        t.At(EXCELDATA_MONDATABASE, kHurtWolf).u16(0, 701);
        t.At(EXCELDATA_NPCINFOBASE, kHealer).u16(0, 710);
        t.At(EXCELDATA_NPCINFOBASE, kTamed).u16(0, 711).u8(2, 0x08).u8(3, 4);
        t.Text(700, "Wolf").Text(701, "Hurt wolf").Text(710, "Healer").Text(711, "Tamed wolf").Text(720, "Spare me!");
        t.Text(900, "Hunt two wolves.").Text(901, "A task.");
        // Groups: 0 side, 1 main.
        t.At(EXCELDATA_QUESTGROUPBASE, 0).u8(2, 0);
        t.At(EXCELDATA_QUESTGROUPBASE, 1).u8(2, 1);
        // Objectives: id, need, event.
        const int objectives[][2] = {{kWolf, 2}, {kWolf, 3}, {kHerb, 2}, {kLetter, 1}, {kTamed, 1}, {kTonic, 2},
                                     {kWolf, 1}, {kHurtWolf, 1}};
        int r = 0;
        for (const auto& o : objectives) t.At(EXCELDATA_QUESTCOMPLETEBASE, r++).u16(0, o[0]).u16(2, o[1]).u16(4, 0xFFFF);
        // Quest rows: group, giver, reporter, experience, type, flags, description, objectives,
        // links, rewards, preparations.
        struct Quest {
            int id, group, giver, reporter, exp, type, flags;
            int firstObjective, objectives, firstLink, links, firstReward, rewards, firstPrepare, prepares;
        };
        const Quest quests[] = {
            {kTalk, 1, kElder, kElder, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {kWolvesA, 1, kElder, kElder, 30, 4, 0, 0, 1, 0, 0, 0, 0, 0, 0},
            {kWolvesB, 0, kElder, kElder, 0, 4, 0, 1, 1, 0, 0, 0, 0, 0, 0},
            {kHerbs, 0, kElder, kElder, 0, 1, 0, 2, 1, 0, 0, 0, 0, 0, 0},
            {kLetterQ, 0, kElder, kHealer, 0, 2, 0, 3, 1, 0, 0, 0, 0, 0, 0},
            {kTame, 0, kElder, kElder, 0, 3, 0, 4, 1, 0, 0, 0, 0, 0, 0},
            {kAfter, 0, kElder, kElder, 0, 4, 0, 0, 1, 0, 2, 0, 0, 0, 0},
            {kRewards, 0, kElder, kElder, 40, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0},
            {kRepeat, 0, kElder, kElder, 0, 1, 0x01, 5, 1, 0, 0, 0, 0, 0, 0},
            {kPrepare, 0, kElder, kElder, 0, 4, 0, 0, 1, 0, 0, 0, 0, 0, 1},
            {kNever, 0, kElder, kElder, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0},
            {kTwoKinds, 0, kElder, kElder, 0, 4, 0, 6, 2, 0, 0, 0, 0, 0, 0},
        };
        for (const Quest& q : quests) {
            t.At(EXCELDATA_QUESTINFOBASE, q.id).u16(0, q.group).u16(4, q.giver).u16(6, q.reporter).u16(8, -1)
                .u16(10, q.exp).u8(12, q.type).u8(13, q.flags).u16(14, q.id == kWolvesA ? 900 : 901)
                .u16(20, q.firstLink).u8(22, q.links).u16(23, q.firstObjective).u8(25, q.objectives)
                .u16(26, q.firstReward).u8(28, q.rewards).u16(29, q.firstPrepare).u8(31, q.prepares);
        }
        // Fillers: type 0 quests of the side group (the last one makes the row count).
        t.At(EXCELDATA_QUESTINFOBASE, kQuestRows - 1).u8(12, 0);
        // Links: quest, prerequisite, state.
        t.At(EXCELDATA_QUESTLINKBASE, 0).u16(0, kAfter).u16(2, kWolvesA).u8(4, 3);
        t.At(EXCELDATA_QUESTLINKBASE, 1).u16(0, kAfter).u16(2, kTalk).u8(4, 2);
        // Rewards: money for every class, tonics for class 0, a trinket for class 1.
        t.At(EXCELDATA_QUESTREWARDBASE, 0).u16(0, 0).u16(2, 100).u8(4, 0xFF);
        t.At(EXCELDATA_QUESTREWARDBASE, 1).u16(0, kTonic).u16(2, 5).u8(4, 0x01);
        t.At(EXCELDATA_QUESTREWARDBASE, 2).u16(0, kTrinket).u16(2, 1).u8(4, 0x02);
        t.At(EXCELDATA_QUESTPREPAREBASE, 0).u16(0, kTrinket).u16(2, 3);
        // Wolves drop herbs for quests; the hurt wolf turns into the tamed wolf.
        t.At(EXCELDATA_QUESTDROPBASE, 0).u16(0, kWolf).u16(2, kHerb).u8(4, 100);
        // Spawn points: a wolf for the first hunt on maps 1 and 2, a herb on map 1.
        t.At(EXCELDATA_QUESTGENBASE, 0).u16(0, kWolvesA).u8(2, 1).u16(3, kWolf).u16(5, 1).u8(7, 5).u8(8, 6).u8(9, 2);
        t.At(EXCELDATA_QUESTGENBASE, 1).u16(0, kWolvesA).u8(2, 1).u16(3, kWolf).u16(5, 2).u8(7, 9).u8(8, 9);
        t.At(EXCELDATA_QUESTGENBASE, 2).u16(0, kHerbs).u8(2, 0).u16(3, kHerb).u16(5, 1).u8(7, 7).u8(8, 8);
        t.At(EXCELDATA_QUESTOBJECTCHANGEBASE, 0).u16(0, kTame).u16(2, kHurtWolf).u16(4, kTamed).u16(7, 720);
    }
    void SetUp() override {
        PartyTest::SetUp();
        QUESTSYSTEM_Create();
        ASSERT_NE(QUESTSYSTEM_pState, nullptr);
        INSTANTMSGSYSTEM_Create();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        MAPITEMSYSTEM_Create();
        MAPITEMSYSTEM_Initialize();
        GENSYSTEM_Initialize();
        EVTSYSTEM_Initialize();
        GAMESTATE_nState = GAMESTATE_PLAY;
        MAP_nID = 1;
        hero = Make(CHAR_KIND_HERO, 0, 10);
        hero->x = 100;
        hero->y = 120;
        hero->nClass = 0;
        PLAYER_SetMainPlayer(hero);
        PLAYER_SetActivePlayer(hero);
        PARTY_SetMember(0, hero);
        ResetBags();
    }
    void TearDown() override {
        POPUPMSG_Free();
        if (GAMESTATE_nState == GAMESTATE_EVENT) GAMESTATE_SetState(GAMESTATE_PLAY);
        EVTSYSTEM_Initialize();
        INVEN_Initialize();
        MAPITEMSYSTEM_Initialize();
        INSTANTMSGSYSTEM_Reset();
        PartyTest::TearDown();
    }

    // Empty bags: bag 0 and the quest bag with four slots each.
    static void ResetBags() {
        INVEN_Initialize();
        for (int b : {0, 4}) {
            ITEM* bag = ITEMSYSTEM_CreateItem(testsupport::kItemBag);
            bag->nValue = UTIL_SetBitValue(bag->nValue, 24, 0, 4);
            INVEN_pBagSlot[b] = bag;
        }
    }
    static void FillOrdinaryBags() {
        for (int s = 0; s < 4; ++s) INVEN_pItem[0][s] = ITEMSYSTEM_CreateItem(testsupport::kItemSword);
    }
    // Quest q active in state s.
    static void Active(int q, int s, std::initializer_list<uint8_t> counters = {}) {
        ASSERT_EQ(QUESTSYSTEM_Add(q), 1);
        QUESTSYSTEM_pState[q] = static_cast<uint8_t>(s);
        int n = 0;
        for (uint8_t c : counters) QUESTSYSTEM_FindQuest(q)->pCounter[n++] = c;
    }
    static int Counter(int q, int n) {
        const QUEST* quest = QUESTSYSTEM_FindQuest(q);
        return quest != nullptr ? quest->pCounter[n] : -1;
    }
    // The open box: its text, or "reward of q" for the reward box of quest q.
    static std::string Box() {
        if (!POPUPMSG_bOn) return "";
        if (POPUPMSG_fpDraw == QUESTSYSTEM_DrawReward) return "reward of " + std::to_string(POPUPMSG_nParam);
        return POPUPMSG_pText != nullptr ? POPUPMSG_pText : "";
    }
    // The text of the last progress message, and whether it is drawn yellow.
    static std::string LastMessage() {
        if (INSTANTMSGSYSTEM_nLastAddSlot < 0) return "";
        const INSTANTMSG& m = INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot];
        return m.pText != nullptr ? m.pText : "";
    }
    // The font colour is packed 0x00BBGGRR: yellow (255, 255, 64) has its blue in the high byte.
    static bool LastMessageMet() {
        if (INSTANTMSGSYSTEM_nLastAddSlot < 0) return false;
        const uint32_t c = INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot].nColor & 0xFFFFFFu;
        return (c & 0xFF) == 255 && (c >> 8 & 0xFF) == 255 && (c >> 16 & 0xFF) == 64;
    }
    static uint32_t Kill(int x, int y) { return static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y); }
    // An event started by any trigger while quest q is met.
    int EventWhenMet(EventTables& events, int q) {
        const int e = events.Add(0, {{2, 0x04, static_cast<uint32_t>(q)}}, {EventCommand{28}});
        events.Install();
        return e;
    }

    CHARACTER* hero = nullptr;
};

TEST_F(QuestTest, ChangeQuestStateResultsAndRoomChecksInAndOutsideEvents) {
    struct Case {
        const char* what;
        bool inEvent;
        int active;    // side-group quests already active
        bool full;     // no room in the ordinary bags
        int q, from, to;
        int result, after;
        std::string box;
    } cases[] = {
        {"taken: the start pop-up", false, 0, false, kWolvesA, 0, 1, 0, 1, "Hunt two wolves."},
        {"a quest without objectives is met at once", false, 0, false, kTalk, 0, 1, 0, 2, "A task."},
        {"an id outside the table", false, 0, false, kQuestRows, 0, 1, 2, -1, ""},
        {"the same state", false, 0, false, kWolvesA, 1, 1, 0, 1, ""},
        {"20 user quests refuse a side quest", false, 20, false, kWolvesB, 0, 1, 3, 0, "Too many quests."},
        {"20 user quests: a main quest still begins", false, 20, false, kWolvesA, 0, 1, 0, 1, "Hunt two wolves."},
        {"20 user quests inside an event", true, 20, false, kWolvesB, 0, 1, 0, 1, "A task."},
        {"64 active quests", false, 64, false, kWolvesA, 0, 1, 3, 0, "The quest list is full."},
        {"64 active quests even inside an event", true, 64, false, kWolvesA, 0, 1, 3, 0, "The quest list is full."},
        {"no room for the handed-out items", false, 0, true, kPrepare, 0, 1, 1, 0, "No room in the bags."},
        {"inside an event they go to the ground", true, 0, true, kPrepare, 0, 1, 0, 1, "A task."},
        {"no room for the rewards", false, 0, true, kRewards, 2, 3, 1, 2, "No room in the bags."},
        {"inside an event the rewards are paid", true, 0, true, kRewards, 2, 3, 0, 3, "reward of 7"},
        {"reported", false, 0, false, kRewards, 2, 3, 0, 3, "reward of 7"},
        {"dropped", false, 0, false, kWolvesA, 1, 0, 0, 0, ""},
        {"an item lost: back in progress only", false, 0, false, kLetterQ, 2, 1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QUESTSYSTEM_Initialize();
        ResetBags();
        MAPITEMSYSTEM_Initialize();
        POPUPMSG_Free();
        for (int i = 0; i < c.active; ++i) Active(kFirstFiller + i, 1);
        if (c.full) FillOrdinaryBags();
        if (c.from != 0 && c.q < kQuestRows) Active(c.q, c.from);
        GAMESTATE_nState = c.inEvent ? GAMESTATE_EVENT : GAMESTATE_PLAY;
        const int count = QUESTSYSTEM_nCount;
        EXPECT_EQ(QUESTSYSTEM_ChangeQuestState(c.q, c.to), c.result);
        if (c.after >= 0) {
            EXPECT_EQ(QUESTSYSTEM_pState[c.q], c.after);
            // States 1 and 2 hold a record, the others none.
            EXPECT_EQ(QUESTSYSTEM_Find(c.q) >= 0, c.after == 1 || c.after == 2);
        }
        if (c.result != 0) {
            EXPECT_EQ(QUESTSYSTEM_nCount, count);
        }
        EXPECT_EQ(Box(), c.box);
        GAMESTATE_nState = GAMESTATE_PLAY;
    }
    // The trinkets that did not fit lie where the hero stands.
    QUESTSYSTEM_Initialize();
    ResetBags();
    FillOrdinaryBags();
    MAPITEMSYSTEM_Initialize();
    GAMESTATE_nState = GAMESTATE_EVENT;
    ASSERT_EQ(QUESTSYSTEM_ChangeQuestState(kPrepare, 1), 0);
    GAMESTATE_nState = GAMESTATE_PLAY;
    ASSERT_EQ(MAPITEMSYSTEM_nCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ITEM_GetItemData(MAPITEMSYSTEM_pPool[i].pItem), static_cast<uint32_t>(kTrinket));
        EXPECT_EQ(MAPITEMSYSTEM_pPool[i].x, hero->x);
        EXPECT_EQ(MAPITEMSYSTEM_pPool[i].y, hero->y);
    }
}

// The save keeps two bits a quest: a state that does not fit is refused, not written.
TEST_F(QuestTest, AStateAboveThreeIsRefusedAndChangesNothing) {
    Active(kWolvesA, 1, {1});
    for (int s : {4, 5, 255, 256, -1}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(QUESTSYSTEM_ChangeQuestState(kWolvesA, s), 2);
        EXPECT_EQ(QUESTSYSTEM_pState[kWolvesA], 1);
        EXPECT_EQ(Counter(kWolvesA, 0), 1);
        EXPECT_EQ(QUESTSYSTEM_nCount, 1);
        EXPECT_EQ(QUESTSYSTEM_ChangeQuestState(kTalk, s), 2);
        EXPECT_EQ(QUESTSYSTEM_pState[kTalk], 0);
        EXPECT_EQ(QUESTSYSTEM_Find(kTalk), -1);
    }
}

TEST_F(QuestTest, PrerequisitesAndTheNextQuest) {
    struct Case {
        const char* what;
        int wolves, talk, self;
        int ready;
    } cases[] = {
        {"both reached", 3, 2, 0, 1},
        {"a state beyond the one needed", 3, 3, 0, 1},
        {"the wolves met but not rewarded", 2, 2, 0, 0},
        {"the talk not yet met", 3, 1, 0, 0},
        {"already taken", 3, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QUESTSYSTEM_pState[kWolvesA] = static_cast<uint8_t>(c.wolves);
        QUESTSYSTEM_pState[kTalk] = static_cast<uint8_t>(c.talk);
        QUESTSYSTEM_pState[kAfter] = static_cast<uint8_t>(c.self);
        EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(kAfter), c.ready);
        // Offered next by the elder after the wolves are rewarded; never by another NPC or for
        // a state short of the one needed.
        EXPECT_EQ(QUESTSYSTEM_GetNextQuest(kWolvesA, 3, kElder), c.ready ? kAfter : -1);
        EXPECT_EQ(QUESTSYSTEM_GetNextQuest(kWolvesA, 3, kHealer), -1);
        EXPECT_EQ(QUESTSYSTEM_GetNextQuest(kWolvesA, 2, kElder), -1);
    }
    EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(kNever), 0);
    EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(kWolvesB), 1);
    EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(-1), 0);
    EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(kQuestRows), 0);
}

TEST_F(QuestTest, TwoHuntsCountOneKillAndTheFirstMetRaisesTheTrigger) {
    EventTables events;
    const int e = EventWhenMet(events, kWolvesA);
    Active(kWolvesA, 1);
    Active(kWolvesB, 1);
    EXPECT_EQ(QUESTSYSTEM_OnEvent(1, kWolf, Kill(50, 60)), 0);
    EXPECT_EQ(Counter(kWolvesA, 0), 1);
    EXPECT_EQ(Counter(kWolvesB, 0), 1);
    EXPECT_EQ(LastMessage(), "Wolf: 1/3");
    EXPECT_FALSE(LastMessageMet());
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(QUESTSYSTEM_OnEvent(1, kWolf, Kill(50, 60)), 0);
    EXPECT_EQ(QUESTSYSTEM_pState[kWolvesA], 2);
    EXPECT_EQ(QUESTSYSTEM_pState[kWolvesB], 1);
    EXPECT_EQ(Counter(kWolvesB, 0), 2);
    // The quest met started the event waiting for it.
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, e);
    // Other monsters and quests not in progress count nothing.
    EXPECT_EQ(QUESTSYSTEM_OnEvent(1, kHurtWolf, Kill(50, 60)), 0);
    EXPECT_EQ(Counter(kWolvesA, 0), 2);
    EXPECT_EQ(Counter(kWolvesB, 0), 2);
}

TEST_F(QuestTest, AKillPastTheNeedIsNotCountedNorShown) {
    Active(kTwoKinds, 1);
    QUESTSYSTEM_OnEvent(1, kWolf, Kill(1, 1));
    EXPECT_EQ(LastMessage(), "Wolf: 1/1");
    EXPECT_TRUE(LastMessageMet());
    const int messages = INSTANTMSGSYSTEM_nCount;
    INSTANTMSGSYSTEM_Initialize();
    QUESTSYSTEM_OnEvent(1, kWolf, Kill(1, 1));
    EXPECT_EQ(Counter(kTwoKinds, 0), 1);
    EXPECT_EQ(INSTANTMSGSYSTEM_nCount, 0);
    EXPECT_EQ(QUESTSYSTEM_pState[kTwoKinds], 1);
    EXPECT_GT(messages, 0);
    QUESTSYSTEM_OnEvent(1, kHurtWolf, Kill(1, 1));
    EXPECT_EQ(QUESTSYSTEM_pState[kTwoKinds], 2);
}

TEST_F(QuestTest, QuestItemDropRoll) {
    struct Case {
        const char* what;
        int rate, herbs;
        bool drops;
    } cases[] = {
        {"a sure drop", 100, 0, true},
        {"a roll never below 1", 1, 0, false},
        {"enough herbs held", 100, 2, false},
        {"one herb short", 100, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QUESTSYSTEM_Initialize();
        ResetBags();
        MAPITEMSYSTEM_Initialize();
        testsupport::PokeU8(EXCELDATA_QUESTDROPBASE, 0, 4, c.rate);
        EXPECT_EQ(MONSYSTEM_GetQuestItemDropRate(kWolf, kHerb), c.rate);
        if (c.herbs > 0) {
            ASSERT_EQ(INVEN_SaveItemData(kHerb, c.herbs), 1);
        }
        Active(kHerbs, 1);
        Active(kWolvesA, 1);
        Active(kWolvesB, 1);
        // A drop lets the next hunt that counts the kill consume it: the scan stops there.
        EXPECT_EQ(QUESTSYSTEM_OnEvent(1, kWolf, Kill(70, 90)), c.drops ? 1 : 0);
        EXPECT_EQ(Counter(kWolvesA, 0), 1);
        EXPECT_EQ(Counter(kWolvesB, 0), c.drops ? 0 : 1);
        ASSERT_EQ(MAPITEMSYSTEM_nCount, c.drops ? 1 : 0);
        if (c.drops) {
            EXPECT_EQ(ITEM_GetItemData(MAPITEMSYSTEM_pPool[0].pItem), static_cast<uint32_t>(kHerb));
            EXPECT_EQ(MAPITEMSYSTEM_pPool[0].x, 70);
            EXPECT_EQ(MAPITEMSYSTEM_pPool[0].y, 90);
        }
    }
    EXPECT_EQ(MONSYSTEM_GetQuestItemDropRate(kHurtWolf, kHerb), 0);
    EXPECT_EQ(MONSYSTEM_GetQuestItemDropRate(kWolf, kLetter), 0);
}

TEST_F(QuestTest, NpcTasksAndTheMonsterThatTurns) {
    Active(kTame, 1);
    const int active = QUESTSYSTEM_Find(kTame);
    EXPECT_EQ(QUESTSYSTEM_GetUseItemCompleteIndex(active, kTamed), 4);
    EXPECT_EQ(QUESTSYSTEM_GetUseItemCompleteIndex(active, kHealer), -1);
    EXPECT_EQ(QUESTSYSTEM_GetObjectChangeIndex(kTame, kTamed), 0);
    EXPECT_EQ(QUESTSYSTEM_GetObjectChangeIndex(kWolvesA, kTamed), -1);
    // The hurt wolf turns into the tamed wolf and speaks; an ordinary wolf does not turn.
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kWolf, 1, CHAR_SIDE_HOSTILE);
    EXPECT_EQ(QUESTSYSTEM_CheckQuestObjectChange(wolf), 0);
    CHARACTER* hurt = Make(CHAR_KIND_MONSTER, kHurtWolf, 1, CHAR_SIDE_HOSTILE);
    hurt->x = 200;
    hurt->y = 210;
    EXPECT_EQ(QUESTSYSTEM_CheckQuestObjectChange(hurt), 1);
    ASSERT_GE(INSTANTMSGSYSTEM_nLastAddSlot, 0);
    const INSTANTMSG& bubble = INSTANTMSGSYSTEM_pPool[INSTANTMSGSYSTEM_nLastAddSlot];
    EXPECT_EQ(bubble.nKind, INSTANTMSG_BUBBLE);
    EXPECT_STREQ(bubble.pText, "Spare me!");
    ASSERT_NE(bubble.pOwner, nullptr);
    EXPECT_EQ(bubble.pOwner->nKind, CHAR_KIND_NPC);
    EXPECT_EQ(bubble.pOwner->nDataID, kTamed);
    EXPECT_EQ(bubble.pOwner->x, 200);
    // The task of another quest counts nothing; this one's meets the quest, without consuming.
    EXPECT_EQ(QUESTSYSTEM_OnEvent(2, kWolvesA, kTamed), 0);
    EXPECT_EQ(Counter(kTame, 0), 0);
    EXPECT_EQ(QUESTSYSTEM_OnEvent(2, kTame, kTamed), 0);
    EXPECT_EQ(Counter(kTame, 0), 1);
    EXPECT_EQ(LastMessage(), "Tamed wolf: 1/1");
    EXPECT_EQ(QUESTSYSTEM_pState[kTame], 2);
    // Done: no task left, and the next hurt wolf stays a monster.
    EXPECT_EQ(QUESTSYSTEM_GetUseItemCompleteIndex(active, kTamed), -1);
    CHARACTER* another = Make(CHAR_KIND_MONSTER, kHurtWolf, 1, CHAR_SIDE_HOSTILE);
    EXPECT_EQ(QUESTSYSTEM_CheckQuestObjectChange(another), 0);
}

TEST_F(QuestTest, ADeliveryDroppedAndPickedUpAgain) {
    EventTables events;
    const int e = EventWhenMet(events, kLetterQ);
    // Taken: the letter goes into the quest bag and the quest is met at once.
    ASSERT_EQ(QUESTSYSTEM_ChangeQuestState(kLetterQ, 1), 0);
    POPUPMSG_Free();
    EXPECT_EQ(INVEN_GetItemCount(kLetter), 1);
    EXPECT_NE(INVEN_pItem[4][0], nullptr);
    EXPECT_EQ(QUESTSYSTEM_pState[kLetterQ], 2);
    // Dropped: back in progress.
    INVEN_RemoveItemData(kLetter, 1);
    EXPECT_EQ(QUESTSYSTEM_OnEvent(3, kLetter, 0), 0);
    EXPECT_EQ(QUESTSYSTEM_pState[kLetterQ], 1);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    // Picked up again: the bags tell the quests, it is met once more and the trigger starts the event.
    ASSERT_EQ(INVEN_SaveItemData(kLetter, 1), 1);
    EXPECT_EQ(QUESTSYSTEM_pState[kLetterQ], 2);
    EXPECT_EQ(LastMessage(), "Letter: 1/1");
    EXPECT_TRUE(LastMessageMet());
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, e);
    // Reported at the healer: the letter is handed over.
    GAMESTATE_SetState(GAMESTATE_PLAY);
    EXPECT_EQ(QUESTSYSTEM_ChangeQuestState(kLetterQ, 3), 0);
    EXPECT_EQ(INVEN_GetItemCount(kLetter), 0);
}

TEST_F(QuestTest, RewardsByClassMask) {
    struct Case {
        int cls;
        int tonics, trinkets;
        const char* line;
    } cases[] = {
        {0, 5, 0, "Tonic(5pc)"},
        {1, 0, 1, "Trinket"},
        {2, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        QUESTSYSTEM_Initialize();
        ResetBags();
        POPUPMSG_Free();
        hero->nClass = static_cast<int8_t>(c.cls);
        const uint32_t exp = hero->nExp;
        Active(kRewards, 2);
        EXPECT_EQ(QUESTSYTEM_GetRewardCount(kRewards), 1 + (c.tonics > 0) + (c.trinkets > 0));
        ASSERT_EQ(QUESTSYSTEM_ChangeQuestState(kRewards, 3), 0);
        EXPECT_EQ(INVEN_GetItemCount(kTonic), c.tonics);
        EXPECT_EQ(INVEN_GetItemCount(kTrinket), c.trinkets);
        EXPECT_EQ(INVEN_GetMoney(), 100u);
        EXPECT_EQ(hero->nExp, exp + 40);
        EXPECT_EQ(QUESTSYSTEM_Reward.nMoney, 100u);
        EXPECT_EQ(QUESTSYSTEM_Reward.nExp, 40);
        ASSERT_EQ(QUESTSYSTEM_Reward.nCount, c.line != nullptr ? 1 : 0);
        if (c.line != nullptr) {
            EXPECT_STREQ(QUESTSYSTEM_Reward.szText[0], c.line);
        }
        EXPECT_EQ(Box(), "reward of 7");
        EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_QUEST);
        EXPECT_EQ(QUESTSYSTEM_nH, QUESTSYTEM_GetRewardCount(kRewards) * 20 + 72);
    }
}

TEST_F(QuestTest, ARepeatableQuestComesBackAndLeavesTheGroundAlone) {
    ASSERT_EQ(INVEN_SaveItemData(kTonic, 3), 1);
    MAPITEMSYSTEM_CreateItem(kTonic, 1, 10, 10);
    Active(kRepeat, 2);
    ASSERT_EQ(QUESTSYSTEM_ChangeQuestState(kRepeat, 3), 0);
    EXPECT_EQ(QUESTSYSTEM_pState[kRepeat], 0);
    EXPECT_EQ(QUESTSYSTEM_Find(kRepeat), -1);
    EXPECT_EQ(INVEN_GetItemCount(kTonic), 1);
    EXPECT_EQ(MAPITEMSYSTEM_nCount, 1);
    EXPECT_EQ(QUESTSYSTEM_IsReadyToBegin(kRepeat), 1);
}

TEST_F(QuestTest, AfterALoadMetQuestsWaitToBeReported) {
    Active(kWolvesA, 1, {2});
    Active(kWolvesB, 1, {2});
    Active(kTalk, 1);
    QUESTSYSTEM_ProcessAfterSaveLoad();
    EXPECT_EQ(QUESTSYSTEM_pState[kWolvesA], 2);
    EXPECT_EQ(QUESTSYSTEM_pState[kWolvesB], 1);
    EXPECT_EQ(QUESTSYSTEM_pState[kTalk], 2);
    EXPECT_EQ(QUESTSYSTEM_nCount, 3);
}

TEST_F(QuestTest, SpawnPointsOfTheQuestsInProgressOnTheCurrentMap) {
    // Taking the hunt arms its map-1 point for a quest monster; the herbs are not taken.
    ASSERT_EQ(QUESTSYSTEM_ChangeQuestState(kWolvesA, 1), 0);
    ASSERT_EQ(GENSYSTEM_nCount, 1);
    EXPECT_EQ(GENSYSTEM_pData[0].nFlags & 0x0F, 2);
    EXPECT_EQ(GENSYSTEM_pData[0].nID, 0);
    EXPECT_EQ(GENSYSTEM_pData[0].nTileX, 5);
    EXPECT_EQ(GENSYSTEM_pData[0].nTileY, 6);
    EXPECT_EQ(GENSYSTEM_pData[0].nDelay, 2);
    // A map load arms the points of every quest in progress there: a quest item for the herbs.
    Active(kHerbs, 1);
    Active(kWolvesB, 2);
    GENSYSTEM_Initialize();
    QUESTSYSTEM_LoadGenInfo();
    ASSERT_EQ(GENSYSTEM_nCount, 2);
    EXPECT_EQ(GENSYSTEM_pData[0].nID, 0);
    EXPECT_EQ(GENSYSTEM_pData[1].nFlags & 0x0F, 3);
    EXPECT_EQ(GENSYSTEM_pData[1].nID, 2);
    // On map 2 only the hunt's other point; a met quest arms nothing.
    MAP_nID = 2;
    QUESTSYSTEM_pState[kWolvesA] = 2;
    GENSYSTEM_Initialize();
    QUESTSYSTEM_LoadGenInfo();
    EXPECT_EQ(GENSYSTEM_nCount, 0);
    QUESTSYSTEM_pState[kWolvesA] = 1;
    QUESTSYSTEM_LoadGenInfo();
    ASSERT_EQ(GENSYSTEM_nCount, 1);
    EXPECT_EQ(GENSYSTEM_pData[0].nID, 1);
}


// ---- Texts: titles, objective lines, the group list and group descriptions ----

// Quests of the texts: a talk (type 0) with the healer, a quest of another type, a hidden quest
// alone in group 2, and quests 40-73 one each in groups 3-36. The rewarded quest also hands its
// trinket to class 0, so that class has three reward rows.
enum { kTalkTo = 20, kOther = 21, kHiddenQ = 22, kLongTitle = 23, kWideTitle = 24, kFirstOwnGroup = 40 };
enum { kOwnGroups = 34, kLongText = 930 };

class QuestTextTest : public QuestTest {
protected:
    void AddTables(GameTables& t) override {
        QuestTest::AddTables(t);
        t.Size(EXCELDATA_QUESTGROUPBASE, 3);
        t.At(EXCELDATA_QUESTGROUPBASE, 0).u16(0, 940);
        t.At(EXCELDATA_QUESTGROUPBASE, 1).u16(0, 941).u8(2, 1);
        t.At(EXCELDATA_QUESTGROUPBASE, 2).u16(0, 942);
        t.Text(940, "Side errands").Text(941, "The wolves").Text(942, "Secrets");
        t.At(EXCELDATA_QUESTCOMPLETEBASE, 8).u16(0, kHealer).u16(2, 1).u16(4, 0xFFFF);
        t.At(EXCELDATA_QUESTINFOBASE, kTalkTo).u8(12, 0).u16(14, 901).u16(23, 8).u8(25, 1);
        t.At(EXCELDATA_QUESTINFOBASE, kOther).u8(12, 5).u16(14, 901).u16(23, 0).u8(25, 1);
        t.At(EXCELDATA_QUESTINFOBASE, kHiddenQ).u16(0, 2).u8(12, 0).u8(13, 0x20).u16(14, 901);
        t.At(EXCELDATA_QUESTINFOBASE, kLongTitle).u16(2, 931).u16(14, kLongText);
        t.At(EXCELDATA_QUESTINFOBASE, kWideTitle).u16(2, 932);
        t.Text(931, std::string(140, 'T'));
        std::string wide;
        for (int i = 0; i < 70; ++i) wide += "\xC3\xA9";  // 140 bytes of two-byte characters
        t.Text(932, wide);
        std::string longText;
        for (int i = 0; i < 1100; ++i) longText += "\xC3\xA9";  // 2200 bytes
        t.Text(kLongText, longText);
        for (int i = 0; i < kOwnGroups; ++i) t.At(EXCELDATA_QUESTINFOBASE, kFirstOwnGroup + i).u16(0, 3 + i);
        // Objective texts: a talk, a delivery whose format asks for more than it is given, others.
        t.At(EXCELDATA_SYMBOLBASE, 136).u16(0, 1136);
        t.At(EXCELDATA_SYMBOLBASE, 137).u16(0, 1137);
        t.Text(1000, "Something else").Text(1136, "Talk to %s").Text(1137, "Bring %s to %s (%d)");
        t.At(EXCELDATA_QUESTREWARDBASE, 2).u8(4, 0x03);
    }
    static std::string Detail(int q) {
        char out[QUESTSYSTEM_TEXT_SIZE];
        const int n = QUESTSYSTEM_MakeDetailInfo(q, out, sizeof out);
        EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
        return out;
    }
    static std::vector<int> Groups() {
        return std::vector<int>(QUESTSYSTEM_pGroupList, QUESTSYSTEM_pGroupList + QUESTSYSTEM_nGroupListSize);
    }
};

TEST_F(QuestTextTest, TitleKeepsAtMost127BytesOnACharacterBoundary) {
    SetQuestTitle(kLongTitle);
    EXPECT_EQ(std::string(wholeString), std::string(127, 'T'));
    EXPECT_GE(stringLineCnt, 1);
    SetQuestTitle(kWideTitle);
    EXPECT_EQ(std::strlen(wholeString), 126u);  // a whole character would pass 127 bytes
    SetQuestTitle(-1);
    EXPECT_STREQ(wholeString, "");
    EXPECT_EQ(stringLineCnt, 0);
}

TEST_F(QuestTextTest, ObjectiveLinesByTypeStateAndCounts) {
    struct Case {
        const char* what;
        int q, state;            // state -1: not taken, no record
        uint8_t counter;         // the first objective's counter while active
        int herbs;               // herbs in the bags
        std::string lines;
    } cases[] = {
        {"type 0: the talk format with the NPC's name", kTalkTo, 1, 0, 0, "$R&NTalk to Healer$B"},
        {"type 0 met", kTalkTo, 2, 0, 0, "$S&NTalk to Healer$B"},
        {"type 1 counts the bags", kHerbs, 1, 0, 1, "$R&NHerb: 1/2$B"},
        {"type 1 met by the bags before the quest is", kHerbs, 1, 0, 3, "$S&NHerb: 2/2$B"},
        {"type 1 not even taken", kHerbs, -1, 0, 2, "$S&NHerb: 2/2$B"},
        {"type 2: the delivery format, a conversion without argument stays", kLetterQ, 1, 0, 0,
         "$R&NBring Letter to Healer (%d)$B"},
        {"type 2 met", kLetterQ, 2, 0, 0, "$S&NBring Letter to Healer (%d)$B"},
        {"type 3 counts the record", kTame, 1, 0, 0, "$R&NTamed wolf: 0/1$B"},
        {"type 4 counts the record", kWolvesA, 1, 1, 0, "$R&NWolf: 1/2$B"},
        {"type 4 not active counts 0", kWolvesA, -1, 0, 0, "$R&NWolf: 0/2$B"},
        {"type 4 met by the state shows the need", kWolvesA, 2, 0, 0, "$S&NWolf: 2/2$B"},
        {"type 4 rewarded", kWolvesA, 3, 0, 0, "$S&NWolf: 2/2$B"},
        {"two objectives, two lines", kTwoKinds, 1, 1, 0, "$S&NWolf: 1/1$B$R&NHurt wolf: 0/1$B"},
        {"another type: the text of row 0", kOther, 1, 0, 0, "$R&NSomething else$B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QUESTSYSTEM_Initialize();
        ResetBags();
        if (c.herbs > 0) INVEN_SaveItemData(kHerb, c.herbs);
        if (c.state == 1 || c.state == 2) {
            Active(c.q, c.state, {c.counter});
        } else if (c.state == 3) {
            QUESTSYSTEM_pState[c.q] = 3;
        }
        EXPECT_EQ(Detail(c.q), c.lines);
    }
    // A small buffer stops the lines on a character boundary.
    QUESTSYSTEM_Initialize();
    Active(kWolvesA, 1, {1});
    char out[10];
    EXPECT_EQ(QUESTSYSTEM_MakeDetailInfo(kWolvesA, out, sizeof out), 9);
    EXPECT_STREQ(out, "$R&NWolf:");
}

TEST_F(QuestTextTest, GroupListOfTheActiveQuests) {
    // Side quests, a main one, a hidden one alone in its group, a rewarded one: groups 0 and 1.
    Active(kWolvesB, 1);
    Active(kWolvesA, 2);
    Active(kHerbs, 1);
    Active(kHiddenQ, 1);
    QUESTSYSTEM_pState[kRewards] = 3;
    QUESTSYSTEM_MakeGroupList();
    EXPECT_EQ(Groups(), (std::vector<int>{0, 1}));
    EXPECT_EQ(QUESTSYSTEM_AddGroupList(0), 0);  // listed already
    EXPECT_EQ(QUESTSYSTEM_IsGroupListOn(2), 0); // only a hidden quest
    // The main group's quest waits to be reported; the side group's do not.
    EXPECT_EQ(QUESTSYSTEM_IsCompleted(1), 1);
    EXPECT_EQ(QUESTSYSTEM_IsCompleted(0), 0);

    // A group whose only quest was rewarded has no active quest and is not listed.
    QUESTSYSTEM_Initialize();
    QUESTSYSTEM_pState[kWolvesA] = 3;
    QUESTSYSTEM_MakeGroupList();
    EXPECT_TRUE(Groups().empty());

    // 32 groups at most.
    QUESTSYSTEM_Initialize();
    for (int i = 0; i < kOwnGroups; ++i) Active(kFirstOwnGroup + i, 1);
    QUESTSYSTEM_MakeGroupList();
    ASSERT_EQ(QUESTSYSTEM_nGroupListSize, QUESTSYSTEM_GROUP_LIST_SIZE);
    EXPECT_EQ(Groups().back(), 3 + QUESTSYSTEM_GROUP_LIST_SIZE - 1);
    EXPECT_EQ(QUESTSYSTEM_AddGroupList(3 + kOwnGroups - 1), 0);
}

TEST_F(QuestTextTest, GroupDescription) {
    char out[QUESTSYSTEM_TEXT_SIZE];
    // The highest quest of the group in progress or met that is not hidden.
    Active(kWolvesB, 1);
    Active(kHerbs, 1);
    Active(kTalkTo, 1);
    ASSERT_EQ(QUESTSYSTEM_MakeGroupDesc(0, out, sizeof out), 1);
    EXPECT_STREQ(out, "A task.$R&NTalk to Healer$B");
    EXPECT_EQ(QUESTSYSTEM_MakeGroupDesc(2, out, sizeof out), 1);
    EXPECT_STREQ(out, "!! Empty !!");
    EXPECT_EQ(QUESTSYSTEM_MakeGroupDesc(3, out, sizeof out), 0);  // outside the group table

    // A description longer than the text stops at its size on a character boundary.
    QUESTSYSTEM_Initialize();
    Active(kLongTitle, 1);
    ASSERT_EQ(QUESTSYSTEM_MakeGroupDesc(0, out, sizeof out), 1);
    EXPECT_EQ(std::strlen(out), 2046u);
    EXPECT_EQ(static_cast<unsigned char>(out[2044]), 0xC3u);

    // Made into the description's text control and given back.
    QUESTSYSTEM_Initialize();
    Active(kWolvesA, 1);
    ASSERT_EQ(QUESTSYSTEM_CreateGroupDesc(1), 1);
    EXPECT_NE(QUESTSYSTEM_nTextCtrlID, QUESTSYSTEM_NO_TEXT_CTRL);
    ASSERT_NE(QUESTSYSTEM_pText, nullptr);
    EXPECT_STREQ(QUESTSYSTEM_pText, "Hunt two wolves.$R&NWolf: 0/2$B");
    EXPECT_EQ(QUESTSYSTEM_CreateGroupDesc(7), 0);
    EXPECT_EQ(QUESTSYSTEM_nTextCtrlID, QUESTSYSTEM_NO_TEXT_CTRL);
    EXPECT_EQ(QUESTSYSTEM_pText, nullptr);
    QUESTSYSTEM_DestroyGroupDesc();
}

// The review quest's summary is the localised "Review" table's entry, not the quest row's text.
class ReviewQuestTextTest : public QuestTextTest {
protected:
    void AddTables(GameTables& t) override {
        QuestTextTest::AddTables(t);
        t.At(EXCELDATA_QUESTINFOBASE, QUESTSYSTEM_REVIEW_QUEST).u16(0, 2).u8(12, 0).u16(14, 901);
    }
};

TEST_F(ReviewQuestTextTest, TheSummaryComesFromTheReviewTable) {
    testsupport::TempDir tmp;
    std::string entries;
    for (int i = 0; i < 6; ++i) entries += "<string>Rate us</string>";
    tmp.write("bundle/Review.plist", "<plist><dict><key>ReviewQuestSummary</key><array>" + entries +
                                         "</array></dict></plist>");
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    host::bundle_strings_reset();
    Active(QUESTSYSTEM_REVIEW_QUEST, 1);
    char out[QUESTSYSTEM_TEXT_SIZE];
    ASSERT_EQ(QUESTSYSTEM_MakeGroupDesc(2, out, sizeof out), 1);
    EXPECT_STREQ(out, "Rate us");  // the row's own description is not used
    host::bundle_strings_reset();
    host::paths_reset();
}

// Three reward rows for the class make a box 132 pixels high.
TEST_F(QuestTextTest, RewardBoxHeight) {
    Active(kRewards, 2);
    ASSERT_EQ(QUESTSYTEM_GetRewardCount(kRewards), 3);
    ASSERT_EQ(QUESTSYSTEM_ChangeQuestState(kRewards, 3), 0);
    EXPECT_EQ(POPUPMSG_fpDraw, QUESTSYSTEM_DrawReward);
    EXPECT_EQ(QUESTSYSTEM_nH, 132);
    EXPECT_EQ(popup.frame.height, 132);
    EXPECT_EQ(QUESTSYSTEM_Reward.nCount, 2);
}

}  // namespace

}  // namespace s_quest_test
