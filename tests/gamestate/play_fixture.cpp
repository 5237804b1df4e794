/*
 * Builds the play world each test runs in. SetUp resets the engine, loads the fixture's tables
 * into a temporary bundle, installs a CPU framebuffer renderer and creates the character, map and
 * event pools. Start then writes map.dat, loads the town and places the hero in play. The helpers
 * allocate heroes, NPCs and monsters from the character pool, while the fixture owns its act nodes
 * in acts and frees them in TearDown. Frame runs one game frame and then advances g_nGlobalFrame,
 * and Calls and Named drain the host trace, so each sees only what was recorded since the last
 * drain.
 */
#include "play_fixture.h"

#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "host/host_paths.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/engine_reset.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_maptrash.h"
#include "world/s_npc.h"
#include "world/s_objview.h"
#include "world/s_party.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

namespace playtest {

using testsupport::GameTables;
using testsupport::LinkValue;
using testsupport::MapRecord;

namespace {

// Every field written below lies inside the size given for its table, for example the monster's
// byte at 23 in 37 and the define row's u16 at 8 in 12; keep new offsets within these sizes or
// raise them.
void AddTables(GameTables& t) {
    t.Size(EXCELDATA_MAPINFOBASE, 10).Size(EXCELDATA_NPCINFOBASE, 9).Size(EXCELDATA_MONDATABASE, 37);
    t.Size(EXCELDATA_ACTDATABASE, 23).Size(EXCELDATA_ANIMATIONDEFINEBASE, 12).Size(EXCELDATA_ACTIVEANIMATIONBASE, 7);
    t.Size(EXCELDATA_BUFFDATABASE, 9).Size(EXCELDATA_TEXTDATABASE, 2);
    // Maps: the no-save map is flagged; every map has no music.
    for (int m = 0; m < kMapRows; ++m) t.At(EXCELDATA_MAPINFOBASE, m).u8(2, m == kNoSave ? 1 : 0).u8(8, 0xFF);
    // NPCs: name text, flags (bit 0 no name message, bit 5 never a partner), display type 2.
    t.At(EXCELDATA_NPCINFOBASE, kVillager).u16(0, 3001).u8(3, 2);
    t.At(EXCELDATA_NPCINFOBASE, kQuietVillager).u16(0, 3002).u8(2, 1).u8(3, 2);
    t.At(EXCELDATA_NPCINFOBASE, kAloofVillager).u16(0, 3003).u8(2, 0x20).u8(3, 2);
    t.At(EXCELDATA_NPCINFOBASE, kShopkeeper).u16(0, 3004).u8(3, 2);
    t.At(EXCELDATA_NPCINFOBASE, kSage).u16(0, 3005).u8(3, 2);
    t.Text(3001, "Elder").Text(3002, "Miller").Text(3003, "Hermit").Text(3004, "Trader").Text(3005, "Sage");
    // Services: function 1 a shop, 0 the inn; the shopkeeper has the shop, the sage both.
    t.Size(EXCELDATA_NPCFUNCBASE, 3).Size(EXCELDATA_NPCFUNCLINKBASE, 3);
    t.At(EXCELDATA_NPCFUNCBASE, 0).u16(0, 3006);
    t.At(EXCELDATA_NPCFUNCBASE, 1).u16(0, 3007);
    t.Text(3006, "Rest").Text(3007, "Shop");
    // Each link row pairs an NPC row (u16 at 0) with a service number (u8 at 2); the sage's two
    // rows are what make it offer a list rather than open one service at once.
    t.At(EXCELDATA_NPCFUNCLINKBASE, 0).u16(0, kShopkeeper).u8(2, 1);
    t.At(EXCELDATA_NPCFUNCLINKBASE, 1).u16(0, kSage).u8(2, 0);
    t.At(EXCELDATA_NPCFUNCLINKBASE, 2).u16(0, kSage).u8(2, 1);
    // A monster of rank 2 (display type 2).
    t.At(EXCELDATA_MONDATABASE, 1).u16(0, 3010).u8(3, 2).u8(23, 2);
    t.Text(3010, "Wolf");
    // Acts: 30 is a skill.
    t.At(EXCELDATA_ACTDATABASE, kSkill).u8(10, 1);
    // Define rows: +8 the hit row.
    t.At(EXCELDATA_ANIMATIONDEFINEBASE, kDefineHit).u16(8, 0);
    t.At(EXCELDATA_ANIMATIONDEFINEBASE, kDefineNoHit).u16(8, 0xFFFF);
    t.At(EXCELDATA_ANIMATIONDEFINEBASE, kDefineHitB).u16(8, 1);
    t.At(EXCELDATA_ANIMATIONDEFINEBASE, kDefineBadRow).u16(8, 9);
    // Hit rows: hit frame, effect 1 and its frame, effect 2 and its frame.
    t.At(EXCELDATA_ACTIVEANIMATIONBASE, 0).u8(0, kHitFrameA).u16(1, 1401).u8(3, 2).u16(4, 0xFFFF).u8(6, 0);
    t.At(EXCELDATA_ACTIVEANIMATIONBASE, 1).u8(0, kHitFrameB).u16(1, 1401).u8(3, 1).u16(4, 1404).u8(6, 4);
    // Buffs: flags (bit 1 periodic), period in units of 15 frames.
    t.At(EXCELDATA_BUFFDATABASE, kPlainBuff).u8(0, 0);
    // Period 2 in units of 15 frames gives the 30-frame period the header names.
    t.At(EXCELDATA_BUFFDATABASE, kPeriodicBuff).u8(0, 2).u8(1, 2);
    // Periodic flag with a zero period, an edge case for the buff tests.
    t.At(EXCELDATA_BUFFDATABASE, kPeriodZeroBuff).u8(0, 2).u8(1, 0);
    // A talk event with the villager (done until a test clears it): one talk condition, one command that does nothing.
    t.Size(EXCELDATA_EVTINFOBASE, 8).Size(EXCELDATA_EVTCONDBASE, 6).Size(EXCELDATA_EVENTDATABASE, 10);
    t.At(EXCELDATA_EVTINFOBASE, kTalkEvent).u16(0, 0).u8(2, 1).u16(3, 0).u16(5, 1);
    t.At(EXCELDATA_EVTCONDBASE, 0).u8(0, 3).u8(1, 2).u32(2, kVillager);
    t.At(EXCELDATA_EVENTDATABASE, 0).u8(0, 28);
    // The save notice.
    t.At(EXCELDATA_TEXTDATABASE, 31).u16(0, 31);
    t.Text(31, "Saving is not possible beyond this point.");
}

}  // namespace

void PlayTest::SetUp() {
    testsupport::ResetEngine();
    MEM_Reset();
    MEM_Create();
    // Writes a placeholder file so the bundle directory exists before paths_init is given it and
    // the tables are loaded into it.
    tmp.write("bundle/.keep", "");
    ASSERT_TRUE(host::paths_init(tmp.path() + "/home", tmp.path() + "/bundle"));
    GameTables tables;
    AddTables(tables);
    // Runs after AddTables, so a subclass can add rows or overwrite the fixture's own before the
    // load.
    MoreTables(tables);
    ASSERT_TRUE(tables.Load(tmp.path() + "/bundle"));
    RZ_grpResetTable();
    ASSERT_EQ(InitializeRendererFunctions(6), 1);
    ASSERT_EQ(RZ_cpufbInstall(480, 320), 1);
    ASSERT_EQ(GRP_Initialize(), 1);
    ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
    ASSERT_NE(EVTSYSTEM_CreateVariable(), nullptr);
    EVTSYSTEM_SetEventState(kTalkEvent, 1);  // the talk event waits until a test arms it
    // Nulling the pool first means the assertion below proves that CHARSYSTEM_Create made a pool,
    // rather than a leftover one from an earlier test.
    CHARSYSTEM_pPool = nullptr;
    CHARSYSTEM_Create();
    ASSERT_NE(CHARSYSTEM_pPool, nullptr);
    CHARSTATEPOOL_Create();
    MAPSYSTEM_Create();
    OBJVIEWPOOL_Create();
    MAPTRASHSYSTEM_Create();
    GOBJSYSTEM_Create();
    GENSYSTEM_Initialize();
    GENSYSTEM_nCheckTime = 0;
    PARTY_Initialize();
    PLAYER_Initialize();
    GAMESTATE_Reset();
    GAMEPLAY_Reset();
    // Clears the remembered previous link so no link from an earlier test's map change carries
    // over.
    MAPPREVLINK_Info = MAPPREVLINK{};
    g_nGlobalCoolTimeCount = 0;
    // Play in PlayShopTest and other frame counts compare against this, so each test starts from
    // frame 0.
    g_nGlobalFrame = 0;
    // Drains what setup recorded, so the first Calls or Named of a test sees only the test's own
    // calls.
    host::trace_take();
}

void PlayTest::TearDown() {
    GAMESTATE_Reset();
    GAMEPLAY_Reset();
    PLAYKEY_bPressed = 0;
    MAP_DestroyFromHeap();
    PARTY_Initialize();
    PLAYER_Initialize();
    CHARSYSTEM_pPool = nullptr;
    CHARSTATEPOOL_Reset();
    // The acts were made with new in Act and are owned here; a test must not delete them itself.
    for (ACT* act : acts) delete act;
    acts.clear();
    hero = nullptr;
    host::paths_reset();
    testsupport::ResetEngine();
    MEM_Reset();
}

MapRecord PlayTest::TownRecord() {
    MapRecord town(60, 40);
    for (int y = 0; y < 40; ++y) town.Cell(kBlockedColumn, y, 28, 8);
    town.Cell(kPillarX, kPillarY, 28, 8);
    town.Link(kRightLinkX, kLinkY, 2, 3, LinkValue(kField, 0, 3));
    town.Link(kAnyLinkX, kLinkY, 1, 1, LinkValue(kNoSave, 2, 4));
    return town;
}

void PlayTest::Start() {
    // Holds one record per map id up to kMapRows (213); ids not filled below stay empty.
    std::vector<testsupport::Bytes> records(kMapRows);
    records[kTown] = TownRecord().Build();
    records[kField] = MapRecord(30, 20).Build();
    records[kNoSave] = MapRecord(30, 20).Build();
    records[kWayBack] = MapRecord(30, 20).Link(4, 4, 9, 9, LinkValue(kField, 0, 4)).Build();
    records[kMine] = MapRecord(30, 20).Link(4, 4, 2, 2, LinkValue(kMineLevel, 0, 4)).Build();
    records[kMineLevel] = MapRecord(30, 20).Build();
    const testsupport::Bytes file = testsupport::MapFile(testsupport::MapDirectory(records));
    tmp.write("bundle/map.dat", std::string(file.begin(), file.end()));
    MAP_Load(kTown);
    ASSERT_EQ(MAP_nID, kTown);
    // The hero is made only on the first Start, so a test that calls Start again keeps the same
    // character and its state.
    if (hero == nullptr) hero = Hero(0, 0);
    // Cell times 16 plus 8 is the cell's centre pixel: (20, 15) becomes (328, 248).
    hero->x = static_cast<int16_t>(kStartX * 16 + 8);
    hero->y = static_cast<int16_t>(kStartY * 16 + 8);
    hero->nDir = 0;
    hero->bAlignGrid = 0;
    // Starts on the head of the act list, the stand act made in Hero.
    hero->pAction = hero->pActList;
    MAP_SetFocus(hero->x, hero->y);
    GAMESTATE_SetState(2);
    host::trace_take();
}

ACT* PlayTest::Act(int id, int define, int frames) {
    // frames is narrowed to int8_t, so counts above 127 do not survive the cast.
    ACT* act = new ACT{static_cast<uint16_t>(id), 1, static_cast<int16_t>(define), static_cast<int8_t>(frames), 1, 0,
                       nullptr};
    acts.push_back(act);
    return act;
}

CHARACTER* PlayTest::Hero(int x, int y) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    ch->nKind = CHAR_KIND_HERO;
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    ch->nLife = 100;
    // Stand (id 0) heads the list and walk (id 1) follows it, both without a hit row and with 8
    // frames.
    ch->pActList = Act(0, kDefineNoHit, 8);
    ch->pActList->pNext = Act(1, kDefineNoHit, 8);
    CHAR_SetAttribute(ch, CHAR_ATTR_MOVE_SPEED, kHeroSpeed);
    CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, 100);
    PLAYER_SetMainPlayer(ch);
    PLAYER_SetActivePlayer(ch);
    // It arrives as a map change places it: the camera on it, no pan running.
    MAP_bFocusMove = 0;
    MAP_SetFocus(ch->x, ch->y);
    ch->pAction = ch->pActList;
    return ch;
}

