/*
 * Runs the play sub-state. Each frame ProcessPlay first fires any talk queued on the previous
 * frame. It then steps effects, spawn points, objects, characters, item messages and weather, and
 * advances the global cool-time counter last. Drawing lays down the field (the world's layers, in
 * sepia when the map asks) and, unless a pop-up is on, the heads-up display with the target panel.
 * Play keys switch members, cycle or drop the gaze target, open the game menu, run shortcuts, walk
 * or turn, or queue a talk; any other key is handed on through PLAYKEY_bPressed and PLAYKEY_nCode.
 * Map links go through CheckMapLink and then GoMapLink, which switches to a map-change sub-state.
 */
#include "gamestate/gamestate_play.h"

#include <cstdio>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_move.h"
#include "character/s_character_skill.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_path.h"
#include "engine/i_appinfo.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_sound.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_mapchange.h"
#include "gamestate/gamestate_npc.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/vp_control.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_mapitem.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_weather.h"

int32_t g_nTargetNPC_State;
// Starts at -1 so that, even before any reset, the queue reads as "nothing pending".
int32_t g_nTargetNPC_Param = -1;
int32_t g_nTargetNPC_Frame;

namespace {

constexpr uint8_t kSepia = 1;
constexpr int32_t kMusicWait = 20;
constexpr uint32_t kSpawnPeriod = 150;  // spawn points are served every 151 play frames

constexpr int32_t kTalkEvent = 1, kTalkScreen = 2;
constexpr uint32_t kTalkTrigger = 1;
constexpr int32_t kTalkDistance = 4;

constexpr int32_t kStandAct = 0, kWalkAct = 1;
constexpr uint32_t kNoActStates = 0x8883C;  // statuses 2, 3, 4, 5, 11, 15 and 19
constexpr int32_t kNextTargetKey = -6, kNothingKey = -10;
constexpr int32_t kAutoSaveBit = 4;         // settings byte 0: save when a map link is taken

constexpr int32_t kWayBackMap = 97;
constexpr int32_t kMineMap = 212, kMineLevelMap = 211;
constexpr int32_t kSaveNoticeText = 31;
constexpr int32_t kLinkFlag = 128;

constexpr int32_t kMarkPack = 9;
constexpr int32_t kPlayerMark = 67, kTargetMark = 68, kGazeMark = 69;
constexpr uint8_t kScreenFilter = 5;

constexpr int32_t kHudUnit = 1, kGaugeUnit = 0;
constexpr int32_t kTargetFrame = 44, kRankFrameTop = 65, kRankFrameBottom = 66;
constexpr int32_t kGaugeEmpty = 76, kGaugeFull = 77, kGaugeEnd = 78;
constexpr int32_t kLevelRight = 210, kAnchorRight = 1;

// Layout key roles.
enum { kLeft = 0, kRight = 1, kUp = 2, kDown = 3, kSelect = 4, kMember1 = 11, kMember3 = 13, kMenuNone = 14, kBack = 18,
       kScroll = 19 };

// Roles index KEYSET_nData directly, so a role must lie within that table.
int32_t Key(int32_t role) { return KEYSET_nData[role]; }

// Null-safe: a missing character counts as not active.
bool Active(const CHARACTER* ch) { return ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE; }


// The facing a direction key asks for; -1 for any other key.
int32_t DirectionOfKey(int32_t code) {
    if (code == Key(kLeft)) return 1;
    if (code == Key(kRight)) return 3;
    if (code == Key(kUp)) return 2;
    if (code == Key(kDown)) return 0;
    return -1;
}

// Writing state 0 with param -1 is also how the queue is cleared. The frame count restarts so that
// ProcessTargetNPC waits one frame before running the talk.
void QueueTalk(int32_t state, int32_t param) {
    g_nTargetNPC_State = state;
    g_nTargetNPC_Param = param;
    g_nTargetNPC_Frame = 0;
}

// The player stands facing the NPC before the talk opens.
void FaceForTalk(CHARACTER* p, CHARACTER* npc) {
    CHAR_StartActionID(p, kStandAct);
    CHAR_SetDirection(p, CHAR_GetDirectionForCharacter(p, npc));
}

// Select beside an NPC: true when a talk was queued.
bool TryTalk(CHARACTER* p) {
    CHARACTER* npc = PLAYER_pNearNPC;
    // Distance 3 or less talks; at 4 or more the select key falls through to the other play-key
    // handling.
    if (!Active(npc) || CHAR_GetDistance(p, npc) >= kTalkDistance) return false;
    // A talk-trigger event takes priority over the NPC's own screen.
    const int32_t event = EVTSYSTEM_CheckAllEvent(kTalkTrigger);
    if (event != -1) {
        FaceForTalk(p, npc);
        QueueTalk(kTalkEvent, event);
        return true;
    }
    const int32_t display = NPCSYSTEM_CheckFunctionDisplay(npc->nDataID);
    // Any display value other than 0 or 1 means no talk, and select goes on as an ordinary play
    // key.
    if (display != 0 && display != 1) return false;
    FaceForTalk(p, npc);
    QueueTalk(kTalkScreen, display);
    return true;
}

// A direction key: turn (only on the grid), take a link under the player or step.
void PressDirection(CHARACTER* p, int32_t dir) {
    // Every direction key clears bApproach, even when the press returns early below.
    p->bApproach = 0;
    if (p->bAlignGrid) return;  // the step under way finishes first
    // The walk act starts only when it is not already running, so a held key does not restart its
    // frames on each press.
    if (p->pAction == nullptr || p->pAction->nID != kWalkAct) CHAR_StartActionID(p, kWalkAct);
    const bool onGrid = CHAR_IsOnGrid(p);
    // Off the grid a turn is not made at once: the old facing stays, and bAlignGrid lets the
    // current step finish. The new facing is taken on a later press, once the player is on the
    // grid.
    if (dir != p->nDir && !onGrid) {
        p->bAlignGrid = 1;
        return;
    }
    CHAR_SetDirection(p, dir);
    CHAR_SetTarget(p, nullptr);

    // Saving is asked about on the map being left: the change may already have run.
    const int32_t tx = p->x >> 4, ty = p->y >> 4;
    const bool saveHere = SAVE_IsOK() && (envInfoData[0] & kAutoSaveBit) != 0;
    // With byDirection set, only a link matching the facing just set is taken.
    if (GAMEPLAY_GoMapLinkByChar(p, tx, ty, true)) {
        if (saveHere) SAVE_AutoSave();
        return;
    }

    const int32_t r = CHAR_Move(p, dir, CHAR_GetAttr(p, CHAR_ATTR_MOVE_SPEED), false);
    // A successful step flags the item check, so the next ProcessPlay builds the item messages for
    // the new spot.
    if (r == CHAR_MOVE_OK) {
        MAPITEMSYSTEM_bCheck = 1;
    } else if (onGrid) {
        // On the grid, CHAR_MOVE_CANNOT ends the press without advancing the walk frame; other
        // failures still advance it.
        if (r == CHAR_MOVE_CANNOT) return;
        if (r == CHAR_MOVE_BLOCKED_MAP) CHAR_MoveAsBlock(p);
    } else {
        p->bAlignGrid = 1;
    }
    // The walk shows its steps while the key is held; an act without frames shows none.
    if (p->pAction != nullptr && p->pAction->nFrameCount > 0) {
        // The frame wraps: with 4 frames, frame 3 is followed by frame 0.
        p->nShowFrame = static_cast<int8_t>((p->nShowFrame + 1) % p->pAction->nFrameCount);
    }
}

void DrawMark(int32_t sprite, const CHARACTER* ch, int32_t scale) {
    const SPRITE* mark = SNASYS_GetSprite(kMarkPack, sprite);
    if (mark == nullptr) return;
    const int32_t x = MAP_GetScreenX(ch->x), y = MAP_GetScreenY(ch->y);
    // A positive scale draws through SPR_DrawEx; 0 draws the mark plainly. A missing sprite draws
    // nothing.
    if (scale > 0) {
        SPR_DrawEx(mark, x, y, 0, 0, scale);
    } else {
        SPR_Draw(mark, x, y);
    }
}

// The target's frame, its rank frame, level, name and life.
void DrawTarget(CHARACTER* target) {
    X_DrawPartEx(kHudUnit, 138, 1, kTargetFrame, 0, 1, 0);
    if (target->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, target->nDataID, 4);
        // The row is requested 4 bytes long, so index 3 lies within it. A nonzero byte there adds
        // the top and bottom rank frames at the screen's centre.
        if (monster != nullptr && monster[3] != 0) {
            const int32_t centre = GRPX_GetScreenWidth() / 2;
            X_DrawPartEx(kHudUnit, centre, 1, kRankFrameTop, 2, 1, 0);
            X_DrawPartEx(kHudUnit, centre, 36, kRankFrameBottom, 2, 1, 0);
        }
    }
    char level[16];
    std::snprintf(level, sizeof level, "LV.%d", static_cast<int>(target->nLevel));
    // The level ends where the life bar begins (212), on the bar's line: drawn from 210 on, the
    // bar, drawn after it, would cover it.
    GRPX_SetFontColorFromRGB(255, 255, 255);
    GRPX_DrawStringWithFont(level, kLevelRight, 23, kAnchorRight, 1);
    SCROLLTEXT_Draw(&SCROLLTEXT_Target);
    GAMEPLAY_DrawGauge(212, 26, CHAR_GetAttr(target, CHAR_ATTR_MAX_LIFE), target->nLife);
}

}  // namespace

