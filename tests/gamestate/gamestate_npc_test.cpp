// The NPC talk and NPC quest sub-states in the play fixture's town, with NPCs, services, quests
// and portal maps of the test's own tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_npc.h"
#include "gamestate/state_game.h"
#include "host/host_strings.h"
#include "ui/s_ui_control.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "platform/RZ_graphic.h"
#include "play_fixture.h"
#include "support/map_writer.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_npc.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace gamestate_npc_test {

namespace {

using namespace playtest;
using testsupport::GameTables;
using Names = std::vector<std::string>;

// NPCs: a keeper whose first service a test chooses (link row 0) beside a second one, one with
// seven services, the elder with two chained quests, a hermit with a description alone.
enum { kKeeper = 10, kSeven = 11, kElder = 12, kHermit = 13 };
enum { kFirstHunt = 0, kSecondHunt = 1, kTicketQuest = 304, kQuestRows = 312 };
enum { kPortalMap = 7, kBossTicket = 986, kDungeonKey = 1064 };
enum { kUp = 2, kDown = 3, kSelect = 4, kBack = 18 };

class NpcTalk : public PlayTest {
protected:
    void MoreTables(GameTables& t) override {
        for (int n : {int{kKeeper}, int{kSeven}, int{kElder}, int{kHermit}, 522, 523, 524}) t.At(EXCELDATA_NPCINFOBASE, n).u16(0, 3050).u8(3, 2);
        t.Text(3050, "Townsman");
        for (int f = 0; f <= 60; ++f) {
            t.At(EXCELDATA_NPCFUNCBASE, f).u16(0, 3100 + f);
            t.Text(3100 + f, "Service " + std::to_string(f));
        }
        int r = 0;
        t.At(EXCELDATA_NPCFUNCLINKBASE, r++).u16(0, kKeeper).u8(2, 60);  // rewritten by the tests
        t.At(EXCELDATA_NPCFUNCLINKBASE, r++).u16(0, kKeeper).u8(2, 59);
        for (int f = 4; f <= 10; ++f) t.At(EXCELDATA_NPCFUNCLINKBASE, r++).u16(0, kSeven).u8(2, f);
        t.Size(EXCELDATA_NPCDESCBASE, 4).At(EXCELDATA_NPCDESCBASE, 0).u16(0, kHermit).u16(2, 3060);
        t.Text(3060, "An old man who keeps to himself.");
        // Quests: +2 title, +4 giver, +6 reporter, +12 type 4, +13 bit 1 chained, +16 offer, +18 report,
        // +20/+22 prerequisites. The second hunt follows the first once it is met.
        t.Size(EXCELDATA_QUESTINFOBASE, 32).Size(EXCELDATA_QUESTLINKBASE, 5);
        t.At(EXCELDATA_QUESTINFOBASE, kFirstHunt).u16(2, 3070).u16(4, kElder).u16(6, kElder).u8(12, 4).u8(13, 2)
            .u16(16, 3071).u16(18, 3072);
        t.At(EXCELDATA_QUESTINFOBASE, kSecondHunt).u16(2, 3073).u16(4, kElder).u16(6, kElder).u8(12, 4)
            .u16(16, 3074).u16(18, 0).u16(20, 0).u8(22, 1);
        t.At(EXCELDATA_QUESTLINKBASE, 0).u16(0, kSecondHunt).u16(2, kFirstHunt).u8(4, 2);
        t.At(EXCELDATA_QUESTINFOBASE, kTicketQuest).u16(4, 0xFFFF).u16(6, 0xFFFF).u8(12, 5);
        t.At(EXCELDATA_QUESTINFOBASE, kQuestRows - 1).u16(4, 0xFFFF).u16(6, 0xFFFF).u8(12, 6);
        t.Text(3070, "Wolves").Text(3071, "Drive off the wolves.").Text(3072, "You drove them off!");
        t.Text(3073, "Their leader").Text(3074, "Now find their leader.");
        t.Size(EXCELDATA_SYMBOLBASE, 2).At(EXCELDATA_SYMBOLBASE, 9).u16(0, 1009);
        t.Text(1009, "...");
        // Message boxes: the inn's and healer's answers, the guild's, the altar's, the portal texts.
        for (int row : {20, 23, 24, 28, 29, 65, 66, 67, 222, 228, 234, 235, 237, 238, 239}) {
            t.At(EXCELDATA_TEXTDATABASE, row).u16(0, row);
            t.Text(row, "Message " + std::to_string(row));
        }
        // Portal maps: 214 the portal dungeon (no saving), 215 the boss and treasure map.
        for (int m = kMapRows; m <= 216; ++m) t.At(EXCELDATA_MAPINFOBASE, m).u8(2, m == 214 ? 1 : 0).u8(8, 0xFF);
        t.Size(EXCELDATA_ITEMDATABASE, 30);
        for (int id : {kBossTicket, kDungeonKey}) t.At(EXCELDATA_ITEMDATABASE, id).u8(2, 2);
    }

