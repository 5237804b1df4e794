// The play sub-state frame by frame: the order of a play frame, the spawn and play-time counters,
// talks one frame after the key, and the play keys: walking, turning on the grid, blocked steps,
// links with their trigger facing, the save notice, auto-save, the way back and the mine, party,
// menu, target and quick-slot keys, and what is left to the characters' attack handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "character/s_character.h"
#include "character/s_character_attr.h"
#include "character/s_character_system.h"
#include "character/s_checktime.h"
#include "character/s_path.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_file.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/i_sound.h"
#include "engine/main.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/state_game.h"
#include "frontend/s_save.h"
#include "host/host_paths.h"
#include "play_fixture.h"
#include "touch/vp_control.h"
#include "ui/s_ui.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_mapitem.h"
#include "world/s_mapview.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace gamestate_play_test {

namespace {

using playtest::PlayTest;
using Names = std::vector<std::string>;

constexpr int kSelect = 4;
constexpr int kLeft = 0, kRight = 1, kUp = 2, kDown = 3;

int Cell(int c) { return c * 16 + 8; }

class Play : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Start();
    }
    // Holds a key for n frames.
    void Hold(int role, int n) {
        Press(Key(role));
        for (int i = 0; i < n; ++i) Frame();
    }
};

// An item record of its own (no item tables here) lying at a map pixel; the ground forgets it at
// the end of the test.
struct GroundItem {
    GroundItem(int x, int y) {
        ITEM_SetItemData(&item, 7);
        MAPITEMSYSTEM_Add(&item, x, y);
    }
    ~GroundItem() { MAPITEMSYSTEM_Initialize(); }
    ITEM item{};
};

TEST_F(Play, AFrameRunsItsStepsInOrderAndCountsPlayTime) {
    GroundItem lying(hero->x, hero->y);
    MAPITEMSYSTEM_bCheck = 1;
    g_nGlobalCoolTimeCount = 5;
    GENSYSTEM_nCheckTime = 4;
    CHECKTIME_nLifeTick = 100;  // no slow tick in this frame
    PLAYER_nHate = 1;
    PLAYER_nHateWaitFrame = 0;
    VP_ObjectSetAni(VP_ATTACK, VP_ANI_RUN, 5, 0);
    GAMESTATE_ProcessPlay();
    EXPECT_EQ(Calls(), (Names{}));
    EXPECT_EQ(gVpControl[VP_ATTACK].aniCount, 1) << "the pad's step ran";
    EXPECT_EQ(PLAYER_nHate, 0);  // the characters' step ends with the combat meter
    EXPECT_EQ(MAPITEMSYSTEM_bCheck, 0);
    // The pick-up bubble was built at the hero's feet, then counted its first frame.
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nCount, 1);
    EXPECT_EQ(MAPITEMSYSTEM_Msg.pItem[0], &lying.item);
    EXPECT_EQ(MAPITEMSYSTEM_Msg.nFrame, MAPITEM_MSG_FRAMES - 1);
    EXPECT_EQ(g_nGlobalCoolTimeCount, 6u);
    EXPECT_EQ(GENSYSTEM_nCheckTime, 155u);
}

TEST_F(Play, EnteringPlayAsksForTheMapsMusicAfterTwentyFrames) {
    for (int32_t music : {-1, 2}) {
        SCOPED_TRACE(music);
        SOUNDSYSTEM_bBGM = 0;
        MAP_nBGM = music;
        GAMESTATE_EnterPlay();
        EXPECT_EQ(SOUNDSYSTEM_bBGM, music >= 0 ? 1 : 0);
        if (music >= 0) {
            EXPECT_EQ(SOUNDSYSTEM_nBGMID, music);
            EXPECT_EQ(SOUNDSYSTEM_nWaitFrame, 20);
        }
    }
    SOUNDSYSTEM_bBGM = 0;
    MAP_nBGM = -1;
}

TEST_F(Play, WaterRipplesLiveThirteenPlayFrames) {
    GOBJ* ripple = GOBJPOOL_Allocate();
    GOBJLIST_AddHead(&GOBJPOOL_pListUsed, ripple);
    for (int frame = 1; frame <= 12; ++frame) GAMESTATE_ProcessPlay();
    EXPECT_EQ(GOBJPOOL_pListUsed, ripple);
    EXPECT_EQ(ripple->nAge, 12);
    GAMESTATE_ProcessPlay();
    EXPECT_EQ(GOBJPOOL_pListUsed, nullptr);
    EXPECT_EQ(GOBJPOOL_pListPool, ripple);  // back in the pool
}

