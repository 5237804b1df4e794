// The in-game sub-state switch and the frame of the running game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_system.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "engine/i_game.h"
#include "engine/i_key.h"
#include "engine/m_state.h"
#include "frontend/statemainmenu_selectclass.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/gamestate_npc.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/gamestate_store.h"
#include "gamestate/gamestate_wipeout.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_ai.h"
#include "gamestate/gamestate_equip.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/gamestate_system.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "host/host_trace.h"
#include "platform/RZ_cpufb.h"
#include "platform/RZ_graphic.h"
#include "support/engine_reset.h"
#include "support/sound_fixture.h"
#include "touch/vp_control.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_surface.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_map.h"
#include "touch/w_TouchUIView.h"
#include "world/s_player.h"

namespace {

class GameState : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetEngine();
        ASSERT_EQ(InitializeRendererFunctions(6), 1);
        ASSERT_EQ(RZ_cpufbInstall(RZ_CPUFB_DEFAULT_WIDTH, RZ_CPUFB_DEFAULT_HEIGHT), 1);
        ASSERT_EQ(GRP_Initialize(), 1);
        isSaveLcdOn = false;
        SURFACE_nType = 0;
        PLAYER_pActivePlayer = nullptr;
        host::trace_take();
    }
    void TearDown() override {
        GAMESTATE_Reset();
        SURFACE_nType = 0;
        PLAYER_pActivePlayer = nullptr;
        isSaveLcdOn = false;
        testsupport::ResetEngine();
    }
    static std::vector<std::string> Calls() {
        std::vector<std::string> names;
        for (const host::TraceEntry& e : host::trace_take()) names.push_back(e.name);
        return names;
    }
    // Enters a sub-state and forgets what that recorded.
    static void Enter(int n) {
        GAMESTATE_SetState(n);
        host::trace_take();
    }
    // Enters play with recorders in place of its process, draw and key handlers: these tests are
    // about the switch and the frame around the handlers, not about play itself.
    static void EnterPlay() {
        Enter(2);
        GAMESTATE_fpProcess = [] { host::trace("play:process"); };
        GAMESTATE_fpDraw = [] { host::trace("play:draw"); };
        GAMESTATE_fpPressKey = [](int32_t key) { host::trace("play:key", key); };
    }
    static void Press(int32_t code) {
        KEY_nCode = code;
        KEY_bPressed = 1;
    }
    static int32_t Key(int role) { return KEYSET_nData[role]; }
};

using Names = std::vector<std::string>;

TEST_F(GameState, ASwitchRunsTheOldExitClosesTheWipeOutPopupAndCopiesTheScreenForTheStore) {
    Enter(5);
    EQUIPMENU_nActiveArea = EQUIPMENU_AREA_LIST;  // the equipment page's exit gives the slots the focus
    WipeOutPopup.nFlags = 1;
    uint16_t* pixels = static_cast<uint16_t*>(RZ_GRP_GET_FRAME_BUFFER_POINTER(GRP_MainFrameBuffer));
    pixels[100] = 0xF81F;
    GAMESTATE_SetState(16);
    EXPECT_EQ(EQUIPMENU_nActiveArea, EQUIPMENU_AREA_SLOTS);
    EXPECT_EQ(WipeOutPopup.nFlags & 1, 0u);
    EXPECT_EQ(GAMESTATE_nState, 16);
    ASSERT_TRUE(isSaveLcdOn);
    pixels[100] = 0;
    GRP_RestoreLCD();
    EXPECT_EQ(pixels[100], 0xF81F);  // the copy was taken before the store's screen

    // The play field is not drawn under the store while the copy is in use.
    GAMESTATE_fpProcess = nullptr;
    GAMESTATE_fpDraw = [] { host::trace("store screen"); };
    Calls();
    GAMESTATE_Draw();
    EXPECT_EQ(Calls(), (Names{"store screen"}));
    GAMESTATE_SetState(2);
}