    void SetUp() override {
        PlayTest::SetUp();
        QUESTSYSTEM_Create();
        ASSERT_NE(QUESTSYSTEM_pState, nullptr);
        ITEMSYSTEM_Create();
        INVEN_Initialize();
        NPCBOX_Initialize();
        Start();
        // The town's map file again, with the portal keeper's map and the portal maps.
        std::vector<testsupport::Bytes> records(217);
        records[kTown] = TownRecord().Build();
        for (int m : {int{kPortalMap}, 214, 215}) records[m] = testsupport::MapRecord(40, 40).Build();
        const testsupport::Bytes file = testsupport::MapFile(testsupport::MapDirectory(records));
        tmp.write("bundle/map.dat", std::string(file.begin(), file.end()));
        MAP_DestroyFromHeap();
    }
    void TearDown() override {
        POPUPMSG_Free();
        NPCBOX_Destroy();  // a talk box a test left open goes with its text
        GAMESTATE_Reset();
        NPCTASKLIST_Destroy();
        INVEN_Initialize();
        QUESTSYSTEM_nCount = 0;
        QUESTSYSTEM_pState = nullptr;
        PlayTest::TearDown();
    }

    // Talks to an NPC standing below the hero.
    CHARACTER* Talk(int npc) {
        CHARACTER* ch = Npc(npc, hero->x, hero->y + 16);
        PLAYER_pNearNPC = ch;
        GAMESTATE_SetState(GAMESTATE_NPC);
        return ch;
    }
    // The keeper offering the service first on its list.
    CHARACTER* TalkToKeeperOf(int function) {
        testsupport::PokeU8(EXCELDATA_NPCFUNCLINKBASE, 0, 2, function);
        return Talk(kKeeper);
    }
    static void Key14(int k) { GAMESTATE_PressKeyNPC(Key(k)); }
    static void Key15(int k) { GAMESTATE_PressKeyNPCQuest(Key(k)); }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
    static std::string DialogText() {
        const TEXTCTRL2* c = TEXTCTRLSYSTEM2_Get(NPCBOX_nTextCtrlSlot);
        return c != nullptr && c->pText != nullptr ? c->pText : "";
    }
    static void AnswerYes() {
        POPUPMSG_Callback ok = POPUPMSG_fpOK;
        const uint64_t param = POPUPMSG_nParam;
        POPUPMSG_Free();
        ASSERT_NE(ok, nullptr);
        ok(param);
    }
    static void SetQuest(int q, int state) {
        QUESTSYSTEM_pState[q] = static_cast<uint8_t>(state);
        if (state == 1 || state == 2) QUESTSYSTEM_pPool[QUESTSYSTEM_nCount++] = QUEST{static_cast<uint16_t>(q), 0, {}};
    }
    void OnPortalMap() {
        MAP_Load(kPortalMap);
        ASSERT_EQ(MAP_nID, kPortalMap);
        hero->x = 5 * 16 + 8;
        hero->y = 5 * 16 + 8;
    }
    // The change a service started (map, tile x, tile y, facing); the fade is cut short back to
    // play, since the change itself is the map-change state's matter. Empty when none started.
    static std::vector<long> MapChange() {
        if (GAMESTATE_nState != GAMESTATE_MAP_CHANGE) return {};
        const MAPCHANGEINFO c = MAPCHANGE_Info;
        GAMESTATE_SetState(GAMESTATE_PLAY);
        return {c.nMap, c.nTileX, c.nTileY, c.nFacing};
    }
};

TEST_F(NpcTalk, KeysMoveTheFocusWithWrapAtBothEndsAndBackLeaves) {
    Talk(kSeven);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
    ASSERT_EQ(NPCTASKLIST_nCount, 7);
    struct Case {
        int from, key, to;
    } cases[] = {
        {0, kUp, 6}, {6, kDown, 0}, {0, kDown, 1}, {3, kUp, 2}, {2, 7, 2},  // another key does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        NPCTASKLIST_nIndex = static_cast<uint8_t>(c.from);
        Key14(c.key);
        EXPECT_EQ(NPCTASKLIST_nIndex, c.to);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
    }
    // A service this talk has nothing for is chosen, and the list stays.
    NPCTASKLIST_nIndex = 2;
    Key14(kSelect);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
    EXPECT_EQ(NPCTASKLIST_nSelectedType, NPCTASK_FUNCTION);
    EXPECT_EQ(NPCTASKLIST_nSelectedID, 6);
    Key14(kBack);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(NPCTASKLIST_pData, nullptr);  // the list went with the state
    EXPECT_EQ(NPCPopup.nFlags & 1, 0u);
}

TEST_F(NpcTalk, ADescriptionWithoutTasksStaysOpenAndUpAndDownDoNothing) {
    Talk(kHermit);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
    EXPECT_EQ(NPCTASKLIST_nCount, 0);
    EXPECT_TRUE(questTextControl.bActive);
    for (int k : {kUp, kDown}) {
        Key14(k);
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
        EXPECT_EQ(NPCTASKLIST_nIndex, 0);
    }
    GAMESTATE_DrawNPC();
    Key14(kSelect);  // nothing to choose: the talk ends
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(NpcTalk, AnNpcOfferingNothingLeavesTheStateAtOnce) {
    Talk(kVillager);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(NPCTASKLIST_pData, nullptr);
}

TEST_F(NpcTalk, EachServiceRunsAsItsFunctionSays) {
    struct Case {
        int function;
        int state;         // the sub-state after choosing it
        const char* call;  // a call it makes ("" none)
        const char* box;   // the message box it opens ("" none)
    } cases[] = {
        {0, 2, "", "Message 20"},   // the inn's offer stands over play
        {36, 2, "", "Message 23"},  // the healer finds nobody to revive
        {1, 16, "", ""},
        {2, 16, "", ""},
        {3, 16, "", ""},
        {42, 16, "", ""},
        {32, 31, "", ""},  // the crafter opens the crafting screen
        {33, 2, "", ""},  // the spring and the chest: what they give is the item-use tests' matter
        {34, 2, "", ""},
        {37, 14, "", "Message 24"},  // no seals: the guild refuses over the talk, which goes on
        {40, 40, "", ""},             // the NPC's information sheet
        {38, 2, "", "Message 28"},    // the questions on the waiting newbie stand over play
        {39, 2, "", "Message 29"},
        {41, 2, "", ""},  // the forge: the smith's own tests say what it makes
        {43, 2, "", "Message 65"},  // the altar without its summon item
        {44, 2, "", "Message 66"},
        {45, 2, "", "Message 67"},
        {47, 2, "", ""},  // the portal keeper: no other portal in these tables, back to play
        {49, 2, "", "Message 237"},
        {51, 2, "", "Message 239"},
        {56, 2, "", "Message 235"},
        {58, 14, "", ""},  // no such service here: the list stays
    };
    LISTBOXPOOL_Create();  // the crafting screen takes its list boxes from the pool
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        GAMESTATE_SetState(GAMESTATE_PLAY);
        POPUPMSG_Free();
        TalkToKeeperOf(c.function);
        ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
        NPCTASKLIST_nIndex = 0;
        Calls();
        Key14(kSelect);
        const Names calls = Calls();
        // (The guild's refusal opens the talk again, which starts with no choice.)
        if (c.function != 37) {
            EXPECT_EQ(NPCTASKLIST_nSelectedType, NPCTASK_FUNCTION);
            EXPECT_EQ(NPCTASKLIST_nSelectedID, c.function);
        }
        EXPECT_EQ(GAMESTATE_nState, c.state);
        if (*c.call != '\0') {
            EXPECT_NE(std::find(calls.begin(), calls.end(), c.call), calls.end());
        }
        EXPECT_EQ(BoxText(), c.box);
    }
    GAMESTATE_SetState(GAMESTATE_PLAY);
    LISTBOXPOOL_Reset();
}

TEST_F(NpcTalk, SevenRowsAreDrawnAndTheFirstFiveGetTouchRectangles) {
    Talk(kSeven);
    for (PopupLayoutButton& b : NPCPopup.button) b.rect = PopupRect{};
    GAMESTATE_DrawNPC();
    const int rowHeight = GRPX_GetFontHeight(1);  // one line: (font height + 1) - 1
    for (int row = 0; row < NPCBOX_TASK_COUNT; ++row) {
        SCOPED_TRACE(row);
        const PopupRect& r = NPCPopup.button[NPCBOX_BUTTON_TASK + row].rect;
        EXPECT_EQ(r.x1, 142 + 12 - 2);
        EXPECT_EQ(r.y1, 107 + 20 * row - 5);
        EXPECT_EQ(r.width, 189 + 11);
        EXPECT_EQ(r.height, rowHeight + 10);
    }
    // A touch on the fifth row focuses it and a release there chooses it.
    const PopupRect& fifth = NPCPopup.button[NPCBOX_BUTTON_TASK + 4].rect;
    IsInAtNPCPopupButton(23, fifth.x1 + 20, fifth.y1 + 6);
    EXPECT_EQ(NPCTASKLIST_nIndex, 4);
}

TEST_F(NpcTalk, AQuestIsOfferedBegunReportedAndTheChainedOneOfferedAtOnce) {
    Talk(kElder);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC);
    ASSERT_EQ(NPCTASKLIST_nCount, 1);
    Key14(kSelect);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    EXPECT_EQ(QUESTSYSTEM_nActiveQuest, kFirstHunt);
    EXPECT_EQ(DialogText(), "Drive off the wolves.");
    Key15(kSelect);
    EXPECT_EQ(QUESTSYSTEM_pState[kFirstHunt], 1);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    POPUPMSG_Free();