void GAMEPLAY_Reset() { QueueTalk(0, -1); }

void GAMESTATE_EnterPlay() {
    // A negative MAP_nBGM leaves the current music as it is.
    if (MAP_nBGM >= 0) SOUNDSYSTEM_SetBGM(MAP_nBGM, kMusicWait);
}

void GAMESTATE_ProcessPlay() {
    // The pending talk runs first, so a talk queued by last frame's key opens before the world
    // moves again.
    GAMEPLAY_ProcessTargetNPC();
    EFFECTSYSTEM_Process();
    if (MAP_bFocusMove) MAP_MoveFocus();
    // The spawn check is strict: with the check time at 0, spawns run at counter 1 and set it to
    // 151; the next run is at counter 152, 151 frames later.
    if (GENSYSTEM_nCheckTime < g_nGlobalCoolTimeCount) {
        GENSYSTEM_Process();
        GENSYSTEM_nCheckTime = g_nGlobalCoolTimeCount + kSpawnPeriod;
    }
    GOBJSYSTEM_Process();
    CHARSYSTEM_Process();
    if (MAPITEMSYSTEM_bCheck) {
        const CHARACTER* p = PLAYER_pActivePlayer;
        // The flag is cleared even when there is no active player, so no stale check waits for
        // one.
        if (p != nullptr) MAPITEMSYSTEM_MakeMsg(p->x, p->y);
        MAPITEMSYSTEM_bCheck = 0;
    }
    MAPITEMSYSTEM_ProcessMsg();
    ACTTRANSSYSTEM_Process();
    INSTANTMSGSYSTEM_Process();
    if (MAP_nShakeType != 0) MAP_ProcessShake();
    WEATHERSYSTEM_Process();
    // The counter advances after all systems, so every system in one frame sees the same value.
    ++g_nGlobalCoolTimeCount;
    VP_Process();
}