TEST_F(GameState, SwitchingToTheSameNumberRunsExitAndEnterAgain) {
    MEM_Reset();
    MEM_Create();
    LISTBOXPOOL_Create();
    // The system page's enter takes a list box and its exit gives it back.
    Enter(GAMESTATE_SYSTEM);
    ASSERT_NE(GAMESYSTEM_pListBox, nullptr);
    LISTBOX* box = LISTBOXPOOL_Allocate();
    ASSERT_NE(box, nullptr);
    GAMESYSTEM_nListBox[0] = 99;
    GAMESTATE_SetState(GAMESTATE_SYSTEM);
    EXPECT_EQ(GAMESYSTEM_nListBox[0], 28) << "the enter ran again";
    ASSERT_NE(GAMESYSTEM_pListBox, nullptr);
    EXPECT_NE(GAMESYSTEM_pListBox, box);
    EXPECT_EQ(box->bUsed, 0);  // the old screen's list boxes are given back
    GAMESTATE_SetState(2);
    LISTBOXPOOL_Reset();
    MEM_Reset();
}

TEST_F(GameState, ANumberWithoutARowInstallsNothingButIsRecorded) {
    for (int n : {20, 46, 1, 60}) {
        SCOPED_TRACE(n);
        Enter(2);
        GAMESTATE_SetState(n);
        EXPECT_TRUE(Calls().empty());
        EXPECT_EQ(GAMESTATE_nState, n);
        EXPECT_TRUE(GAMESTATE_fpEnter == nullptr && GAMESTATE_fpExit == nullptr && GAMESTATE_fpProcess == nullptr &&
                    GAMESTATE_fpDraw == nullptr && GAMESTATE_fpPressKey == nullptr);
        STATE_ProcessGame();
        EXPECT_TRUE(Calls().empty());
    }
}

TEST_F(GameState, AnEnterThatSwitchesAgainLeavesTheInnerNumber) {
    Enter(7);
    // Without list boxes the crafting screen cannot open and hands back to play at once.
    LISTBOXPOOL_Reset();
    GAMESTATE_SetState(31);
    LISTBOXPOOL_Create();
    EXPECT_EQ(GAMESTATE_nState, 2);
    EXPECT_EQ(GAMESTATE_fpDraw, GAMESTATE_DrawPlay);
    EXPECT_EQ(isStateChanged, 0);
    GAMESTATE_SetState(7);
    EXPECT_EQ(GAMESTATE_nState, 7);
}

TEST_F(GameState, FiftyOneLeavesTheGameForTheMainMenu) {
    testsupport::SoundStage sound;
    STATE_Set(STATE_GAME);
    Enter(2);
    SOUNDSYSTEM_PlayBGM_IPHONE(1);
    SOUNDSYSTEM_PlayBGM_Ambient(3);
    ASSERT_EQ(testsupport::PlayingEvents(), (Names{"BGM/m1", "SE/e3"}));
    GAMESTATE_SetState(51);
    // The game's music and ambient stop; the main menu plays its own, music row 0.
    EXPECT_EQ(testsupport::PlayingEvents(), Names{"BGM/m0"});
    EXPECT_EQ(STATE_nState, STATE_MENU);
    EXPECT_EQ(GAMESTATE_nState, 51);
    EXPECT_EQ(GAMESTATE_fpDraw, nullptr);
}

int32_t g_answered;
void Answered(uint64_t) { ++g_answered; }

TEST_F(GameState, KeysGoToTheMessageBoxOnlyAndWaitDuringAFade) {
    MEM_Reset();
    MEM_Create();
    ASSERT_EQ(TEXTCTRLSYSTEM2_Create(), 1);
    g_answered = 0;
    EnterPlay();
    POPUPMSG_CreateOK("Saved.", 0, 0, Answered, 0);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    // A key the box does not answer goes nowhere else; play stands still under the box.
    Press(Key(2));
    STATE_ProcessGame();
    EXPECT_EQ(Calls(), (Names{"play:draw"}));
    EXPECT_EQ(KEY_bPressed, 0);
    EXPECT_EQ(POPUPMSG_bOn, 1);
    // Select closes it and calls back; play goes on in the same frame.
    Press(Key(4));
    STATE_ProcessGame();
    EXPECT_EQ(Calls(), (Names{"play:process", "play:draw"}));
    EXPECT_EQ(KEY_bPressed, 0);
    EXPECT_EQ(POPUPMSG_bOn, 0);
    EXPECT_EQ(g_answered, 1);

    struct Fade {
        int32_t type, progressAfter;
    } fades[] = {{1, 25}, {2, 75}};
    for (const Fade& fade : fades) {
        SCOPED_TRACE(fade.type);
        SURFACE_Command(fade.type, 0, 0);
        Press(Key(4));
        STATE_ProcessGame();
        EXPECT_EQ(Calls(), (Names{"play:draw"}));
        EXPECT_EQ(SURFACE_nParam2, fade.progressAfter);  // the fade stepped once after the field was drawn
        EXPECT_EQ(KEY_bPressed, 1);  // still pending
    }
    SURFACE_Command(3, 0, 40);  // a held colour does not stop keys or processing
    STATE_ProcessGame();
    EXPECT_EQ(Calls(), (Names{"play:key", "play:process", "play:draw"}));
    EXPECT_EQ(SURFACE_nParam2, 40);
    EXPECT_EQ(KEY_bPressed, 0);
}