TEST_F(Play, SpawnPointsAreServedEvery151PlayFrames) {
    std::vector<uint32_t> served;
    for (int i = 0; i < 400; ++i) {
        const uint32_t count = g_nGlobalCoolTimeCount, due = GENSYSTEM_nCheckTime;
        GAMESTATE_ProcessPlay();
        if (GENSYSTEM_nCheckTime != due) served.push_back(count);
    }
    EXPECT_EQ(served, (std::vector<uint32_t>{1, 152, 303}));
}

TEST_F(Play, PlayTimeStandsStillOutsidePlay) {
    Frame();
    Frame();
    EXPECT_EQ(g_nGlobalCoolTimeCount, 2u);
    Calls();
    GAMESTATE_SetState(7);
    Frame();
    GAMESTATE_SetState(3);
    Frame();
    EXPECT_EQ(g_nGlobalCoolTimeCount, 2u);
    EXPECT_TRUE(Named("PLAYER_ProcessHate").empty());  // the characters stood still
}

TEST_F(Play, ATalkAskedForByAKeyStartsInTheNextFramesProcess) {
    CHARACTER* npc = Npc(playtest::kVillager, hero->x + 16, hero->y);
    PLAYER_pNearNPC = npc;
    EVTSYSTEM_SetEventState(playtest::kTalkEvent, 0);
    hero->nDir = 0;
    Press(Key(kSelect));
    Frame();
    // The hero stands facing the NPC this frame; the event waits for the next one.
    EXPECT_EQ(hero->nDir, 3);
    EXPECT_EQ(g_nTargetNPC_State, 1);
    EXPECT_EQ(g_nTargetNPC_Param, playtest::kTalkEvent);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    Frame();
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_EVENT);
    EXPECT_EQ(EVTSYSTEM_nID, playtest::kTalkEvent);
    EXPECT_EQ(EVTSYSTEM_nState, 1);
    EXPECT_EQ(g_nTargetNPC_State, 0);
    EXPECT_EQ(g_nTargetNPC_Param, -1);
    EXPECT_EQ(PLAYKEY_bPressed, 0);
}

TEST_F(Play, TheNPCScreenOpensTheOnlyTaskAtOnceAndOtherwiseShowsTheList) {
    struct Case {
        int npc;
        bool atOnce;  // the only service starts without the list
    } cases[] = {{playtest::kShopkeeper, true}, {playtest::kSage, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npc);
        GAMESTATE_SetState(2);
        PLAYER_pNearNPC = Npc(c.npc, hero->x, hero->y + 16);
        Press(Key(kSelect));
        Frame();
        EXPECT_EQ(GAMESTATE_nState, 2);
        Calls();
        Frame();
        EXPECT_EQ(GAMESTATE_nState, c.atOnce ? 16 : 14);
        EXPECT_EQ(NPCTASKLIST_nCount, c.atOnce ? 0 : 2);
        GAMESTATE_SetState(2);
        CHARSYSTEM_Free(PLAYER_pNearNPC);
    }
}