void GAMEPLAY_StopWalk() {
    CHARACTER* p = PLAYER_pActivePlayer;
    // Only a walking player is stopped; standing or other acts are left alone.
    if (p == nullptr || p->pAction == nullptr || p->pAction->nID != kWalkAct) return;
    p->bApproach = 0;
    if (CHAR_IsOnGrid(p)) {
        CHAR_SetActionID(p, kStandAct, nullptr);
    } else {
        p->bAlignGrid = 1;
    }
}

void GAMEPLAY_ProcessTargetNPC() {
    if (g_nTargetNPC_State == 0) return;
    // Post-increment: the first call after queueing sees 0, moves it to 1 and returns; the second
    // call runs the talk.
    if (g_nTargetNPC_Frame++ < 1) return;
    const int32_t state = g_nTargetNPC_State, param = g_nTargetNPC_Param;
    // The queue is cleared before the handlers run, so they may queue a new talk, and a failed
    // state change does not repeat.
    QueueTalk(0, -1);
    if (state == kTalkEvent) {
        EVTSYSTEM_SetReady(param);
    } else if (state == kTalkScreen) {
        GAMESTATE_SetState(GAMESTATE_NPC);
        // The select press is sent only when the switch to the NPC screen actually happened.
        if (GAMESTATE_nState == GAMESTATE_NPC && param == 1) GAMESTATE_PressKeyNPC(Key(kSelect));
    }
}

void GAMEPLAY_DrawWorld() {
    // Layers are drawn from the ground up, and each call covers the ones before it.
    MAP_DrawBase();
    EFFECTSYSTEM_DrawGround();
    MAP_DrawLayer();
    ACTTRANSSYSTEM_Draw();
    EFFECTSYSTEM_DrawTop();
    MAP_DrawTopLayer();
    WEATHERSYSTEM_Draw();
}