TEST_F(GameState, AHeldDirectionReachesPlayEveryFrameAndOtherKeysOnce) {
    EnterPlay();
    Press(Key(1));
    for (int frame = 0; frame < 3; ++frame) {
        GAMESTATE_PressKey();
        const std::vector<host::TraceEntry> calls = host::trace_take();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "play:key");
        EXPECT_EQ(calls[0].a, Key(1));
        EXPECT_EQ(KEY_bPressed, 1);
    }
    Press(Key(4));
    GAMESTATE_PressKey();
    GAMESTATE_PressKey();
    EXPECT_EQ(Calls(), (Names{"play:key"}));
    EXPECT_EQ(KEY_bPressed, 0);

    // Other sub-states take each key once, direction or not: up once moves the AI page's focus
    // from the first row to the last.
    Enter(41);
    Press(Key(2));
    GAMESTATE_PressKey();
    GAMESTATE_PressKey();
    EXPECT_EQ(AIMENU_nIndex, 2);
}

TEST_F(GameState, ReleasingADirectionStopsAWalkerOnTheGrid) {
    ACT walk{1, 1, 6, 8, 1, 0, nullptr};
    ACT stand{0, 1, 0, 8, 1, 0, &walk};
    struct Case {
        const char* what;
        ACT* act;
        int16_t x, y;
        bool stops_at_once, aligns;
    } cases[] = {
        {"walking on the grid", &walk, 16, 24, true, false},
        {"walking between grid points", &walk, 19, 24, false, true},
        {"walking, y off the grid", &walk, 16, 28, false, true},
        {"standing", &stand, 19, 24, false, false},
        {"no act", nullptr, 16, 24, false, false},
    };
    CHARACTER player{};
    PLAYER_pActivePlayer = &player;
    EnterPlay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHAR_Initialize(&player);
        player.pActList = &stand;
        player.pAction = c.act;
        player.x = c.x;
        player.y = c.y;
        player.bApproach = 1;
        Press(Key(3));
        KEY_bReleased = 1;
        GAMESTATE_PressKey();
        const std::vector<host::TraceEntry> calls = host::trace_take();
        std::vector<std::string> names;
        for (const host::TraceEntry& e : calls) {
            if (e.name.rfind("play:", 0) == 0) names.push_back(e.name);
        }
        EXPECT_EQ(names, Names{"play:key"});  // the handler hears the key once more
        EXPECT_EQ(player.pAction, c.stops_at_once ? &stand : c.act);
        EXPECT_EQ(player.bAlignGrid, c.aligns ? 1 : 0);
        EXPECT_EQ(player.bApproach, c.act == &walk ? 0 : 1);
        EXPECT_EQ(KEY_bPressed, 0);
        EXPECT_EQ(KEY_bReleased, 0);
    }
    // Releasing another key leaves the walker alone and handles what is pending.
    CHAR_Initialize(&player);
    player.pAction = &walk;
    player.x = 16;
    KEY_bPressed = 0;
    KEY_nCode = Key(4);
    KEY_bReleased = 1;
    GAMESTATE_PressKey();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(KEY_bReleased, 0);
}