    // The wolves are driven off: the elder takes the report.
    QUESTSYSTEM_pState[kFirstHunt] = 2;
    Talk(kElder);
    Key14(kSelect);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    EXPECT_EQ(DialogText(), "You drove them off!");
    Key15(kSelect);
    EXPECT_EQ(QUESTSYSTEM_pState[kFirstHunt], 3);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    EXPECT_EQ(QUESTSYSTEM_nActiveQuest, kSecondHunt);
    // The reward box stays up; closing it opens the next offer.
    EXPECT_TRUE((POPUPMSG_bOn & 1) && POPUPMSG_fpDraw == QUESTSYSTEM_DrawReward);
    EXPECT_EQ(POPUPMSG_nParam, static_cast<uint64_t>(kFirstHunt));
    AnswerYes();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(DialogText(), "Now find their leader.");
}

// While the reward box is up the dialog is not drawn, and the frame starts on the field the dialog
// was opened on: the box does not stand over what the last frame left.
TEST_F(NpcTalk, TheRewardBoxStandsOverTheSavedFieldAlone) {
    SetQuest(kFirstHunt, 2);
    Talk(kElder);
    Key14(kSelect);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    Key15(kSelect);
    ASSERT_TRUE((POPUPMSG_bOn & 1) && POPUPMSG_fpDraw == QUESTSYSTEM_DrawReward);
    ASSERT_TRUE(isSaveLcdOn);
    auto px = [](int x, int y) {
        return static_cast<const uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer))[y * 480 + x];
    };
    GRP_Clear(0, 0, 255);
    GRP_SaveLCD();  // the field as the dialog found it
    const uint16_t field = px(5, 5);
    GRP_Clear(255, 0, 0);  // what the last frame left
    ASSERT_NE(px(5, 5), field);
    GAMESTATE_DrawNPCQuest();
    EXPECT_EQ(px(5, 5), field);
    EXPECT_EQ(px(240, 160), field);
}