void GAMEPLAY_DrawField() {
    const bool sepia = MAP_nBaseEffect == 1;
    if (sepia) GRP_AddColorTone(kSepia, 0);
    GAMEPLAY_DrawWorld();
    // The tone covers only the world: it is removed before GRPX_Start, so the display keeps its
    // normal colours.
    if (sepia) GRP_RemoveColorTone();
}

void GAMESTATE_DrawPlay() {
    GAMEPLAY_DrawField();
    GRPX_Start();
    // Bit 0 of POPUPMSG_bOn hides the whole heads-up display.
    if (!(POPUPMSG_bOn & 1)) GAMEPLAY_DrawUI();
}

void GAMEPLAY_DrawUI() {
    if (MAPITEMSYSTEM_nCount > 0) MAPITEMSYSTEM_DrawMsg();
    CHARACTER* target = PLAYER_pActivePlayer != nullptr ? PLAYER_pActivePlayer->pTarget : nullptr;
    if (target != nullptr) DrawTarget(target);
    VP_Draw();
    INSTANTMSGSYSTEM_Draw();
}

void GAMEPLAY_DrawGauge(int32_t x, int32_t y, int32_t max, int32_t current) {
    X_DrawPartEx(kGaugeUnit, x, y, kGaugeEmpty, 0, 1, 0);
    // Equal values, including 0 of 0, show the whole full part.
    if (current == max) {
        X_DrawPartEx(kGaugeUnit, x, y, kGaugeFull, 0, 1, 0);
        return;
    }
    SGL_Texture* texture = IMGSYS_GetGroup(kGaugeUnit);
    const IMGLOC* full = IMGSYS_GetLoc(kGaugeUnit, kGaugeFull);
    if (texture == nullptr || full == nullptr) return;
    // A life outside 0 .. max (or no maximum) shows as an empty or a full bar.
    int64_t width = 0;
    // The width is proportional: with current 30, max 120 and a full part 80 wide, it is 30 * 80 /
    // 120 = 20. The 64-bit product keeps large lives from overflowing.
    if (max > 0 && current > 0) width = current >= max ? full->w : int64_t{current} * full->w / max;
    GRPX_DrawPartEx(texture, x, y, full->sx, full->sy, static_cast<int32_t>(width), full->h, full->ox, full->oy, 0, 1, 0);
    // The end piece sits one pixel left of the fill's end; at width 0 it sits at x - 1.
    X_DrawPartEx(kGaugeUnit, x + static_cast<int32_t>(width) - 1, y, kGaugeEnd, 0, 1, 0);
}

void GAMEPLAY_DrawFocus() {
    GRP_AddFilter(kScreenFilter);
    CHARACTER* p = PLAYER_pActivePlayer;
    if (Active(p)) DrawMark(kPlayerMark, p, 0);
    CHARACTER* target = p != nullptr ? p->pTarget : nullptr;
    if (Active(target)) {
        int32_t scale = 0;
        // CHAR_nTargetFrame counts down once per draw, so the mark pulses: 6 gives 80, 5 gives
        // 130, 4 gives 120, down to 1 giving 90. At 0 the mark is drawn unscaled.
        if (CHAR_nTargetFrame >= 1) {
            scale = (CHAR_nTargetFrame % 6) * 10 + 80;
            --CHAR_nTargetFrame;
        }
        DrawMark(kTargetMark, target, scale);
    }
    if (Active(PLAYER_pGazeTarget)) DrawMark(kGazeMark, PLAYER_pGazeTarget, 0);
    GRP_RemoveFilter();
}

MAPLINK* GAMEPLAY_CheckMapLink(CHARACTER* ch, int32_t tileX, int32_t tileY, bool byDirection) {
    // The bounds are checked before MAP_nBaseInfo is indexed [y][x].
    if (tileX < 0 || tileY < 0 || tileX >= MAP_MAX_W || tileY >= MAP_MAX_H) return nullptr;
    if ((MAP_nBaseInfo[tileY][tileX] & kLinkFlag) == 0) return nullptr;
    if (!byDirection) return MAP_FindMapLinkNoDir(tileX, tileY);
    // Asking by direction without a character finds nothing.
    return ch != nullptr ? MAP_FindMapLink(tileX, tileY, ch->nDir) : nullptr;
}

