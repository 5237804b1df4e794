// The event commands run frame by frame as the interpreter runs them: waiting commands and their
// finish forms, skipping, character commands without their character, the quake, the narration's
// fade, the flash, the jump, overlays, texts and music.
#include "map_fixture.h"
#include "party_fixture.h"

#include <cstring>
#include <functional>
#include <vector>

#include "character/s_effect.h"
#include "character/s_path.h"
#include "engine/i_appinfo.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_surface.h"
#include "ui/s_ui_textctrl2.h"
#include "support/sound_fixture.h"
#include "character/s_character_location.h"
#include "gamestate/gamestate_choice.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_event.h"
#include "world/s_mapitem.h"
#include "world/s_mercenary_system.h"
#include "world/s_npc.h"
#include "world/s_quest.h"

namespace s_event_command_test {

namespace {

using partytest::PartyTest;
using namespace partytest;

// NPC 1 (special) is called Mira and has a portrait; event 1 names commands past the table.
enum { kNameText = 610, kJoinedText = 87, kBrokenEvent = 1 };
const char kLine[] = "The gate stays shut tonight.";

struct Cmd {
    uint32_t op, p1, p2, p3;
    const char* text;
};

uint32_t Tile(int x, int y) { return static_cast<uint32_t>(x << 8 | y); }
int Centre(int tile) { return tile * 16 + 8; }

class EventCommand : public PartyTest {
protected:
    void AddTables(GameTables& t) override {
        PartyTest::AddTables(t);
        t.At(EXCELDATA_NPCINFOBASE, kSpecialNpc).u16(0, kNameText);
        t.Text(kNameText, "Mira");
        t.Size(EXCELDATA_TEXTDATABASE, 2).At(EXCELDATA_TEXTDATABASE, kJoinedText).u16(0, kJoinedText);
        t.Text(kJoinedText, "%s joined the party.");
        t.Size(EXCELDATA_PORTRAITBASE, 4).At(EXCELDATA_PORTRAITBASE, 0).u8(0, CHAR_KIND_NPC).u16(1, kSpecialNpc);
        t.Size(EXCELDATA_EVENTDATABASE, 10).At(EXCELDATA_EVENTDATABASE, 2).u8(0, 14);
        t.Size(EXCELDATA_EVTINFOBASE, 8).At(EXCELDATA_EVTINFOBASE, 0).u16(3, 2).u16(5, 1);
        t.At(EXCELDATA_EVTINFOBASE, kBrokenEvent).u16(3, 2).u16(5, 40);
    }

    void SetUp() override {
        PartyTest::SetUp();
        ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
        GAMESTATE_nState = GAMESTATE_EVENT;  // kind 0 with id 1 or 2: the main or active player
        EVTSYSTEM_nInfo = 0;
        EVTSYSTEM_nFillTrans = 100;
        EVTSYSTEM_nDisplayColor = -1;
        EVTSYSTEM_pText = nullptr;
        EVTSYSTEM_pTeller = nullptr;
        EVTSYSTEM_pObject = nullptr;
        EVTSYSTEM_pFocusChar = nullptr;
        EVTSYSTEM_nEventBGM = -1;
        EVTSYSTEM_FocusInfo = {};
        EVTSYSTEM_nSaveParam[0] = EVTSYSTEM_nSaveParam[1] = 0;
        for (int i = 0; i < EVTSYSTEM_BLOCK_SIZE; ++i) {
            EVTSYSTEM_pDataBuf[i] = nullptr;
            EVTSYSTEM_nDataBufFrame[i] = 0;
        }
        TEXTCTRL2_Initialize(&EVTSYSTEM_TextCtrl);
        EVTSYSTEM_TextCtrl = TEXTCTRL2{};
        host::trace_take();
    }
    void TearDown() override {
        TEXTCTRL2_Initialize(&EVTSYSTEM_TextCtrl);
        EVTSYSTEM_pText = nullptr;
        EVTSYSTEM_nInfo = 0;
        GAMESTATE_nState = 0;
        PartyTest::TearDown();
    }