// The first hunt chained and without a reward box.
class NpcTalkNoRewardBox : public NpcTalk {
protected:
    void MoreTables(GameTables& t) override {
        NpcTalk::MoreTables(t);
        t.At(EXCELDATA_QUESTINFOBASE, kFirstHunt).u8(13, 2 | 0x10);
    }
};

TEST_F(NpcTalkNoRewardBox, TheChainedQuestIsOfferedAtOnce) {
    SetQuest(kFirstHunt, 2);
    Talk(kElder);
    Key14(kSelect);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    Key15(kSelect);
    EXPECT_EQ(QUESTSYSTEM_pState[kFirstHunt], 3);
    EXPECT_EQ(BoxText(), "");
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    EXPECT_EQ(QUESTSYSTEM_nActiveQuest, kSecondHunt);
    EXPECT_EQ(DialogText(), "Now find their leader.");
}

TEST_F(NpcTalk, TheQuestDialogShowsTheEmptyTextSymbolAndBackLeaves) {
    SetQuest(kSecondHunt, 2);  // its report text is empty
    PLAYER_pNearNPC = Npc(kElder, hero->x, hero->y + 16);
    QUESTSYSTEM_nActiveQuest = kSecondHunt;
    GAMESTATE_SetState(GAMESTATE_NPC_QUEST);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    EXPECT_EQ(DialogText(), "...");
    Key15(kBack);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(QUESTSYSTEM_pState[kSecondHunt], 2);
    // A rewarded quest has no dialog.
    QUESTSYSTEM_pState[kSecondHunt] = 3;
    GAMESTATE_SetState(GAMESTATE_NPC_QUEST);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// The review quest's offer is the localised "Review" table's entry in place of the row's text.
class NpcTalkReview : public NpcTalk {
protected:
    void MoreTables(GameTables& t) override {
        NpcTalk::MoreTables(t);
        t.At(EXCELDATA_QUESTINFOBASE, QUESTSYSTEM_REVIEW_QUEST).u16(4, kElder).u16(6, kElder).u16(16, 3071);
    }
};

TEST_F(NpcTalkReview, TheOfferComesFromTheReviewTable) {
    std::string entries;
    for (int i = 0; i < 6; ++i) entries += "<string>Tell the world</string>";
    tmp.write("bundle/Review.plist", "<plist><dict><key>ReviewQuest</key><array>" + entries + "</array></dict></plist>");
    host::bundle_strings_reset();
    SetQuest(QUESTSYSTEM_REVIEW_QUEST, 1);
    PLAYER_pNearNPC = Npc(kElder, hero->x, hero->y + 16);
    QUESTSYSTEM_nActiveQuest = QUESTSYSTEM_REVIEW_QUEST;
    GAMESTATE_SetState(GAMESTATE_NPC_QUEST);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_NPC_QUEST);
    EXPECT_EQ(DialogText(), "Tell the world");
    host::bundle_strings_reset();
}