// The tile arguments are ignored.
bool GAMEPLAY_GoMapLink(MAPLINK* link, int32_t, int32_t) {
    if (link == nullptr) return false;
    // On this map the link's own contents are ignored, and the stored previous link decides the
    // destination.
    if (MAP_nID == kWayBackMap) {
        const MAPPREVLINK& back = MAPPREVLINK_Info;
        MAPCHANGE_Set(back.nMap, back.nTileX, back.nTileY, back.nFacing);
        GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
        return true;
    }
    // nValue packs the target map in its low 10 bits and the facing in bits 10-12. For example,
    // 0x0C05 gives map 5 and facing 3.
    const int32_t target = link->nValue & 0x3FF;
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, target, 3);
    // When bit 0 of the map's info byte 2 is set and the notice has not yet been shown, no map
    // change starts. OK moves the player back, so the link must be taken again, yet the call still
    // returns true.
    if (info != nullptr && (info[2] & 1) != 0 && !MAPSYSTEM_IsSaveNotice(target)) {
        POPUPMSG_CreateOKFromTextData(kSaveNoticeText, 0, GAMEPLAY_AlaramSaveNotice, static_cast<uint64_t>(target));
        return true;
    }
    MAPCHANGE_Set(target, link->tx, link->ty, (link->nValue >> 10) & 7);
    // The mine level sub-state is used only outside network mode.
    if (!(GAMESTATE_bNetworkMode & 1) && MAP_nID == kMineMap && target == kMineLevelMap) {
        GAMESTATE_SetState(GAMESTATE_MINE_LEVEL);
        return true;
    }
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
    return true;
}

bool GAMEPLAY_GoMapLinkByChar(CHARACTER* ch, int32_t tileX, int32_t tileY, bool byDirection) {
    return GAMEPLAY_GoMapLink(GAMEPLAY_CheckMapLink(ch, tileX, tileY, byDirection), tileX, tileY);
}

void GAMEPLAY_AlaramSaveNotice(uint64_t map) {
    PARTY_MoveBack();
    // Once marked, the notice no longer stops the next use of this link.
    MAPSYSTEM_SetSaveNoticeOn(static_cast<int32_t>(map));
}

void GAMESTATE_PressKeyPlay(int32_t code) {
    CHARACTER* p = PLAYER_pActivePlayer;
    // The middle member key is role 12, and the three keys select places 0, 1 and 2. Shaking stops
    // before the switch.
    if (code == Key(kMember1) || code == Key(kMember1 + 1) || code == Key(kMember3)) {
        MAP_SetShakeOff();
        PARTY_SetActivePlayer(code == Key(kMember1) ? 0 : (code == Key(kMember3) ? 2 : 1));
        return;
    }
    // This code is not a layout role, so it is compared directly, and it runs even with no active
    // player.
    if (code == kNextTargetKey) {
        PLAYER_pGazeTarget = CHAR_FindNextTarget(p, PLAYER_pGazeTarget);
        return;
    }
    if (code == Key(kBack)) {
        // Back first drops the gaze target; only a press with none opens the game menu.
        if (PLAYER_pGazeTarget != nullptr) {
            PLAYER_pGazeTarget = nullptr;
        } else {
            GAMESTATE_SetState(GAMESTATE_GAME_MENU);
            TouchUIView_bKeyTabs = 1;  // opened by a key: the keyboard's tab strip shows
        }
        return;
    }
    if (code == Key(kScroll)) {
        PLAYER_ScrollShortcut();
        return;
    }
    if (code == Key(kMenuNone) || code == kNothingKey || p == nullptr) return;
    // A press taken by a shortcut, or blocked by a state or a running skill, clears KEY_bPressed
    // so it does not go on repeating.
    if (CHAR_ProcessShortcut(p, code) || CHAR_IsInStateGroup(p, kNoActStates) || CHAR_IsSkillOn(p)) {
        KEY_bPressed = 0;
        return;
    }
    const int32_t dir = DirectionOfKey(code);
    if (dir >= 0) {
        PressDirection(p, dir);
        return;
    }
    if (code == Key(kSelect) && TryTalk(p)) return;
    // Unhandled keys, including a select that queued no talk, are recorded for the code that reads
    // PLAYKEY_bPressed.
    PLAYKEY_bPressed = 1;
    PLAYKEY_nCode = code;
}