TEST_F(GameState, ThePlayFieldIsDrawnUnderMostSubStates) {
    struct Case {
        int state;
        bool field;  // the play field is drawn
        Names draws;
    } cases[] = {
        {2, true, {}},
        {GAMESTATE_HELP, true, {}},  // the help page draws nothing of its own
        {43, false, {}},  // no map is loaded here: the fade draws only its black
        {31, false, {}},  // the crafting screen copied the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        isSaveLcdOn = false;
        if (c.state == 31) {
            // The crafting screen takes its slots from the pool and its list boxes.
            MEM_Reset();
            MEM_Create();
            LISTBOXPOOL_Create();
        }
        Enter(c.state);
        // A drawn play field paints the whole ground once and keeps it.
        MAP_nPaintType = MAP_PAINT_ALL;
        GAMESTATE_Draw();
        EXPECT_EQ(MAP_nPaintType, c.field ? MAP_PAINT_RESTORE : MAP_PAINT_ALL);
        Names draws;
        for (const std::string& name : Calls()) {
            if (name.rfind("GAMESTATE_", 0) == 0) draws.push_back(name);
        }
        EXPECT_EQ(draws, c.draws);
    }
    GAMESTATE_Reset();
    LISTBOXPOOL_Reset();
    MEM_Reset();
    MAP_nPaintType = MAP_PAINT_NONE;
}

TEST_F(GameState, TheGameMenuFreezesThePlayFieldAndDrawsItself) {
    Enter(2);
    g_uiView.nPage = 5;
    GAMESTATE_SetState(3);
    EXPECT_EQ(TouchUIView_getState(), 0);
    EXPECT_TRUE(isSaveLcdOn);
    GAMEMENU_nTabIndex = 0;
    Press(Key(1));
    for (int frame = 0; frame < 3; ++frame) {
        STATE_ProcessGame();
        EXPECT_EQ(g_uiView.nFrame, static_cast<uint32_t>(frame + 1)) << "the menu draws a frame";
        EXPECT_EQ(KEY_bPressed, 0);  // the menu takes the pending key: right, the next tab
        EXPECT_EQ(GAMEMENU_nTabIndex, 1);
        EXPECT_EQ(GAMESTATE_nState, 3);
    }
}

// Opening the game menu saves the screen into the back buffer that held play's painted ground, and
// a key page visited from the menu is what is saved when the menu opens again: play paints its
// ground anew rather than restoring the page.
TEST_F(GameState, PlayPaintsItsGroundAgainAfterTheGameMenu) {
    EnterPlay();
    GAMESTATE_SetState(GAMESTATE_SYSTEM);
    MAP_nPaintType = MAP_PAINT_RESTORE;
    GAMESTATE_SetState(3);
    EXPECT_EQ(MAP_nPaintType, MAP_PAINT_ALL);
    GAMESTATE_Reset();
    MAP_nPaintType = MAP_PAINT_NONE;
}

TEST_F(GameState, EnteringFromTheClassConfirmationStartsANewGame) {
    MEM_Reset();
    MEM_Create();
    CHARSYSTEM_Create();
    GAMEINFO_nActiveSlot = 0;
    CREATECHARACTER_nFocusClass = 4;
    PLAYER_pMainPlayer = nullptr;
    std::memcpy(CHARSYSTEM_pHeroName, "Old", 4);
    STATE_nState = STATE_CONFIRMCHAR;
    STATE_Set(STATE_GAME);
    ASSERT_NE(PLAYER_pMainPlayer, nullptr);  // the hero of the chosen class
    EXPECT_EQ(PLAYER_pMainPlayer->nClass, 4);
    EXPECT_EQ(CHARSYSTEM_pHeroName[0], '\0');  // with an empty name
    EXPECT_EQ(g_uiView.pEffect, &g_TouchEffect) << "the game menu is made";
    // The pad was made: active, with its objects from the layout.
    EXPECT_EQ(gVpState.nMode, 1u);
    EXPECT_EQ(gVpControl[VP_MENU].used, 1u);

    CHARACTER* hero = PLAYER_pMainPlayer;
    VP_Reset();
    STATE_nState = STATE_SAVESLOT;  // a resumed game starts elsewhere
    g_uiView = TOUCHUIVIEW{};
    STATE_Set(STATE_GAME);
    EXPECT_EQ(g_uiView.pEffect, &g_TouchEffect);
    EXPECT_EQ(gVpState.nMode, 1u);
    EXPECT_EQ(gVpControl[VP_MENU].used, 1u);
    EXPECT_EQ(PLAYER_pMainPlayer, hero);
    CREATECHARACTER_nFocusClass = 0;
    CHARSYSTEM_Reset();
    MEM_Reset();
}

}  // namespace