TEST_F(NpcTalk, TheBossPortalWantsItsTicket) {
    OnPortalMap();
    // Without the ticket: the explanation, and its OK takes the portal away.
    CHARACTER* portal = CHARSYSTEM_Produce(CHAR_KIND_NPC, 523);
    ASSERT_NE(portal, nullptr);
    TalkToKeeperOf(53);
    Key14(kSelect);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(BoxText(), "Message 222");
    AnswerYes();
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, 523), nullptr);
    EXPECT_TRUE(MapChange().empty());

    // With one: it is given up and the party goes to the boss map.
    ITEM* ticket = ITEMSYSTEM_CreateItem(kBossTicket);
    ASSERT_NE(ticket, nullptr);
    INVEN_pItem[0][0] = ticket;
    TalkToKeeperOf(53);
    Key14(kSelect);
    EXPECT_EQ(MapChange(), (std::vector<long>{215, 0, 0, 0}));
    EXPECT_EQ(gPortalType, 101);
    EXPECT_EQ(INVEN_FindItem(kBossTicket), nullptr);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(NpcTalk, ThePortalDungeonShowsTheSaveNoticeFirst) {
    OnPortalMap();
    TalkToKeeperOf(52);
    Key14(kSelect);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(BoxText(), "Saving is not possible beyond this point.");
    EXPECT_TRUE(MapChange().empty());
    AnswerYes();
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(214), 1);
    TalkToKeeperOf(52);
    Key14(kSelect);
    EXPECT_EQ(MapChange(), (std::vector<long>{214, 10, 36, 0}));
    EXPECT_EQ(gPortalType, 100);
}