CHARACTER* PlayTest::Npc(int id, int x, int y) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    ch->nKind = CHAR_KIND_NPC;
    ch->nDataID = static_cast<uint16_t>(id);
    ch->nSide = CHAR_SIDE_NEUTRAL;
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    ch->nLife = 10;
    return ch;
}

CHARACTER* PlayTest::Monster(int x, int y) {
    CHARACTER* ch = CHARSYSTEM_Allocate();
    ch->nKind = CHAR_KIND_MONSTER;
    // Data row 1 is the rank-2 monster named Wolf in AddTables; it starts at 10 of its 40 maximum
    // life.
    ch->nDataID = 1;
    ch->nSide = CHAR_SIDE_HOSTILE;
    ch->x = static_cast<int16_t>(x);
    ch->y = static_cast<int16_t>(y);
    ch->nLife = 10;
    CHAR_SetAttribute(ch, CHAR_ATTR_MAX_LIFE, 40);
    return ch;
}

void PlayTest::Frame() {
    STATE_ProcessGame();
    // Counted after the frame runs, so g_nGlobalFrame is the number of finished frames.
    ++g_nGlobalFrame;
}

void PlayTest::FinishMapChange() {
    // Runs no frame at all if the state is not a map change when called.
    for (int i = 0; i < 12 && GAMESTATE_nState == GAMESTATE_MAP_CHANGE; ++i) Frame();
}

void PlayTest::Press(int32_t code) {
    KEY_bPressed = 1;
    // Clearing the release flag keeps a new press from being taken as a release of the previous
    // key.
    KEY_bReleased = 0;
    KEY_nCode = code;
}

void PlayTest::Release(int32_t code) {
    KEY_nCode = code;
    // Leaves KEY_bPressed as it was; a release alone does not clear a pending press.
    KEY_bReleased = 1;
}

int32_t PlayTest::Key(int role) { return KEYSET_nData[role]; }

std::vector<std::string> PlayTest::Calls() {
    std::vector<std::string> names;
    // trace_take empties the trace, so a later Calls or Named sees only newer calls.
    for (const host::TraceEntry& e : host::trace_take()) names.push_back(e.name);
    return names;
}

std::vector<host::TraceEntry> PlayTest::Named(const std::string& name) {
    std::vector<host::TraceEntry> out;
    // Entries of other names are drained and discarded along with the matching ones.
    for (const host::TraceEntry& e : host::trace_take()) {
        if (e.name == name) out.push_back(e);
    }
    return out;
}

}  // namespace playtest
