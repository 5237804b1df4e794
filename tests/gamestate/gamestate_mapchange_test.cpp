// The map-change state's twelve frames (fade, change, banner, keys held off) and the portal
// keeper's list: destinations, fares, paying and travelling by touch and by keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "play_fixture.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_player.h"

namespace {

using playtest::PlayTest;
using testsupport::GameTables;

// Text ids for the two map names and the damaged-save message. The Banner and box checks compare
// against their texts.
constexpr int kTownName = 3200, kFieldName = 3201, kDamagedText = 3202;

class MapChangeState : public PlayTest {
protected:
    // The map-name banner reads u16 0 of the map's MAPINFOBASE row.
    void MoreTables(GameTables& t) override {
        t.At(EXCELDATA_MAPINFOBASE, playtest::kTown).u16(0, kTownName);
        t.At(EXCELDATA_MAPINFOBASE, playtest::kField).u16(0, kFieldName);
        t.Text(kTownName, "Town").Text(kFieldName, "Field");
        // The row at SAVE_TEXT_DAMAGED points at the text a failed resume must show.
        t.At(EXCELDATA_TEXTDATABASE, SAVE_TEXT_DAMAGED).u16(0, kDamagedText);
        t.Text(kDamagedText, "damaged");
    }
    void SetUp() override {
        PlayTest::SetUp();
        // The instant-message pool is created only when it does not exist yet.
        if (INSTANTMSGSYSTEM_pPool == nullptr) INSTANTMSGSYSTEM_Create();
        Start();
        KEY_SetActive();
    }
    // The banner of the map entered, or "" when none is shown.
    static std::string Banner() {
        // Only messages of kind INSTANTMSG_MAPNAME count, and the first one with text wins.
        for (int i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
            const INSTANTMSG& m = INSTANTMSGSYSTEM_pPool[i];
            if (m.nKind == INSTANTMSG_MAPNAME && m.pText != nullptr) return m.pText;
        }
        return "";
    }
    // This returns -1 when no map-name message exists, which is why the four frames before the
    // change expect -1.
    static int BannerDelay() {
        for (int i = 0; i < INSTANTMSGSYSTEM_nCount; ++i) {
            if (INSTANTMSGSYSTEM_pPool[i].nKind == INSTANTMSG_MAPNAME) return INSTANTMSGSYSTEM_pPool[i].nDelay;
        }
        return -1;
    }
};

// Frame by frame: the darkness, where the party is, whether play ran (the banner's delay counts
// down only in play frames) and the sub-state after the frame.
TEST_F(MapChangeState, TwelveFramesFadeOutChangeOnTheFifthRunPlayUnderTheBlackAndFadeBack) {
    // Alpha rises by 25 a frame to 100. The map changes on frame 5, where the banner starts at
    // delay 5. Its delay drops to 2 while the screen is black. The fade back freezes the delay at
    // 2. Frame 12 returns to state 2 with alpha still 25.
    struct Row {
        int alpha, map, bannerDelay, state;
    } rows[] = {
        {25, playtest::kTown, -1, 43},  {50, playtest::kTown, -1, 43},  {75, playtest::kTown, -1, 43},
        {100, playtest::kTown, -1, 43}, {100, playtest::kField, 5, 43}, {100, playtest::kField, 4, 43},
        {100, playtest::kField, 3, 43}, {100, playtest::kField, 2, 43}, {75, playtest::kField, 2, 43},
        {50, playtest::kField, 2, 43},  {25, playtest::kField, 2, 43},  {25, playtest::kField, 2, 2},
    };
    // The arguments become MAPCHANGE_Info's map, tile x, tile y and facing, as PortalState's check
    // of those fields shows.
    MAPCHANGE_Set(playtest::kField, 2, 3, 0);
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
    ASSERT_EQ(GAMESTATE_nState, GAMESTATE_MAP_CHANGE);
    EXPECT_EQ(MAPCHANGE_nAlpha, 0);
    for (size_t f = 0; f < std::size(rows); ++f) {
        SCOPED_TRACE(f);
        Frame();
        EXPECT_EQ(MAPCHANGE_nAlpha, rows[f].alpha);
        EXPECT_EQ(MAP_nID, rows[f].map);
        EXPECT_EQ(BannerDelay(), rows[f].bannerDelay);
        EXPECT_EQ(GAMESTATE_nState, rows[f].state);
    }
    EXPECT_EQ(Banner(), "Field");
    // The hero stands at the tile's centre on 16-pixel tiles: 2 * 16 + 8 = 40 and 3 * 16 + 8 = 56.
    EXPECT_EQ(hero->x, 2 * 16 + 8);
    EXPECT_EQ(hero->y, 3 * 16 + 8);
    // MAPPREVLINK_Info records the map that was left.
    EXPECT_EQ(MAPPREVLINK_Info.nMap, playtest::kTown);
}

TEST_F(MapChangeState, AChangeFromPlayHoldsTheKeysOffAServicesChangeDoesNot) {
    struct Case {
        int from;
        bool locked;
    } cases[] = {{GAMESTATE_PLAY, true}, {GAMESTATE_NPC, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Each case enters play again first, so the previous case's map change does not carry
        // over.
        GAMESTATE_SetState(GAMESTATE_PLAY);
        KEY_SetActive();
        // The state is written directly, so GAMESTATE_SetState treats c.from as the state it
        // leaves.
        GAMESTATE_nState = c.from;
        MAPCHANGE_Set(playtest::kTown, 20, 15, 0);
        GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
        EXPECT_EQ(MAPCHANGE_bKeyLock, c.locked ? 1 : 0);
        // In frames 1 to 11, keys are held off only when the change came from play. After frame 12
        // they are on in both cases and the lock is cleared.
        for (int f = 0; f < 11; ++f) {
            Frame();
            EXPECT_EQ(KEY_bActive, c.locked ? 0 : 1) << f;
        }
        Frame();
        EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
        EXPECT_EQ(KEY_bActive, 1);
        EXPECT_EQ(MAPCHANGE_bKeyLock, 0);
    }
}

TEST_F(MapChangeState, AResumeLoadsTheSaveOnTheFifthFrameAndNamesTheMapThenCurrent) {
    INVEN_SetMoney(1234);
    ASSERT_EQ(SAVE_Save(), 1);  // the game to resume: on the town, with 1234 gold
    INVEN_SetMoney(99);         // spent since: the load brings the saved purse back
    // A map of -1 with tiles of -1 asks for the saved game to be resumed instead of a change.
    MAPCHANGE_Set(-1, -1, -1, 0);
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
    for (int f = 0; f < 12; ++f) {
        // The call log is checked every frame, and ChangeMap is never called. The resume goes
        // through the load only.
        Calls();
        Frame();
        // The purse is 99 through the fourth frame. The load on the fifth (f == 4) brings back
        // 1234, and the Town banner appears with it.
        EXPECT_EQ(INVEN_GetMoney(), f < 4 ? 99u : 1234u) << f;
        EXPECT_EQ(MAP_nID, playtest::kTown) << f;
        EXPECT_EQ(Named("MAPSYSTEM_ChangeMap").size(), 0u);
        if (f == 4) {
            EXPECT_EQ(Banner(), "Town");
        }
    }
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
}

// The message says the save is damaged (not "That cannot be done right now.").
TEST_F(MapChangeState, AResumeWithoutALoadableSaveReturnsToTheMainMenuSayingTheSaveIsDamaged) {
    // With no save written, the fifth frame's load fails. The state becomes 51 with the damaged
    // text shown and no banner.
    MAPCHANGE_Set(-1, -1, -1, 0);
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_EQ(GAMESTATE_nState, 51);
    ASSERT_EQ(POPUPMSG_bOn, 1);
    EXPECT_STREQ(POPUPMSG_pText, "damaged");
    EXPECT_EQ(Banner(), "");
    POPUPMSG_Free();
}

// Five portal rows, one of them on the town: four destinations by touch or by keys.
class PortalState : public MapChangeState {
protected:
    void MoreTables(GameTables& t) override {
        MapChangeState::MoreTables(t);
        t.Size(EXCELDATA_PORTALINFOBASE, 5);
        // Columns are the map, tile x, tile y and two further bytes. The test below expects fares
        // of 14000, 2000, 10000 and 0 for rows 0, 2, 3 and 4.
        const int rows[][5] = {
            {playtest::kField, 2, 3, 6, 0},   // fare (3 + 4) * 2000
            {playtest::kTown, 20, 15, 3, 4},  // the current map
            {playtest::kNoSave, 4, 4, 3, 5},
            {playtest::kMine, 4, 4, -2, 4},
            {playtest::kWayBack, 4, 4, 3, 4},
        };
        for (int r = 0; r < 5; ++r) {
            t.At(EXCELDATA_PORTALINFOBASE, r).u8(0, rows[r][0]).u8(1, rows[r][1]).u8(2, rows[r][2]);
            t.At(EXCELDATA_PORTALINFOBASE, r).u8(3, static_cast<uint8_t>(rows[r][3])).u8(4, rows[r][4]);
        }
        t.At(EXCELDATA_TEXTDATABASE, 6).u16(0, 3206);
        t.At(EXCELDATA_TEXTDATABASE, 77).u16(0, 3277);
        t.Text(3206, "Not enough money.").Text(3277, "Travel for this fare?");
    }
    void SetUp() override {
        MapChangeState::SetUp();
        // A villager 16 pixels below the hero is set as the near NPC before any test opens the
        // list.
        PLAYER_pNearNPC = Npc(playtest::kVillager, hero->x, hero->y + 16);
    }
    static void Touch(const UICONTROL& c) {
        // Press and release land on the control's centre point, cx and cy.
        const int x = c.cx, y = c.cy;
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_PRESS, x, y, 0);
        UICONTROLLIST_Event(&UI_listControl, UICONTROL_RELEASE, x, y, 0);
    }
    static std::string BoxText() { return (POPUPMSG_bOn & 1) && POPUPMSG_pText != nullptr ? POPUPMSG_pText : ""; }
};

TEST_F(PortalState, FourDestinationsInTableOrderWithTheirFaresAndTheExitBelow) {
    GAMESTATE_SetState(48);
    ASSERT_EQ(GAMESTATE_nState, 48);
    EXPECT_EQ(PORTALMENU_nCurrentID, 1);
    EXPECT_EQ(NPCPopup.nFlags & 1, 0u);  // touches go to the list
    ASSERT_EQ(UI_listControl.nCount, 5);
    // The dialog's frame is 176 x 160 in the middle of the 480 x 320 screen; rows start 18 px
    // below the top of its content area, 25 px below the frame's top.
    const PopupRect frame{152, 328, 80, 240, 176, 160};
    // top = 80 + 25 + 18 = 123, so the destinations sit at y 123, 153, 183 and 213, each 30 high.
    const int top = frame.y1 + 25 + 18;
    const int rows[] = {0, 2, 3, 4};
    const int fares[] = {14000, 2000, 10000, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const UICONTROL& c = UI_listControl.pControl[i];
        // nExtra holds the PORTALINFOBASE row behind each control, and PORTALMENU_GetFare is asked
        // by that row.
        EXPECT_EQ(c.nExtra, rows[i]);
        EXPECT_EQ(c.x, frame.x1);
        EXPECT_EQ(c.y, top + 30 * i);
        EXPECT_EQ(c.cx, frame.x1 + 88);
        EXPECT_EQ(c.w, 176);
        EXPECT_EQ(c.h, 30);
        EXPECT_EQ(PORTALMENU_GetFare(c.nExtra), fares[i]);
    }
    const UICONTROL& exit = UI_listControl.pControl[4];
    // The exit is at x 152 + 150 = 302 and y 123 + 90 + 15 = 228, with a size of 90 x 35.
    EXPECT_EQ(exit.x, frame.x1 + 150);
    EXPECT_EQ(exit.y, top + 30 * 3 + 15);
    EXPECT_EQ(exit.w, 90);
    EXPECT_EQ(exit.h, 35);
    GAMESTATE_DrawPortal();
    Touch(exit);
    // Touching the exit returns to play and frees the control list.
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(UI_listControl.pControl, nullptr);
}

TEST_F(PortalState, ATouchPaysTheFareAndTravelsOrSaysTheMoneyIsShort) {
    struct Case {
        uint32_t money;
        int state;
        uint32_t left;
        const char* box;
    } cases[] = {{13999, 48, 13999, "Not enough money."}, {14000, 43, 0, ""}, {20000, 43, 6000, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        GAMESTATE_SetState(GAMESTATE_PLAY);
        POPUPMSG_Free();
        // The previous case's destination is overwritten, so the next check can only see the one
        // just paid for.
        MAPCHANGE_Set(0, 0, 0, 0);
        INVEN_SetMoney(c.money);
        GAMESTATE_SetState(48);
        ASSERT_EQ(GAMESTATE_nState, 48);
        Touch(UI_listControl.pControl[0]);
        EXPECT_EQ(GAMESTATE_nState, c.state);
        EXPECT_EQ(INVEN_GetMoney(), c.left);
        EXPECT_EQ(BoxText(), c.box);
        if (c.state == 43) {
            EXPECT_EQ(MAPCHANGE_Info.nMap, playtest::kField);
            EXPECT_EQ(MAPCHANGE_Info.nTileX, 2);
            EXPECT_EQ(MAPCHANGE_Info.nTileY, 3);
            EXPECT_EQ(MAPCHANGE_Info.nFacing, 0);
            // The touch pays and starts the change to the field at tile 2, 3 with facing 0. The
            // list is freed.
            EXPECT_EQ(MAPCHANGE_bKeyLock, 0);  // entered from the portal list, not from play
            EXPECT_EQ(UI_listControl.pControl, nullptr);
        }
    }
}

TEST_F(PortalState, KeysMoveAFocusOfTheirOwnAndSelectAsksTheFareQuestion) {
    INVEN_SetMoney(50000);
    GAMESTATE_SetState(48);
    ASSERT_EQ(GAMESTATE_nState, 48);
    EXPECT_EQ(PORTALMENU_nFocus, 0);  // lit from the opening on
    struct Step {
        int role, focus;
    } steps[] = {{3, 1}, {3, 2}, {3, 3}, {3, 0}, {2, 3}, {2, 2}};
    for (const Step& s : steps) {
        GAMESTATE_PressKeyPortal(Key(s.role));
        EXPECT_EQ(PORTALMENU_nFocus, s.focus);
    }
    GAMESTATE_PressKeyPortal(Key(4));  // the mine: (5 + 0) * 2000
    EXPECT_EQ(BoxText(), "Travel for this fare?");
    EXPECT_EQ(POPUPMSG_nType, POPUPMSG_TYPE_YESNO);
    EXPECT_EQ(POPUPMSG_nDisplayType, POPUPMSG_DISPLAY_MONEY_ABOVE);
    // The question carries the fare 10000 as its parameter, shown above it as money.
    EXPECT_EQ(POPUPMSG_nParam, 10000u);
    // The yes callback and its parameter are copied before the box is freed, then called by hand.
    POPUPMSG_Callback yes = POPUPMSG_fpOK;
    const uint64_t param = POPUPMSG_nParam;
    POPUPMSG_Free();
    ASSERT_NE(yes, nullptr);
    // Answering yes pays 10000 of the 50000, leaving 40000, and starts the change to the mine.
    yes(param);
    EXPECT_EQ(GAMESTATE_nState, 43);
    EXPECT_EQ(MAPCHANGE_Info.nMap, playtest::kMine);
    EXPECT_EQ(INVEN_GetMoney(), 40000u);
    // Back leaves the list without travelling.
    GAMESTATE_SetState(GAMESTATE_PLAY);
    GAMESTATE_SetState(48);
    // Role 18 leaves for play with the purse unchanged.
    GAMESTATE_PressKeyPortal(Key(18));
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(INVEN_GetMoney(), 40000u);
}

// Counts draw calls across GAMESTATE_Draw calls. The test resets it itself.
int controlsDrawn = 0;
void CountDraw(UICONTROL*) { ++controlsDrawn; }

// The fare question stands over the window with its destinations and exit button still in it, and
// a game frame draws the question once, one step of its opening at a time.
TEST_F(PortalState, TheFareQuestionIsDrawnOnceAFrameOverTheWindowAndItsList) {
    INVEN_SetMoney(50000);
    GAMESTATE_SetState(48);
    ASSERT_EQ(GAMESTATE_nState, 48);
    // Each of the five controls draws through CountDraw, so each full draw of the list adds 5.
    for (int i = 0; i < UI_listControl.nCount; ++i) UI_listControl.pControl[i].fpDraw = CountDraw;
    controlsDrawn = 0;
    GAMESTATE_Draw();
    EXPECT_EQ(controlsDrawn, 5);  // four destinations and the exit
    GAMESTATE_PressKeyPortal(Key(4));
    ASSERT_EQ(BoxText(), "Travel for this fare?");
    // The box opens from the screen's middle row. Each draw moves nCurrentY one step: first to
    // middle - 1, then to the frame's top.
    const int middle = GRPX_GetScreenHeight() / 2;
    ASSERT_EQ(popup.nCurrentY, middle);
    ASSERT_LT(popup.frame.y1, middle - 1);
    controlsDrawn = 0;
    // While the question opens, the list is still drawn exactly once per frame.
    GAMESTATE_Draw();
    EXPECT_EQ(popup.nCurrentY, middle - 1);
    EXPECT_EQ(controlsDrawn, 5);
    GAMESTATE_Draw();
    EXPECT_EQ(popup.nCurrentY, popup.frame.y1);
    EXPECT_EQ(controlsDrawn, 10);
    // No closes the box. The list keeps drawing and the state stays 48.
    POPUPMSG_PressKey(Key(18));  // no: the list alone again
    ASSERT_EQ(POPUPMSG_bOn & 1, 0);
    GAMESTATE_Draw();
    EXPECT_EQ(controlsDrawn, 15);
    EXPECT_EQ(GAMESTATE_nState, 48);
}

TEST_F(PortalState, WithNoOtherPortalTheListGoesBackToPlay) {
    // Only the field's row is left. On the field it is the current map, so there are no
    // destinations.
    PORTALINFOBASE_nRecordCount = 1;  // only the field's row
    MAP_nID = playtest::kField;
    // Opening with nothing to offer returns straight to play, with no list built and bit 0 of
    // NPCPopup's flags clear.
    GAMESTATE_SetState(48);
    EXPECT_EQ(GAMESTATE_nState, GAMESTATE_PLAY);
    EXPECT_EQ(UI_listControl.pControl, nullptr);
    EXPECT_EQ(NPCPopup.nFlags & 1, 0u);
}

}  // namespace