TEST_F(NpcTalk, APortalWarningPlacesThePortalAndTheWayBack) {
    OnPortalMap();
    CHARACTER* keeper = TalkToKeeperOf(50);
    const int tx = keeper->x >> 4, ty = keeper->y >> 4;
    Key14(kSelect);
    EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_NOTICE);
    AnswerYes();
    const CHARACTER* portal = CHARSYSTEM_Find(CHAR_KIND_NPC, 523);
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->x, (tx + 3) * 16);
    EXPECT_EQ(portal->y, (ty + 3) * 16);
    EXPECT_EQ(gPrevDungeonMapX, tx + 2);
    EXPECT_EQ(gPrevDungeonMapY, ty + 3);
    EXPECT_EQ(gPortalPrevMapID, kPortalMap);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

TEST_F(NpcTalk, LeavingThePortalDungeonWithAndWithoutATicketQuest) {
    gPortalPrevMapID = kPortalMap;
    gPrevDungeonMapX = 6;
    gPrevDungeonMapY = 7;
    // Without a ticket quest the party goes straight back.
    TalkToKeeperOf(55);
    Key14(kSelect);
    EXPECT_EQ(MapChange(), (std::vector<long>{kPortalMap, 6, 7, 1}));
    EXPECT_EQ(gPortalType, 0);

    // With one, a question first; yes drops the quest and every dungeon key.
    MAP_Load(kTown);
    SetQuest(kTicketQuest, 1);
    INVEN_pItem[0][0] = ITEMSYSTEM_CreateItem(kDungeonKey);
    INVEN_pItem[1][3] = ITEMSYSTEM_CreateItem(kDungeonKey);
    TalkToKeeperOf(55);
    Key14(kSelect);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(BoxText(), "Message 234");
    EXPECT_TRUE(MapChange().empty());
    AnswerYes();
    EXPECT_EQ(INVEN_GetItemCount(kDungeonKey), 0);
    EXPECT_EQ(QUESTSYSTEM_pState[kTicketQuest], 0);
    EXPECT_EQ(GAMESTATE_CheckHaveTicketQuestNpc(), -1);
    EXPECT_EQ(MapChange(), (std::vector<long>{kPortalMap, 6, 7, 0}));
}

TEST_F(NpcTalk, PortalTablesAnswerOnlyOnTheirMaps) {
    struct Case {
        int map, boss, bossTicket, treasureTicket, bossText, treasureText;
    } cases[] = {
        {kPortalMap, 215, 986, 992, 222, 228},
        {kTown, -1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        MAP_nID = c.map;
        EXPECT_EQ(GAMESTATE_CheckBossInfoNpc(0), c.boss);
        EXPECT_EQ(GAMESTATE_CheckBossInfoNpc(1), c.bossTicket);
        EXPECT_EQ(GAMESTATE_CheckTreasureInfoNpc(1), c.treasureTicket);
        EXPECT_EQ(GAMESTATE_GetEnterPotalTextIDNpc(101), c.bossText);
        EXPECT_EQ(GAMESTATE_GetEnterPotalTextIDNpc(102), c.treasureText);
    }
    MAP_nID = kTown;
}

}  // namespace

}  // namespace gamestate_npc_test