TEST_F(Play, SelectTalksOnlyCloserThanFourAndIsOtherwiseLeftToTheAttack) {
    struct Case {
        int gap;  // pixels between the 16-pixel boxes
        bool talks;
    } cases[] = {{0, true}, {8, true}, {16, false}, {40, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        GAMEPLAY_Reset();
        PLAYKEY_bPressed = 0;
        CHARACTER* npc = Npc(playtest::kSage, hero->x + 16 + c.gap, hero->y);
        PLAYER_pNearNPC = npc;
        GAMESTATE_PressKeyPlay(Key(kSelect));
        EXPECT_EQ(g_nTargetNPC_State, c.talks ? 2 : 0);
        EXPECT_EQ(PLAYKEY_bPressed, c.talks ? 0 : 1);
        EXPECT_EQ(PLAYKEY_nCode, c.talks ? 0 : Key(kSelect));
        PLAYKEY_nCode = 0;
        CHARSYSTEM_Free(npc);
    }
    // An NPC with nothing to offer leaves the key to the attack too.
    GAMEPLAY_Reset();
    PLAYKEY_bPressed = 0;
    PLAYER_pNearNPC = Npc(playtest::kVillager, hero->x + 16, hero->y);
    GAMESTATE_PressKeyPlay(Key(kSelect));
    EXPECT_EQ(g_nTargetNPC_State, 0);
    EXPECT_EQ(PLAYKEY_bPressed, 1);
}

TEST_F(Play, HoldingADirectionWalksByTheMoveSpeedAndTheCameraFollows) {
    const int x0 = hero->x;
    GroundItem lying(hero->x, hero->y);
    int shown = -1;
    for (int frame = 1; frame <= 5; ++frame) {
        Press(Key(kDown));
        Frame();
        EXPECT_EQ(hero->y, Cell(playtest::kStartY) + frame * playtest::kHeroSpeed);
        EXPECT_EQ(hero->x, x0);
        EXPECT_EQ(MAP_nFocusX, hero->x);
        EXPECT_EQ(MAP_nFocusY, hero->y);
        EXPECT_EQ(KEY_bPressed, 1);  // held: handed over again next frame
        EXPECT_EQ(hero->pAction->nID, 1);
        EXPECT_EQ(hero->nFrame, 0);  // walking by key never runs the walk's own frames
        // The walk shows a step a frame (from its first frame, shown as the walk starts).
        if (shown >= 0) {
            EXPECT_EQ(hero->nShowFrame, (shown + 1) % 8);
        }
        shown = hero->nShowFrame;
        // The pick-up bubble was rebuilt at the hero's new place.
        EXPECT_EQ(MAPITEMSYSTEM_bCheck, 0);
        EXPECT_EQ(MAPITEMSYSTEM_Msg.y, hero->y);
        EXPECT_EQ(MAPITEMSYSTEM_Msg.nFrame, MAPITEM_MSG_FRAMES - 1);
    }
}

TEST_F(Play, TurningWaitsForTheGrid) {
    const int cx = Cell(playtest::kStartX), cy = Cell(playtest::kStartY);
    struct Case {
        const char* what;
        int dy;       // off the grid by
        int key;      // role
        bool aligns;  // the turn waits for the grid
        int facing;   // afterwards
    } cases[] = {
        {"on the grid, a new direction", 0, kRight, false, 3},
        {"off the grid, a new direction", 3, kRight, true, 0},
        {"off the grid, the same direction", 3, kDown, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->x = static_cast<int16_t>(cx);
        hero->y = static_cast<int16_t>(cy + c.dy);
        hero->nDir = 0;
        hero->bAlignGrid = 0;
        GAMESTATE_PressKeyPlay(Key(c.key));
        EXPECT_EQ(hero->bAlignGrid, c.aligns ? 1 : 0);
        EXPECT_EQ(hero->nDir, c.facing);
        EXPECT_EQ(hero->x != cx || hero->y != cy + c.dy, !c.aligns);
    }
    // Held right while off the grid facing down: the characters' frame finishes the step down to
    // the grid (3 pixels, then the 2 left), and only then does the key turn the hero.
    hero->x = static_cast<int16_t>(cx);
    hero->y = static_cast<int16_t>(cy + 3);
    hero->nDir = 0;
    hero->bAlignGrid = 0;
    const struct {
        int y, facing, x, align;
    } frames[] = {{cy + 6, 0, cx, 1}, {cy + 8, 0, cx, 1}, {cy + 8, 0, cx, 0}, {cy + 8, 3, cx + 3, 0}};
    Press(Key(kRight));
    for (const auto& f : frames) {
        Frame();
        EXPECT_EQ(hero->y, f.y);
        EXPECT_EQ(hero->nDir, f.facing);
        EXPECT_EQ(hero->x, f.x);
        EXPECT_EQ(hero->bAlignGrid, f.align);
    }
}

TEST_F(Play, ABlockedCellStopsTheHeroOrItSlidesPastTheCorner) {
    const int wall = playtest::kBlockedColumn * 16 - 8;  // the hero's box touches the blocked cells
    hero->x = static_cast<int16_t>(wall);
    hero->y = static_cast<int16_t>(Cell(playtest::kStartY) + 1);
    hero->nDir = 3;
    // Off the grid a blocked step asks for the grid.
    GAMESTATE_PressKeyPlay(Key(kRight));
    EXPECT_EQ(hero->x, wall);
    EXPECT_EQ(hero->bAlignGrid, 1);
    // On the grid it tries to slide past; along a wall there is no way.
    hero->bAlignGrid = 0;
    hero->y = static_cast<int16_t>(Cell(playtest::kStartY));
    GAMESTATE_PressKeyPlay(Key(kRight));
    EXPECT_EQ(hero->x, wall);
    EXPECT_EQ(hero->y, Cell(playtest::kStartY));
    EXPECT_EQ(hero->nDir, 3);
    EXPECT_EQ(hero->bAlignGrid, 0);
    // Below a pillar, half a cell to its right, it slides right past the corner, turning that way.
    hero->x = static_cast<int16_t>(Cell(playtest::kPillarX) + 8);
    hero->y = static_cast<int16_t>(Cell(playtest::kPillarY + 1));
    hero->nDir = 2;
    GAMESTATE_PressKeyPlay(Key(kUp));
    EXPECT_EQ(hero->x, Cell(playtest::kPillarX) + 8 + playtest::kHeroSpeed);
    EXPECT_EQ(hero->y, Cell(playtest::kPillarY + 1));
    EXPECT_EQ(hero->nDir, 3);
    // A hero that cannot move does neither, and shows no step.
    CHAR_SetAttribute(hero, 37, 0);
    hero->nShowFrame = 0;
    const int16_t x = hero->x;
    GAMESTATE_PressKeyPlay(Key(kLeft));
    EXPECT_EQ(hero->nShowFrame, 0);
    EXPECT_EQ(hero->x, x);
}

TEST_F(Play, AWalkWithoutFramesStillStepsAndShowsNoStep) {
    ACT* bare = Act(1, playtest::kDefineNoHit, 0);  // a walk whose animation has no frames
    hero->pAction = bare;
    hero->nShowFrame = 0;
    GAMESTATE_PressKeyPlay(Key(kDown));
    EXPECT_EQ(hero->y, Cell(playtest::kStartY) + playtest::kHeroSpeed);
    EXPECT_EQ(hero->nShowFrame, 0);
}

TEST_F(Play, ALinkTriggersOnlyForItsFacing) {
    struct Case {
        const char* what;
        int key, facing;
        int map;  // where the hero ends up
    } cases[] = {
        {"right into a right link", kRight, 3, playtest::kField},
        {"up on a right link", kUp, 2, playtest::kTown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (MAP_nID != playtest::kTown) Start();
        hero->x = static_cast<int16_t>(Cell(playtest::kRightLinkX));
        hero->y = static_cast<int16_t>(Cell(playtest::kLinkY));
        hero->nDir = static_cast<int8_t>(c.facing);
        Press(Key(c.key));
        Frame();
        FinishMapChange();
        EXPECT_EQ(MAP_nID, c.map);
        EXPECT_EQ(GAMESTATE_nState, 2);
    }
    // The arrival: the link's target cell and facing.
    Start();
    hero->x = static_cast<int16_t>(Cell(playtest::kRightLinkX));
    hero->y = static_cast<int16_t>(Cell(playtest::kLinkY));
    hero->nDir = 3;
    GAMESTATE_PressKeyPlay(Key(kRight));
    FinishMapChange();
    EXPECT_EQ(MAP_nID, playtest::kField);
    EXPECT_EQ(hero->x, Cell(2));
    EXPECT_EQ(hero->y, Cell(3));
    EXPECT_EQ(hero->nDir, 0);
}

// The slot's file tells whether the game was saved. A save that cannot be written (its temporary
// file cannot be made) shows text 13 and says so on standard error; the change goes on.
TEST_F(Play, TakingALinkSavesOnlyWithAutoSaveOnWhereAllowedAndAFailedSaveShowsText13) {
    struct Case {
        bool autoSave;
        int from;  // the map the link is taken on
        bool saves;
        bool blocked;  // the save cannot be written
    } cases[] = {{true, playtest::kTown, true, false},
                 {false, playtest::kTown, false, false},
                 {true, playtest::kNoSave, false, false},
                 {true, playtest::kTown, false, true}};
    char name[96];
    SAVE_GetSaveFileName(0, name);
    const std::string temp = host::app_paths().documents + "/" + name + ".tmp";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.autoSave << " " << c.from << " " << c.blocked);
        Start();
        GAMEINFO_nActiveSlot = 0;
        FILE_Remove(name);
        if (c.blocked) {
            ASSERT_TRUE(std::filesystem::create_directories(temp));
        }
        if (c.from != playtest::kTown) {
            MAP_Load(static_cast<uint32_t>(c.from));
            MAP_nBaseInfo[playtest::kLinkY][playtest::kRightLinkX] |= MAP_CELL_LINK;
            MAPSYSTEM_pLink[0] = MAPLINK{playtest::kRightLinkX, playtest::kLinkY, 2, 2,
                                         testsupport::LinkValue(playtest::kField, 0, 4)};
            MAPSYSTEM_nLinkCount = 1;
        }
        envInfoData[0] = static_cast<uint8_t>(c.autoSave ? 4 : 0);
        hero->x = static_cast<int16_t>(Cell(playtest::kRightLinkX));
        hero->y = static_cast<int16_t>(Cell(playtest::kLinkY));
        hero->nDir = 3;
        POPUPMSG_Free();
        testing::internal::CaptureStderr();
        GAMESTATE_PressKeyPlay(Key(kRight));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(FILE_IsExist(name), c.saves);
        if (c.blocked) {
            ASSERT_TRUE(POPUPMSG_bOn & 1);
            EXPECT_STREQ(POPUPMSG_pText, UI_GetTableText(EXCELDATA_TEXTDATABASE, 13));
            EXPECT_EQ(said.rfind("velmar: UIDsave0.dat: the game could not be saved", 0), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            POPUPMSG_Free();
            std::filesystem::remove(temp);
        } else {
            EXPECT_FALSE(POPUPMSG_bOn & 1);
            EXPECT_EQ(said, "");
        }
        FinishMapChange();
        EXPECT_EQ(MAP_nID, playtest::kField);
    }
    envInfoData[0] = 0;
}

TEST_F(Play, TheSaveNoticeStopsTheFirstStepIntoAMapThatAllowsNoSaving) {
    hero->x = static_cast<int16_t>(Cell(playtest::kAnyLinkX));
    hero->y = static_cast<int16_t>(Cell(playtest::kLinkY));
    hero->nDir = 1;
    Press(Key(kLeft));
    Frame();
    ASSERT_EQ(POPUPMSG_bOn, 1);
    EXPECT_EQ(MAP_nID, playtest::kTown);
    // Play stands still under the box; select answers it.
    const int16_t x = hero->x;
    Frame();
    EXPECT_EQ(hero->x, x);
    Press(Key(kSelect));
    Frame();
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(hero->x, Cell(playtest::kAnyLinkX) + 16);  // 16 pixels back
    EXPECT_EQ(MAPSYSTEM_IsSaveNotice(playtest::kNoSave), 1);
    // The next step into the link changes the map.
    hero->x = static_cast<int16_t>(Cell(playtest::kAnyLinkX));
    Press(Key(kLeft));
    Frame();
    FinishMapChange();
    EXPECT_EQ(MAP_nID, playtest::kNoSave);
    EXPECT_EQ(POPUPMSG_bOn, 0);
}

TEST_F(Play, OnTheWayBackMapEveryLinkReturnsWhereThePartyCameFrom) {
    MAP_Load(playtest::kWayBack);
    MAPPREVLINK_Info = MAPPREVLINK{playtest::kTown, 9, 8, 1};
    hero->x = static_cast<int16_t>(Cell(4));
    hero->y = static_cast<int16_t>(Cell(4));
    hero->nDir = 2;
    GAMESTATE_PressKeyPlay(Key(kUp));
    FinishMapChange();
    EXPECT_EQ(MAP_nID, playtest::kTown);
    EXPECT_EQ(hero->x, Cell(9));
    EXPECT_EQ(hero->y, Cell(8));
    EXPECT_EQ(hero->nDir, 1);
}

TEST_F(Play, TheMinesLinkToItsLevelsAsksForTheLevel) {
    MAP_Load(playtest::kMine);
    hero->x = static_cast<int16_t>(Cell(4));
    hero->y = static_cast<int16_t>(Cell(4));
    hero->nDir = 0;
    Calls();
    GAMESTATE_PressKeyPlay(Key(kDown));
    EXPECT_EQ(GAMESTATE_nState, 50);
    EXPECT_EQ(MAPCHANGE_Info.nMap, playtest::kMineLevel);
    EXPECT_EQ(MAP_nID, playtest::kMine);
}

TEST_F(Play, TheMenuKeyFirstLetsGoOfTheGazeTarget) {
    CHARACTER* wolf = Monster(hero->x + 48, hero->y);
    PLAYER_pGazeTarget = wolf;
    GAMESTATE_PressKeyPlay(Key(18));
    EXPECT_EQ(PLAYER_pGazeTarget, nullptr);
    EXPECT_EQ(GAMESTATE_nState, 2);
    GAMESTATE_PressKeyPlay(Key(18));
    EXPECT_EQ(GAMESTATE_nState, 3);
}

TEST_F(Play, TargetShortcutBarAndNothingKeys) {
    // The target key picks the enemy in sight.
    CHARACTER* wolf = Monster(hero->x + 24, hero->y);
    CHAR_SetAttribute(hero, CHAR_ATTR_SIGHT, 6);
    PLAYER_pGazeTarget = nullptr;
    GAMESTATE_PressKeyPlay(-6);
    EXPECT_EQ(PLAYER_pGazeTarget, wolf);
    Calls();
    GAMESTATE_PressKeyPlay(Key(19));
    EXPECT_EQ(PLAYER_nShortcutIndex, 6);
    GAMESTATE_PressKeyPlay(Key(19));
    EXPECT_EQ(PLAYER_nShortcutIndex, 0);
    for (int32_t key : {-10, Key(14)}) {
        GAMESTATE_PressKeyPlay(key);
        EXPECT_EQ(PLAYKEY_bPressed, 0);
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(Play, PartyKeysHandOverControlAndStopTheShake) {
    CHARACTER* second = Npc(playtest::kVillager, Cell(30), Cell(25));
    second->nSide = CHAR_SIDE_PLAYER;
    PARTY_Include(second);
    MAP_SetShake(1);
    MAP_SetFocus(Cell(40), Cell(30));
    GAMESTATE_PressKeyPlay(Key(12));
    EXPECT_EQ(PLAYER_pActivePlayer, second);
    EXPECT_EQ(MAP_nShakeType, 0);
    EXPECT_EQ(MAP_nFocusX, MAP_GetValidFocusX(hero->x));  // re-centred on the player it had
    GAMESTATE_PressKeyPlay(Key(13));  // nobody in the third place
    EXPECT_EQ(PLAYER_pActivePlayer, second);
    GAMESTATE_PressKeyPlay(Key(11));
    EXPECT_EQ(PLAYER_pActivePlayer, hero);
}

TEST_F(Play, QuickSlotKeysAndKeysWhileUnableToActAreConsumed) {
    struct Case {
        const char* what;
        int key;           // role
        uint32_t statuses;
        bool skill;
    } cases[] = {
        {"a quick-slot key", 5, 0, false},
        {"the last quick-slot key", 10, 0, false},
        {"a direction while stunned", kRight, 1u << 3, false},
        {"select while charmed", kSelect, 1u << 11, false},
        {"a direction while a skill runs", kLeft, 0, true},
    };
    ACT* skill = Act(playtest::kSkill, playtest::kDefineNoHit, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hero->nStateMask = c.statuses;
        hero->pAction = c.skill ? skill : hero->pActList;
        const int16_t x = hero->x;
        PLAYKEY_bPressed = 0;
        Press(Key(c.key));
        GAMESTATE_PressKeyPlay(Key(c.key));
        EXPECT_EQ(KEY_bPressed, 0);
        EXPECT_EQ(PLAYKEY_bPressed, 0);
        EXPECT_EQ(hero->x, x);
    }
    // Any other key goes to the attack handling.
    hero->nStateMask = 0;
    hero->pAction = hero->pActList;
    GAMESTATE_PressKeyPlay(Key(17));
    EXPECT_EQ(PLAYKEY_bPressed, 1);
    EXPECT_EQ(PLAYKEY_nCode, Key(17));
}

}  // namespace

}  // namespace gamestate_play_test