    // One frame of a command in a block entry as the interpreter runs it: an unfinished command's
    // counter goes up unless it asked for its finish form.
    static int32_t Frame(const Cmd& c, int entry = 0) {
        const int32_t result = EVTSYSTEM_RunCommand(entry, c.op, c.p1, c.p2, c.p3, c.text);
        if (result == EVTCMD_RUNNING && EVTSYSTEM_nDataBufFrame[entry] != -1) ++EVTSYSTEM_nDataBufFrame[entry];
        return result;
    }
    // Frames until the command finishes (each frame handed to look first); -1 when it is still
    // running after limit frames.
    static int RunToEnd(const Cmd& c, int limit = 60, const std::function<void(int)>& look = nullptr) {
        EVTSYSTEM_nDataBufFrame[0] = 0;
        for (int n = 1; n <= limit; ++n) {
            const int32_t result = Frame(c);
            if (look) look(n);
            if (result != EVTCMD_RUNNING) return n;
        }
        return -1;
    }
    // The command's very first run asks for the finish form, as when a skip reaches it.
    static int32_t FinishAtOnce(const Cmd& c) {
        EVTSYSTEM_nDataBufFrame[0] = -1;
        return EVTSYSTEM_RunCommand(0, c.op, c.p1, c.p2, c.p3, c.text);
    }
    // A hero as main and active player, standing on tile (20, 15).
    CHARACTER* Hero() {
        CHARACTER* hero = Make(CHAR_KIND_HERO, 0, 10);
        hero->x = static_cast<int16_t>(Centre(20));
        hero->y = static_cast<int16_t>(Centre(15));
        PARTY_AddMember(0, hero);
        PLAYER_pMainPlayer = hero;
        PLAYER_SetActivePlayer(hero);
        return hero;
    }
    // Mira, the special NPC, standing on tile (18, 14).
    CHARACTER* Mira() {
        CHARACTER* npc = Make(CHAR_KIND_NPC, kSpecialNpc);
        npc->x = static_cast<int16_t>(Centre(18));
        npc->y = static_cast<int16_t>(Centre(14));
        return npc;
    }
    // Makes the path search work on the fixture's open map.
    static void Paths() {
        ASSYSTEM_Create();
        PATHPOOL_Create();
    }
};

// Each waiting command runs until it is done by itself (or holds, the texts), and asked for its
// finish form after its first frame completes at once, leaving what its end would leave.
TEST_F(EventCommand, WaitingCommandsRunAndFinishEarly) {
    Hero();
    CHARACTER* mira = Mira();
    Paths();
    ASSERT_EQ(MAP_nFocusX, 320);
    ASSERT_EQ(MAP_nFocusY, 240);
    struct Case {
        const char* name;
        Cmd cmd;
        std::function<void()> before;
        int frames;                    // frames it runs by itself; -1 holds
        std::function<void()> finished;  // what stands after the early finish
    } cases[] = {
        {"dialogue", {2, CHAR_KIND_NPC, kSpecialNpc, 1, kLine}, nullptr, -1,
         [] {
             EXPECT_EQ(EVTSYSTEM_pText, nullptr);
             EXPECT_EQ(EVTSYSTEM_TextCtrl.pText, nullptr);
         }},
        {"walk", {3, CHAR_KIND_NPC, kSpecialNpc, Tile(21, 14), nullptr}, nullptr, 0,
         [mira] {
             EXPECT_EQ(mira->x, Centre(21));
             EXPECT_EQ(mira->y, Centre(14));
             EXPECT_EQ(mira->pPathList, nullptr);
         }},
        {"pan", {6, 0, 0, Tile(22, 17), nullptr}, nullptr, 0,
         [] {
             EXPECT_EQ(MAP_nFocusX, Centre(22));
             EXPECT_EQ(MAP_nFocusY, Centre(17));
         }},
        {"pan to a character", {8, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}, nullptr, 0,
         [mira] {
             EXPECT_EQ(MAP_nFocusX, mira->x);
             EXPECT_EQ(MAP_nFocusY, mira->y);
         }},
        {"fill clears", {12, 0, 0, 0, nullptr}, [] { EVTSYSTEM_nFillTrans = 0; }, 11,
         [] { EXPECT_EQ(EVTSYSTEM_nFillTrans, 100); }},
        {"fade to a colour", {13, 0, 0, 0x102030, nullptr}, [] { EVTSYSTEM_nFillTrans = 100; }, 11,
         [] {
             EXPECT_EQ(EVTSYSTEM_nFillTrans, 0);
             EXPECT_EQ(EVTSYSTEM_nFillColor, GRP_GetPixelFromRGB(0x10, 0x20, 0x30));
         }},
        {"wait", {14, 0, 0, 5, nullptr}, nullptr, 6, nullptr},
        {"join", {18, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}, nullptr, 2,
         [mira] { EXPECT_EQ(PARTY_IsMember(mira), 1); }},
        {"quake", {36, 0, 0, 0, nullptr}, nullptr, 8,
         [] {
             EXPECT_EQ(MAP_nFocusX, 320);
             EXPECT_EQ(MAP_nFocusY, 240);
         }},
        {"narration", {45, 0, 0, 0, kLine}, nullptr, -1, [] { EXPECT_EQ(EVTSYSTEM_pText, nullptr); }},
        {"flash", {46, 0, 0, 0xFFFFFF, nullptr}, nullptr, 4, [] { EXPECT_EQ(EVTSYSTEM_nFillTrans, 100); }},
        {"walk from the main player", {48, CHAR_KIND_NPC, kSpecialNpc, Tile(22, 16), nullptr}, nullptr, 0,
         [mira] {
             EXPECT_EQ(mira->x, Centre(22));
             EXPECT_EQ(mira->y, Centre(16));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // By itself (walks move only with the characters' own frames, not run here).
        if (c.frames != 0) {
            MAP_SetFocus(320, 240);
            if (c.before) c.before();
            EXPECT_EQ(RunToEnd(c.cmd), c.frames);
        }
        // Ended early: one frame, then the finish form.
        MAP_SetFocus(320, 240);
        mira->x = static_cast<int16_t>(Centre(18));
        mira->y = static_cast<int16_t>(Centre(14));
        if (c.before) c.before();
        EVTSYSTEM_nDataBufFrame[0] = 0;
        EXPECT_EQ(Frame(c.cmd), EVTCMD_RUNNING);
        EVTSYSTEM_nDataBufFrame[0] = -1;
        EXPECT_EQ(Frame(c.cmd), EVTCMD_FINISHED);
        if (c.finished) c.finished();
    }
}

// A skip hands the placing and moving commands their finish form on their first run: they end on
// their targets at once; the characters they place appear at once instead of fading in.
TEST_F(EventCommand, FinishFormsUnderSkip) {
    CHARACTER* hero = Hero();
    CHARACTER* mira = Mira();
    EVTSYSTEM_nInfo = EVTSYSTEM_INFO_SKIP;
    // A walk stands on its tile, facing as it was, without a path.
    EXPECT_EQ(FinishAtOnce({3, CHAR_KIND_NPC, kSpecialNpc, Tile(25, 20), nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(mira->x, Centre(25));
    EXPECT_EQ(mira->y, Centre(20));
    EXPECT_EQ(mira->pPathList, nullptr);
    EXPECT_EQ(mira->nSituation, CHAR_SITUATION_ACTIVE);
    // The walk of the character standing at a pixel finds it there.
    EXPECT_EQ(FinishAtOnce({27, static_cast<uint32_t>(mira->x), static_cast<uint32_t>(mira->y), Tile(26, 21), nullptr}),
              EVTCMD_FINISHED);
    EXPECT_EQ(mira->x, Centre(26));
    EXPECT_EQ(mira->y, Centre(21));
    // Pans end on their point; fills and fades on their ends; a flash leaves no fill.
    EXPECT_EQ(FinishAtOnce({6, 0, 0, Tile(22, 17), nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(MAP_nFocusX, Centre(22));
    EXPECT_EQ(MAP_nFocusY, Centre(17));
    EXPECT_EQ(FinishAtOnce({8, CHAR_KIND_HERO, 1, 0, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(MAP_nFocusX, hero->x);
    EXPECT_EQ(MAP_nFocusY, hero->y);
    EVTSYSTEM_nFillTrans = 40;
    EXPECT_EQ(FinishAtOnce({12, 0, 0, 0, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(EVTSYSTEM_nFillTrans, 100);
    EXPECT_EQ(FinishAtOnce({13, 0, 0, 0, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(EVTSYSTEM_nFillTrans, 0);
    EXPECT_EQ(FinishAtOnce({46, 0, 0, 0xFFFFFF, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(EVTSYSTEM_nFillTrans, 100);
    // A quake that never started leaves the camera where it is (it has no point to return to).
    MAP_SetFocus(300, 200);
    EVTSYSTEM_nSaveParam[0] = 1;
    EVTSYSTEM_nSaveParam[1] = 2;
    EXPECT_EQ(FinishAtOnce({36, 0, 0, 0, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(MAP_nFocusX, 300);
    EXPECT_EQ(MAP_nFocusY, 200);
    // Walking in from the main player ends on its tile too.
    EXPECT_EQ(FinishAtOnce({48, CHAR_KIND_NPC, kSpecialNpc, Tile(19, 16), nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(mira->x, Centre(19));
    EXPECT_EQ(mira->y, Centre(16));
    // Placed characters stand at once; a vanishing one is gone at once.
    EXPECT_EQ(FinishAtOnce({0, CHAR_KIND_NPC, kSpecialNpc, Tile(10, 10), nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(mira->nSituation, CHAR_SITUATION_ACTIVE);
    EXPECT_EQ(mira->x, Centre(10));
    EXPECT_EQ(mira->nDir, 0);
    EVTSYSTEM_nInfo = 0;
    EXPECT_EQ(FinishAtOnce({0, CHAR_KIND_NPC, kSpecialNpc, Tile(11, 10), nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(mira->nSituation, CHAR_SITUATION_REAPPEARING);
    EXPECT_EQ(FinishAtOnce({24, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(mira->nSituation, CHAR_SITUATION_VANISHING);
    EVTSYSTEM_nInfo = EVTSYSTEM_INFO_SKIP;
    EXPECT_EQ(FinishAtOnce({24, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_NPC, kSpecialNpc), nullptr);
}

// Once a walker of command 27 has left the pixel that named it, the command still follows it: a
// skip then sets it on its target rather than losing it.
TEST_F(EventCommand, AWalkerNamedByItsPlaceIsFollowedOnceItMoves) {
    Hero();
    CHARACTER* mira = Mira();
    Paths();
    static const uint8_t row[EVTSYSTEM_ROW_SIZE] = {27};
    EVTSYSTEM_pDataBuf[0] = row;
    const Cmd walk{27, static_cast<uint32_t>(mira->x), static_cast<uint32_t>(mira->y), Tile(24, 14), nullptr};
    EVTSYSTEM_nDataBufFrame[0] = 0;
    ASSERT_EQ(Frame(walk), EVTCMD_RUNNING);
    ASSERT_NE(mira->pPathList, nullptr);
    mira->x = static_cast<int16_t>(mira->x + 8);  // one step along
    EXPECT_EQ(Frame(walk), EVTCMD_RUNNING);
    EVTSYSTEM_nDataBufFrame[0] = -1;
    EXPECT_EQ(Frame(walk), EVTCMD_FINISHED);
    EXPECT_EQ(mira->x, Centre(24));
    EXPECT_EQ(mira->y, Centre(14));
}

// Commands naming a character that cannot be found or made (the pool is full) are done at once
// and change nothing; the waiting ones among them too.
TEST_F(EventCommand, CharacterCommandsWithNoCharacterAreDoneAtOnce) {
    while (CHARSYSTEM_Allocate() != nullptr) {
    }
    const std::vector<uint32_t> ops = {0, 1, 3, 4, 7, 8, 16, 18, 21, 22, 23, 24, 25, 26, 27, 30,
                                       32, 40, 41, 42, 43, 48, 49, 53, 56, 67, 69, 70};
    for (uint32_t op : ops) {
        SCOPED_TRACE(op);
        for (int32_t f : {0, -1}) {
            EVTSYSTEM_nDataBufFrame[0] = f;
            EXPECT_EQ(EVTSYSTEM_RunCommand(0, op, CHAR_KIND_NPC, 5, Tile(3, 3), kLine), EVTCMD_FINISHED);
        }
        EXPECT_EQ(EVTSYSTEM_pFocusChar, nullptr);
        EXPECT_EQ(MAP_nFocusX, 320);
        EXPECT_EQ(MAP_nFocusY, 240);
        EXPECT_EQ(POPUPMSG_bOn, 0);
        EXPECT_EQ(PLAYER_pMainPlayer, nullptr);
    }
}

// Instantaneous commands are done in their first frame; values from the row are kept in range.
TEST_F(EventCommand, InstantCommandsAreDoneInTheirFirstFrame) {
    CHARACTER* hero = Hero();
    CHARACTER* mira = Mira();
    const auto once = [](const Cmd& c) { return RunToEnd(c, 1); };
    // Fill and tint: the transparency and alpha are per cent.
    EXPECT_EQ(once({11, 30, 0, 0x00FF00, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_nFillTrans, 30);
    EXPECT_EQ(EVTSYSTEM_nFillColor, GRP_GetPixelFromRGB(0, 255, 0));
    EXPECT_EQ(once({11, 250, 0, 0, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_nFillTrans, 100);
    EXPECT_EQ(once({59, 0, 180, 0x0000FF, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_nDisplayColor, static_cast<int32_t>(GRP_GetPixelFromRGB(0, 0, 255)));
    EXPECT_EQ(EVTSYSTEM_nDisplayAlpha, 100);
    EXPECT_EQ(once({60, 0, 0, 0, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_nDisplayColor, -1);
    EXPECT_EQ(EVTSYSTEM_nDisplayAlpha, 0);
    // Camera: a jump, the drift, a character to follow.
    EXPECT_EQ(once({5, 0, 0, Tile(21, 16), nullptr}), 1);
    EXPECT_EQ(MAP_nFocusX, Centre(21));
    EXPECT_EQ(MAP_nFocusY, Centre(16));
    EXPECT_EQ(once({73, UTIL_DIR_RIGHT, 0, Tile(19, 13), nullptr}), 1);
    EXPECT_EQ(MAP_nFocusX, Centre(19));
    EXPECT_EQ(EVTSYSTEM_FocusInfo.nDirection, UTIL_DIR_RIGHT);
    EXPECT_EQ(EVTSYSTEM_FocusInfo.bOn, 1);
    EXPECT_EQ(once({74, 0, 0, 0, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_FocusInfo.bOn, 0);
    EXPECT_EQ(once({4, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_pFocusChar, mira);
    EXPECT_EQ(once({7, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}), 1);
    EXPECT_EQ(MAP_nFocusX, mira->x);
    // Turning takes only the four facings.
    EXPECT_EQ(once({1, CHAR_KIND_NPC, kSpecialNpc, UTIL_DIR_UP, nullptr}), 1);
    EXPECT_EQ(mira->nDir, UTIL_DIR_UP);
    EXPECT_EQ(once({1, CHAR_KIND_NPC, kSpecialNpc, 9, nullptr}), 1);
    EXPECT_EQ(mira->nDir, UTIL_DIR_UP);
    // Side, life (the largest amount takes it all), level two below the main player's.
    EXPECT_EQ(once({53, CHAR_KIND_NPC, kSpecialNpc, CHAR_SIDE_HOSTILE, nullptr}), 1);
    EXPECT_EQ(mira->nSide, CHAR_SIDE_HOSTILE);
    EXPECT_EQ(once({56, CHAR_KIND_NPC, kSpecialNpc, 0xFFFFFFFFu, nullptr}), 1);
    EXPECT_EQ(mira->nLife, 0);
    EXPECT_EQ(once({67, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}), 1);
    EXPECT_EQ(mira->nLevel, hero->nLevel - 2);
    EXPECT_EQ(once({33, CHAR_KIND_MONSTER, 7, 0, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_nObjectType, CHAR_KIND_MONSTER);
    EXPECT_EQ(EVTSYSTEM_nObjectID, 7);
    // A transformation puts the new form beside the old one, which dies; nothing points at the
    // old record afterwards.
    CHARACTER* wolf = Make(CHAR_KIND_MONSTER, kMonster, 5, CHAR_SIDE_HOSTILE);
    wolf->x = 200;
    wolf->y = 120;
    wolf->nDir = UTIL_DIR_LEFT;
    EVTSYSTEM_pObject = wolf;
    EXPECT_EQ(once({30, CHAR_KIND_MONSTER, kRankedMonster, 0, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_pObject, nullptr);
    CHARACTER* beast = CHARSYSTEM_Find(CHAR_KIND_MONSTER, kRankedMonster);
    ASSERT_NE(beast, nullptr);
    EXPECT_EQ(beast->x, 203);
    EXPECT_EQ(beast->y, 123);
    EXPECT_EQ(beast->nDir, UTIL_DIR_LEFT);
    EXPECT_EQ(CHARSYSTEM_Find(CHAR_KIND_MONSTER, kMonster), nullptr);
    // A new main player: the old one leaves the party and the map.
    EXPECT_EQ(once({49, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}), 1);
    EXPECT_EQ(PLAYER_pMainPlayer, mira);
    EXPECT_EQ(PARTY_IsMember(hero), 0);
}

// The quake shakes the camera around its point for six frames, returns, and ends; a narration
// shown beside it keeps its own alpha and kind.
TEST_F(EventCommand, QuakeOffsetsAroundTheSavedPoint) {
    MAP_SetFocus(300, 200);
    const int expected[][2] = {{299, 203}, {301, 197}, {300, 203}, {299, 197}, {301, 201}, {300, 199}, {300, 200}};
    const Cmd quake{36, 0, 0, 0, nullptr};
    const Cmd narration{45, 0, 0, 0, kLine};
    std::vector<std::pair<int, int>> seen;
    int frames = 0;
    for (int32_t result = EVTCMD_RUNNING; result == EVTCMD_RUNNING && frames < 20; ++frames) {
        Frame(narration, 1);
        result = Frame(quake, 0);
        if (result == EVTCMD_RUNNING) seen.emplace_back(MAP_nFocusX, MAP_nFocusY);
        EXPECT_EQ(EVTSYSTEM_nSaveParam[1], 45);
        EXPECT_LE(EVTSYSTEM_nSaveParam[0], 100);
    }
    EXPECT_EQ(frames, 8);
    ASSERT_EQ(seen.size(), 7u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i][0]) << i;
        EXPECT_EQ(seen[i].second, expected[i][1]) << i;
    }
    EXPECT_EQ(MAP_nFocusX, 300);
    EXPECT_EQ(MAP_nFocusY, 200);
}

// The narration fades in over two frames, holds until the confirm key moves its counter to 6,
// fades out over five and ends.
TEST_F(EventCommand, NarrationAlphaPerFrame) {
    const Cmd narration{45, 0, 0, 0, kLine};
    EVTSYSTEM_nDataBufFrame[0] = 0;
    std::vector<int> alpha;
    for (int n = 0; n < 6; ++n) {
        ASSERT_EQ(Frame(narration), EVTCMD_RUNNING);
        alpha.push_back(EVTSYSTEM_nSaveParam[0]);
    }
    EXPECT_EQ(alpha, (std::vector<int>{0, 50, 100, 100, 100, 100}));
    EXPECT_EQ(EVTSYSTEM_pText, kLine);
    EXPECT_EQ(EVTSYSTEM_nSaveParam[1], 45);
    EXPECT_EQ(EVTSYSTEM_TextCtrl.nWidth, 200);
    EXPECT_EQ(EVTSYSTEM_nDataBufFrame[0], 3);
    EVTSYSTEM_nDataBufFrame[0] = 6;  // the confirm key
    alpha.clear();
    int32_t result = EVTCMD_RUNNING;
    for (int n = 0; n < 10 && result == EVTCMD_RUNNING; ++n) {
        result = Frame(narration);
        if (result == EVTCMD_RUNNING) alpha.push_back(EVTSYSTEM_nSaveParam[0]);
    }
    EXPECT_EQ(result, EVTCMD_FINISHED);
    EXPECT_EQ(alpha, (std::vector<int>{100, 75, 50, 25, 0, 0}));
    EXPECT_EQ(EVTSYSTEM_pText, nullptr);
}

// A flash shows full colour for exactly three frames and leaves no fill behind.
TEST_F(EventCommand, FlashShowsThreeFramesAndNoFill) {
    std::vector<int> trans;
    EXPECT_EQ(RunToEnd({46, 0, 0, 0xFF0000, nullptr}, 10, [&](int) { trans.push_back(EVTSYSTEM_nFillTrans); }), 4);
    EXPECT_EQ(trans, (std::vector<int>{0, 0, 0, 100}));
    EXPECT_EQ(EVTSYSTEM_nFillColor, GRP_GetPixelFromRGB(255, 0, 0));
}

// A wait is done once its counter reaches p3; none or a negative one at once.
TEST_F(EventCommand, WaitIsDoneWhenItsCounterReachesItsLength) {
    const struct {
        int32_t length;
        int frames;
    } cases[] = {{-3, 1}, {0, 1}, {1, 2}, {4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(RunToEnd({14, 0, 0, static_cast<uint32_t>(c.length), nullptr}), c.frames);
    }
}

// A dialogue or narration whose text the table lacks ends at once instead of waiting for a
// confirm key that only acts while a text is shown.
TEST_F(EventCommand, AMissingTextEndsTheDialogueOrNarrationAtOnce) {
    for (uint32_t op : {2u, 45u}) {
        SCOPED_TRACE(op);
        EXPECT_EQ(RunToEnd({op, CHAR_KIND_NPC, kSpecialNpc, 0, nullptr}), 1);
        EXPECT_EQ(EVTSYSTEM_pText, nullptr);
    }
    // With its text the dialogue waits, laid out beside the speaker's portrait.
    Mira();
    EXPECT_EQ(RunToEnd({2, CHAR_KIND_NPC, kSpecialNpc, 3, kLine}, 30), -1);
    EXPECT_EQ(EVTSYSTEM_pText, kLine);
    EXPECT_EQ(EVTSYSTEM_pTeller, CHARSYSTEM_Find(CHAR_KIND_NPC, kSpecialNpc));
    EXPECT_EQ(EVTSYSTEM_nSaveParam[0], 3);
    EXPECT_EQ(EVTSYSTEM_nSaveParam[1], 2);
    EXPECT_EQ(EVTSYSTEM_TextCtrl.nWidth, GRPX_GetScreenWidth() - 199);
}

// Joining shows "<name> joined the party." through the bounded formatter: a name is only ever a
// text argument, and the data's other conversions print as they stand.
TEST_F(EventCommand, JoiningShowsTheFormattedNameOnlyWhenAsked) {
    Hero();
    const struct {
        const char* format;
        uint32_t p3;
        const char* shown;  // null: no box
    } cases[] = {
        {"%s joined the party.", 1, "Mira joined the party."},
        {"%d %s %s %n%%", 1, "%d Mira %s %n%"},
        {"%s joined the party.", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        CHARACTER* mira = Mira();
        char* format = const_cast<char*>(UI_GetTableText(EXCELDATA_TEXTDATABASE, kJoinedText));
        ASSERT_NE(format, nullptr);
        ASSERT_LE(std::strlen(c.format), std::strlen("%s joined the party."));
        std::strcpy(format, c.format);
        EXPECT_EQ(RunToEnd({18, CHAR_KIND_NPC, kSpecialNpc, c.p3, nullptr}), 2);
        EXPECT_EQ(PARTY_IsMember(mira), 1);
        EXPECT_EQ(mira->nSituation, CHAR_SITUATION_ACTIVE);
        if (c.shown == nullptr) {
            EXPECT_EQ(POPUPMSG_bOn, 0);
        } else {
            ASSERT_EQ(POPUPMSG_bOn, 1);
            EXPECT_STREQ(POPUPMSG_pText, c.shown);
        }
        POPUPMSG_Free();
        PARTY_Exclude(mira, 1);
        CHARSYSTEM_Remove(mira);
    }
}

// A jump to an id outside the table is done and the old script goes on behind the black screen of
// a skip; one to an event whose commands leave the table ends the frame with nothing left to read.
TEST_F(EventCommand, JumpsThatCannotLoad) {
    EVTSYSTEM_nInfo = EVTSYSTEM_INFO_SKIP;
    SURFACE_Command(SURFACE_HOLD, 0, 0);
    EXPECT_EQ(FinishAtOnce({44, 0, 200, 0, nullptr}), EVTCMD_FINISHED);
    EXPECT_EQ(SURFACE_nType, SURFACE_HOLD);
    EVTSYSTEM_nInfo = 0;
    EVTSYSTEM_nIndex = 5;
    EVTSYSTEM_nDataCount = 9;
    EVTSYSTEM_nDataBufFrame[0] = 0;
    EXPECT_EQ(EVTSYSTEM_RunCommand(0, 44, 0, kBrokenEvent, 0, nullptr), EVTCMD_END_FRAME);
    EXPECT_EQ(EVTSYSTEM_nDataCount, EVTSYSTEM_nIndex);
}

// A text overlay waits for a free text control and takes the control only for a listed overlay.
TEST_F(EventCommand, TextOverlayWaitsForATextControl) {
    std::vector<int32_t> taken;
    for (int32_t slot; (slot = TEXTCTRLSYSTEM2_Allocate()) >= 0;) taken.push_back(slot);
    const Cmd overlay{72, 1, 30, Tile(4, 4), kLine};
    EVTSYSTEM_nDataBufFrame[0] = 0;
    EXPECT_EQ(Frame(overlay), EVTCMD_RUNNING);
    EXPECT_EQ(Frame(overlay), EVTCMD_RUNNING);
    TEXTCTRLSYSTEM2_Free(taken.back());
    EXPECT_EQ(Frame(overlay), EVTCMD_FINISHED);
    const bool held = (TEXTCTRLSYSTEM2_nUsedInfo >> taken.back() & 1) != 0;
    EXPECT_EQ(held, EventObject_nCount == 1);
    EventObjectSystem_Clear();
    // No text, or no portrait for a portrait overlay: done, nothing shown.
    EXPECT_EQ(RunToEnd({72, 0, 30, 0, nullptr}), 1);
    EXPECT_EQ(RunToEnd({71, CHAR_KIND_NPC, kOrdinaryNpc, 0x1E00, nullptr}), 1);
    EXPECT_EQ(EventObject_nCount, 0);
}

// Event music plays over the map's and stays the event's until it is stopped; plain music does
// not touch it.
TEST_F(EventCommand, EventMusicIsKeptUntilStopped) {
    EXPECT_EQ(RunToEnd({61, 0, 2, 0, nullptr}), 1);
    EXPECT_EQ(MAP_nBGM, 2);
    EXPECT_EQ(EVTSYSTEM_nEventBGM, -1);
    EXPECT_EQ(RunToEnd({76, 0, 3, 0, nullptr}), 1);
    EXPECT_EQ(MAP_nBGM, 3);
    EXPECT_EQ(EVTSYSTEM_nEventBGM, 3);
    EXPECT_EQ(RunToEnd({62, 0, 0, 0, nullptr}), 1);
    EXPECT_EQ(MAP_nBGM, -1);
    EXPECT_EQ(EVTSYSTEM_nEventBGM, 3);
    EXPECT_EQ(RunToEnd({77, 0, 0, 0, nullptr}), 1);
    EXPECT_EQ(EVTSYSTEM_nEventBGM, -1);
}

// Music an event starts plays on through a map change inside the event; stopped, the next map's
// own music plays again. A map change while skipping ends the skip there.
class EventCommandMap : public maptest::MapTest {};

// The commands that change what outlasts a scene: quests, items given, taken, laid and worn,
// placements, hidden names, the choice and the party's event block. Text 22 carries conversions
// beyond its one name, so that a message that took the table text as a format of its own would
// read arguments that are not there.
enum { kTaskQuest = 2, kQuestRows = 4, kHelmet668 = 668, kHelmet939 = 939, kHelmet940 = 940 };
enum { kBoundHelmet = 44, kNoSlotItem = 45, kNoSlotClass = 8, kReceivedText = 22 };
constexpr int kNone = -1;

class WorldCommand : public EventCommand {
protected:
    void AddTables(GameTables& t) override {
        EventCommand::AddTables(t);
        t.At(EXCELDATA_TEXTDATABASE, kReceivedText).u16(0, kReceivedText);
        t.Text(kReceivedText, "You received %s. %s%n%d");
        // Helmets (class 5, slot 0): the class item and its versions, a bound one; an item whose
        // class names slot 9.
        t.At(EXCELDATA_ITEMCLASSBASE, kNoSlotClass).u8(2, 0x05).u8(4, 9).u8(5, 0xFF);
        for (int id : {+kHelmet668, +kHelmet939, +kHelmet940, +kBoundHelmet})
            t.At(EXCELDATA_ITEMDATABASE, id).u8(2, 5).u8(4, 1).u8(6, id == kBoundHelmet ? 0x20 : 0).u8(15, 0);
        t.At(EXCELDATA_ITEMDATABASE, kNoSlotItem).u8(2, kNoSlotClass).u8(4, 1).u8(15, 0);
        // Quest 2: an NPC task, the ordinary NPC twice.
        t.Size(EXCELDATA_QUESTINFOBASE, 32).Size(EXCELDATA_QUESTGROUPBASE, 3).Size(EXCELDATA_QUESTCOMPLETEBASE, 6);
        t.Size(EXCELDATA_QUESTLINKBASE, 5).Size(EXCELDATA_QUESTREWARDBASE, 5).Size(EXCELDATA_QUESTPREPAREBASE, 4);
        t.At(EXCELDATA_QUESTGROUPBASE, 0).u8(2, 0);
        t.At(EXCELDATA_QUESTCOMPLETEBASE, 0).u16(0, kOrdinaryNpc).u16(2, 2).u16(4, 0xFFFF);
        t.At(EXCELDATA_QUESTINFOBASE, kTaskQuest).u16(8, 0xFFFF).u8(12, 3).u16(23, 0).u8(25, 1);
        t.At(EXCELDATA_QUESTINFOBASE, kQuestRows - 1).u8(12, 0);
    }
    void SetUp() override {
        EventCommand::SetUp();
        QUESTSYSTEM_Create();
        ASSERT_NE(QUESTSYSTEM_pState, nullptr);
        INSTANTMSGSYSTEM_Create();
        MAPITEMSYSTEM_Create();
        MAPITEMSYSTEM_Initialize();
        NAMEHIDESYSTEM_Create();
        CHARLOCSYSTEM_Create();
        ASSERT_NE(CHARLOCSYSTEM_pPool, nullptr);
        INVEN_Initialize();
        CHOICE_nID = -1;
    }
    void TearDown() override {
        POPUPMSG_Free();
        INVEN_Initialize();
        MAPITEMSYSTEM_Initialize();
        CHARLOCSYSTEM_Reset();
        CHOICE_nID = -1;
        EventCommand::TearDown();
    }
    // Bag 0 of the size holding the items (kNone: an empty slot).
    static void Bag(int size, const std::vector<int>& ids) {
        INVEN_pBagSlot[0] = ITEMSYSTEM_CreateItem(kItemBag);
        INVEN_pBagSlot[0]->nValue = UTIL_SetBitValue(INVEN_pBagSlot[0]->nValue, 24, 0, static_cast<uint32_t>(size));
        for (size_t s = 0; s < ids.size(); ++s)
            if (ids[s] != kNone) INVEN_pItem[0][s] = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(ids[s]));
    }
    static int Id(const ITEM* item) { return item == nullptr ? kNone : static_cast<int>(ITEM_GetItemData(item)); }
    static int RecordsInUse() {
        int n = 0;
        for (int i = 0; i < ITEMPOOL_SIZE; ++i) n += ITEMPOOL_pPool[i].nPoolFlag & 1;
        return n;
    }
    // The main player made a hero of the class, wearing items by slot, able to change its equipment.
    static CHARACTER* Wearer(int cls, std::initializer_list<std::pair<int, int>> worn = {}) {
        CHARACTER* hero = PLAYER_pMainPlayer;
        hero->nClass = static_cast<int8_t>(cls);
        hero->nMercenarySlot = 0;
        for (const auto& [slot, id] : worn) CHAR_SetEquipItem(hero, slot, ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id)));
        return hero;
    }
};

// Each command with its parameters: the result of its first run, the result of its finish form,
// and what it leaves. Only the quest state waits a frame; everything else is done at once, and a
// command reached while skipping (finish form first) does the same as when played.
TEST_F(WorldCommand, CommandsThatChangeTheWorld) {
    struct Case {
        const char* name;
        Cmd cmd;
        int32_t first;                        // result of the first run (f = 0)
        std::function<void()> before;
        std::function<void()> after;
        bool skippedSame = true;              // a first run in the finish form leaves the same
    };
    CHARACTER* hero = nullptr;
    const auto ground = [](int id, int x, int y) {
        ASSERT_EQ(MAPITEMSYSTEM_nCount, 1);
        EXPECT_EQ(Id(MAPITEMSYSTEM_pPool[0].pItem), id);
        EXPECT_EQ(MAPITEMSYSTEM_pPool[0].x, x);
        EXPECT_EQ(MAPITEMSYSTEM_pPool[0].y, y);
    };
    const auto worn = [&](int slot, int id) { EXPECT_EQ(Id(hero->pEquip[slot]), id); };
    const Case cases[] = {
        {"quest state of a quest in the table", {9, 1, kTaskQuest, 0, nullptr}, EVTCMD_RUNNING, nullptr,
         [] { EXPECT_EQ(QUESTSYSTEM_pState[kTaskQuest], 1); }, false},
        {"quest id past the table", {9, 1, kQuestRows, 0, nullptr}, EVTCMD_FINISHED, nullptr,
         [] { EXPECT_EQ(QUESTSYSTEM_nCount, 0); }},
        {"items given with room: a message names them through the bounded formatter", {17, 2, kItemPotion, 0, nullptr},
         EVTCMD_FINISHED, [] { Bag(2, {}); },
         [] {
             EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 2);
             EXPECT_EQ(POPUPMSG_bOn, 1);
             EXPECT_STREQ(POPUPMSG_pText, "You received Potion. %s%n%d");
             EXPECT_EQ(MAPITEMSYSTEM_nCount, 0);
         }},
        {"items given to a full inventory lie at the main player's feet, no message", {17, 2, kItemSword, 0, nullptr},
         EVTCMD_FINISHED, [] { Bag(1, {kItemShield}); },
         [&] {
             EXPECT_EQ(INVEN_GetItemCount(kItemSword), 0);
             EXPECT_EQ(POPUPMSG_bOn, 0);
             ASSERT_EQ(MAPITEMSYSTEM_nCount, 2);
             for (int i = 0; i < 2; ++i) {
                 EXPECT_EQ(Id(MAPITEMSYSTEM_pPool[i].pItem), kItemSword);
                 EXPECT_EQ(MAPITEMSYSTEM_pPool[i].x, Centre(20));
                 EXPECT_EQ(MAPITEMSYSTEM_pPool[i].y, Centre(15));
             }
         }},
        {"items taken", {68, 0, kItemPotion, 3, nullptr}, EVTCMD_FINISHED, [] { Bag(2, {}); INVEN_SaveItemData(kItemPotion, 5); },
         [] { EXPECT_EQ(INVEN_GetItemCount(kItemPotion), 2); }},
        {"money taken", {68, 0, 0, 30, nullptr}, EVTCMD_FINISHED, [] { INVEN_SetMoney(50); },
         [] { EXPECT_EQ(INVEN_GetMoney(), 20u); }},
        {"more money taken than held leaves none", {68, 0, 0, 80, nullptr}, EVTCMD_FINISHED, [] { INVEN_SetMoney(50); },
         [] { EXPECT_EQ(INVEN_GetMoney(), 0u); }},
        {"an item laid on a tile", {47, 0, kItemSword, Tile(5, 6), nullptr}, EVTCMD_FINISHED, nullptr,
         [&] { ground(kItemSword, Centre(5), Centre(6)); }},
        {"item 668 for class 0", {57, CHAR_KIND_HERO, 1, kHelmet668, nullptr}, EVTCMD_FINISHED,
         [&] { hero = Wearer(0); }, [&] { worn(0, kHelmet668); }},
        {"item 668 for class 3", {57, CHAR_KIND_HERO, 1, kHelmet668, nullptr}, EVTCMD_FINISHED,
         [&] { hero = Wearer(3); }, [&] { worn(0, kHelmet940); }},
        {"item 668 for class 4", {57, CHAR_KIND_HERO, 1, kHelmet668, nullptr}, EVTCMD_FINISHED,
         [&] { hero = Wearer(4); }, [&] { worn(0, kHelmet939); }},
        {"item 668 for class 5", {57, CHAR_KIND_HERO, 1, kHelmet668, nullptr}, EVTCMD_FINISHED,
         [&] { hero = Wearer(5); }, [&] { worn(0, kHelmet939); }},
        {"the helmet worn before goes to the bags", {57, CHAR_KIND_HERO, 1, kHelmet939, nullptr}, EVTCMD_FINISHED,
         [&] { hero = Wearer(0, {{0, kHelmet668}}); Bag(1, {}); },
         [&] { worn(0, kHelmet939); EXPECT_EQ(Id(INVEN_pItem[0][0]), kHelmet668); }},
        {"the helmet worn before lies at the wearer's feet without room", {57, CHAR_KIND_HERO, 1, kHelmet939, nullptr},
         EVTCMD_FINISHED, [&] { hero = Wearer(0, {{0, kHelmet668}}); Bag(1, {kItemShield}); },
         [&] { worn(0, kHelmet939); ground(kHelmet668, Centre(20), Centre(15)); }},
        {"a bound helmet stays on and nothing is made", {57, CHAR_KIND_HERO, 1, kHelmet939, nullptr}, EVTCMD_FINISHED,
         [&] { hero = Wearer(0, {{0, kBoundHelmet}}); Bag(1, {}); },
         [&] { worn(0, kBoundHelmet); EXPECT_EQ(INVEN_pItem[0][0], nullptr); EXPECT_EQ(RecordsInUse(), 2); }},
        {"a class naming slot 9 equips nothing and keeps no record", {57, CHAR_KIND_HERO, 1, kNoSlotItem, nullptr},
         EVTCMD_FINISHED, [&] { hero = Wearer(0); },
         [&] {
             for (int s = 0; s < CHAR_EQUIP_COUNT; ++s) worn(s, kNone);
             EXPECT_EQ(RecordsInUse(), 0);
         }},
        {"every slot holding the id is emptied and its record freed", {58, CHAR_KIND_HERO, 1, kItemSword, nullptr},
         EVTCMD_FINISHED, [&] { hero = Wearer(0, {{6, kItemSword}, {7, kItemSword}, {0, kHelmet668}}); },
         [&] {
             worn(6, kNone);
             worn(7, kNone);
             worn(0, kHelmet668);
             EXPECT_EQ(RecordsInUse(), 1);
         }},
        {"item 668 taken off class 3 is item 940", {58, CHAR_KIND_HERO, 1, kHelmet668, nullptr}, EVTCMD_FINISHED,
         [&] { hero = Wearer(3, {{0, kHelmet940}}); }, [&] { worn(0, kNone); EXPECT_EQ(RecordsInUse(), 0); }},
        {"a name hidden", {63, CHAR_KIND_NPC, 6, 0, nullptr}, EVTCMD_FINISHED, nullptr,
         [] { EXPECT_GE(NAMEHIDESYSTEM_Find(CHAR_KIND_NPC, 6), 0); }},
        {"a name shown again", {64, CHAR_KIND_NPC, 6, 0, nullptr}, EVTCMD_FINISHED,
         [] { NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 5); NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 6); },
         [] {
             EXPECT_EQ(NAMEHIDESYSTEM_Find(CHAR_KIND_NPC, 6), -1);
             EXPECT_GE(NAMEHIDESYSTEM_Find(CHAR_KIND_NPC, 5), 0);
         }},
        {"showing a name never hidden", {64, CHAR_KIND_NPC, 6, 0, nullptr}, EVTCMD_FINISHED,
         [] { NAMEHIDESYSTEM_Add(CHAR_KIND_NPC, 5); }, [] { EXPECT_EQ(NAMEHIDESYSTEM_nCount, 1); }},
        {"the object character placed", {34, 3, 0, Tile(7, 9), nullptr}, EVTCMD_FINISHED,
         [] { EVTSYSTEM_nObjectType = CHAR_KIND_NPC; EVTSYSTEM_nObjectID = 1; },
         [] {
             ASSERT_EQ(CHARLOCSYSTEM_nCount, 1);
             const CHARLOC& loc = CHARLOCSYSTEM_pPool[0];
             EXPECT_EQ(loc.nKind, CHAR_KIND_NPC);
             EXPECT_EQ(loc.nID, 1);
             EXPECT_EQ(loc.nMapID, 0);
             EXPECT_EQ(loc.nTileX, 7);
             EXPECT_EQ(loc.nTileY, 9);
             EXPECT_EQ(loc.nActID, 3);
         }},
        {"a placement removed", {35, CHAR_KIND_NPC, 1, 0, nullptr}, EVTCMD_FINISHED,
         [] { CHARLOCSYSTEM_Add(CHAR_KIND_NPC, 1, 0, 7, 9, 0); CHARLOCSYSTEM_Add(CHAR_KIND_NPC, 2, 0, 3, 3, 0); },
         [] {
             ASSERT_EQ(CHARLOCSYSTEM_nCount, 1);
             EXPECT_EQ(CHARLOCSYSTEM_pPool[0].nID, 2);
         }},
        {"the choice set for the end of the event", {52, 2, 0, 0, nullptr}, EVTCMD_FINISHED, nullptr,
         [] { EXPECT_EQ(CHOICE_nID, 2); }},
        {"an NPC task counted", {31, 0, kTaskQuest, kOrdinaryNpc, nullptr}, EVTCMD_FINISHED,
         [] { QUESTSYSTEM_ChangeQuestState(kTaskQuest, 1); },
         [] {
             ASSERT_EQ(QUESTSYSTEM_nCount, 1);
             EXPECT_EQ(QUESTSYSTEM_pPool[0].pCounter[0], 1);
         }},
        {"the party stored for the scene", {54, 0, 0, 0, nullptr}, EVTCMD_FINISHED, nullptr,
         [] {
             EXPECT_EQ(MERCENARYSYSTEM_bEventBlock, 1);
             EXPECT_EQ(PLAYER_pMainPlayer, nullptr);
         }},
        {"the stored party back", {55, 0, 0, 0, nullptr}, EVTCMD_FINISHED, nullptr,
         [] {
             EXPECT_EQ(MERCENARYSYSTEM_bEventBlock, 0);
             EXPECT_EQ(PLAYER_pMainPlayer, nullptr);
         }},
    };
    for (const bool skipping : {false, true}) {
        for (const Case& c : cases) {
            if (skipping && !c.skippedSame) continue;
            SCOPED_TRACE(std::string(c.name) + (skipping ? " (skipping)" : ""));
            TearDown();
            SetUp();
            if (::testing::Test::HasFatalFailure()) return;
            hero = Hero();
            host::trace_take();
            if (c.before) c.before();
            const Cmd& cmd = c.cmd;
            if (skipping) {
                EVTSYSTEM_nInfo = EVTSYSTEM_INFO_SKIP;
                EXPECT_EQ(FinishAtOnce(cmd), EVTCMD_FINISHED);
            } else {
                EVTSYSTEM_nDataBufFrame[0] = 0;
                EXPECT_EQ(Frame(cmd), c.first);
                if (c.first == EVTCMD_RUNNING) {
                    EXPECT_EQ(EVTSYSTEM_nDataBufFrame[0], -1);
                    EXPECT_EQ(Frame(cmd), EVTCMD_FINISHED);
                }
            }
            if (c.after) c.after();
        }
    }
}

TEST_F(EventCommandMap, EventMusicSurvivesAMapChange) {
    PutMaps({MapRecord(2, 2).Build(), MapRecord(3, 3).Build()});
    MapInfo(0, 1, 1, -1, 4);
    MapInfo(1, 1, 1, -1, 5);
    testsupport::SoundStage sound;
    EVTSYSTEM_nEventBGM = -1;
    const auto run = [](uint32_t op, uint32_t p1, uint32_t p2) {
        EVTSYSTEM_nDataBufFrame[0] = 0;
        return EVTSYSTEM_RunCommand(0, op, p1, p2, 0, nullptr);
    };
    EXPECT_EQ(run(10, 0, 0), EVTCMD_FINISHED);
    EXPECT_EQ(MAP_nID, 0);
    EXPECT_EQ(sound.TakeStarted(), (std::vector<std::string>{"BGM/m4"}));
    EXPECT_EQ(run(76, 0, 2), EVTCMD_FINISHED);
    EXPECT_EQ(sound.TakeStarted(), (std::vector<std::string>{"BGM/m2"}));
    EXPECT_EQ(run(10, 0, 1), EVTCMD_FINISHED);
    EXPECT_EQ(MAP_nID, 1);
    EXPECT_EQ(sound.TakeStarted(), (std::vector<std::string>{}));
    EXPECT_EQ(testsupport::PlayingEvents(), (std::vector<std::string>{"BGM/m2"}));
    EXPECT_EQ(EVTSYSTEM_nEventBGM, 2);
    EXPECT_EQ(run(77, 0, 0), EVTCMD_FINISHED);
    EXPECT_EQ(EVTSYSTEM_nEventBGM, -1);
    EXPECT_EQ(testsupport::PlayingEvents(), (std::vector<std::string>{}));
    EXPECT_EQ(run(10, 0, 0), EVTCMD_FINISHED);
    EXPECT_EQ(sound.TakeStarted(), (std::vector<std::string>{"BGM/m4"}));
    // Skipping stops at the map change: the interpreter is sent to its skip-cut phase.
    EVTSYSTEM_nInfo = EVTSYSTEM_INFO_SKIP;
    EVTSYSTEM_nState = 3;
    EXPECT_EQ(run(10, 0, 1), EVTCMD_FINISHED);
    EXPECT_EQ(EVTSYSTEM_nState, 9);
    EVTSYSTEM_nInfo = 0;
    EVTSYSTEM_nState = 0;
}

// A map change to a map that cannot be loaded stops the game on the error screen with one line,
// and nothing more of the script runs that frame: the interpreter goes idle.
TEST_F(EventCommandMap, AMapThatCannotBeLoadedStopsOnTheErrorScreen) {
    PutMaps({MapRecord(2, 2).Build()});
    MapInfo(0, 1, 1, -1, 4);
    STATE_nState = STATE_GAME;
    EVTSYSTEM_nState = 3;
    EVTSYSTEM_nDataBufFrame[0] = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(EVTSYSTEM_RunCommand(0, 10, 0, 5, 0, nullptr), EVTCMD_END_FRAME);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "velmar: map.dat: map 5 could not be loaded\n");
    EXPECT_EQ(MAP_nID, -1);
    EXPECT_EQ(EVTSYSTEM_nState, 0);
    EXPECT_EQ(STATE_nState, STATE_INIT);
}

}  // namespace

}  // namespace s_event_command_test
