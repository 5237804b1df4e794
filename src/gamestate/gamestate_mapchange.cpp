// The map-change sub-state (43): a fade to black, the change while the screen is dark, the map's
// name as a banner and a fade back to play; and the portal sub-state (48): the portal keeper's
// destinations with their fares inside the NPC dialog.
#include "gamestate/gamestate_mapchange.h"

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_play.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/s_network.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_npcbox.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_mapview.h"
#include "world/s_player.h"

// The pending destination, written by MAPCHANGE_Set and read by RunChange on frame 4; a negative
// nMap means the game is reloaded from save slot 0 instead of changing map.
MAPCHANGEINFO MAPCHANGE_Info;
// Counts GAMESTATE_ProcessMapChange calls from 0: frames 0 to 3 darken, 4 makes the change, 5 to 7
// hold black while play runs behind, 8 to 10 lighten, and 11 returns to play.
uint8_t MAPCHANGE_nFrame;
// The darkness of the black overlay, kept between 0 and 100.
int8_t MAPCHANGE_nAlpha;
// 1 only when GAMESTATE_EnterMapChange took the keys away, so that GAMESTATE_ExitMapChange gives
// them back only in that case.
uint8_t MAPCHANGE_bKeyLock;
// The portal table row whose map is the current map, used as the fare's starting point; it stays 0
// when no row matches.
uint8_t PORTALMENU_nCurrentID;
// An index among the destination controls only; the exit button in the list's last slot is never
// focused.
int32_t PORTALMENU_nFocus;

namespace {

constexpr int32_t kDungeonPortalMap = 214, kFirstBossMap = 215, kLastBossMap = 220;
// Four steps of 25 take the overlay from 0 to 100 on frames 0 to 3; the steps on frames 8 to 10
// bring it back down to 75, 50 and 25.
constexpr int32_t kFadeStep = 25, kLastFrame = 11;
constexpr int32_t kBannerDelay = 5, kBannerFrames = 30;
constexpr int32_t kFarePerStep = 2000;
constexpr int32_t kShortOfMoneyText = 6, kFareQuestionText = 77;
constexpr int32_t kExitToMainMenu = 51;
constexpr int32_t kPartsUnit = 6, kMarkerPart = 42, kExitPart = 70, kExitPressedPart = 69;
constexpr int32_t kNameFont = 3;
constexpr int32_t kFrameW = 176, kFrameH = 160, kContentTop = 25;
constexpr int32_t kRowTop = 18, kRowStep = 30, kExitDx = 150, kExitDy = 15, kExitW = 90, kExitH = 35;
constexpr int32_t kUp = 2, kDown = 3, kLeft = 0, kRight = 1, kSelect = 4, kBack = 18;

// A portal row has 5 bytes: the map, the tile x and y, and two signed grid coordinates that are
// used only for the fare.
const uint8_t* PortalRow(int32_t row) { return EXCELDATA_GetRowSized(EXCELDATA_PORTALINFOBASE, row, 5); }

int32_t PortalRowCount() { return static_cast<int32_t>(PORTALINFOBASE_nRecordCount); }

// The first 16-bit value of a map's info row is the text id of its name; a missing row gives null.
const char* MapName(int32_t map) {
    const uint8_t* info = MAPINFOBASE_GetRow(map);
    return info != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(info))) : nullptr;
}

void ToPlay() { GAMESTATE_SetState(GAMESTATE_PLAY); }

int32_t Distance(int32_t a, int32_t b) { return a > b ? a - b : b - a; }

// The change itself, on the dark frame.
void RunChange() {
    const MAPCHANGEINFO change = MAPCHANGE_Info;
    // A negative map reloads save slot 0 instead of moving within the world.
    if (change.nMap < 0) {
        // A save that does not load leaves no world to play in: back to the main menu.
        if (SAVE_Load(0) == 0) {
            GAMESTATE_SetState(kExitToMainMenu);
            POPUPMSG_CreateOKFromTextData(SAVE_TEXT_DAMAGED, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
            return;
        }
    } else {
        // MAPCHANGE_Set stores the four values as int16, and they are widened back to unsigned
        // here.
        MAPSYSTEM_ChangeMap(static_cast<uint32_t>(change.nMap), static_cast<uint32_t>(change.nTileX),
                            static_cast<uint32_t>(change.nTileY), static_cast<uint32_t>(change.nFacing));
    }
    // Without a loaded map, the arrival setup and the name banner are both skipped.
    if (MAP_nID < 0) return;  // nothing loaded: no arrival and no banner
    CHARACTER* player = PLAYER_pActivePlayer;
    // The dungeon portal map and the boss maps 215 to 220 build their portals on arrival and
    // recentre the view on the player.
    if (MAP_nID == kDungeonPortalMap) {
        MAP_InitDungeonPortal();
        if (player != nullptr) MAP_SetFocus(player->x, player->y);
    } else if (MAP_nID >= kFirstBossMap && MAP_nID <= kLastBossMap) {
        MAP_InitBossTreasurePortal();
        if (player != nullptr) MAP_SetFocus(player->x, player->y);
    }
    const char* name = MapName(MAP_nID);
    // The banner is queued with a delay of 5 frames and lasts 30 frames.
    if (name != nullptr) INSTANTMSGSYSTEM_Add(INSTANTMSG_MAPNAME, name, 0, 0, kBannerDelay, kBannerFrames, 0, nullptr);
}

// The destination control of the focus, or null.
const UICONTROL* FocusedControl() {
    // The last control in the list is the exit button, so only the first nCount - 1 entries are
    // destinations.
    const int32_t destinations = UI_listControl.nCount - 1;
    if (UI_listControl.pControl == nullptr || PORTALMENU_nFocus < 0 || PORTALMENU_nFocus >= destinations)
        return nullptr;
    return &UI_listControl.pControl[PORTALMENU_nFocus];
}

// Pays the fare to the destination row and travels there; the short-of-money box otherwise.
void Travel(int32_t row) {
    const uint8_t* to = PortalRow(row);
    if (to == nullptr) return;
    const int32_t fare = PORTALMENU_GetFare(row);
    if (fare < 0) return;
    // The balance is checked before anything is taken, and a failed deduction is treated the same
    // as a short balance: the notice is shown and the map does not change.
    if (INVEN_GetMoney() < static_cast<uint32_t>(fare) || !INVEN_MinusMoney(static_cast<uint32_t>(fare))) {
        POPUPMSG_CreateOKFromTextData(kShortOfMoneyText, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return;
    }
    // Facing is always 0, and the change itself runs later through the map-change state's frames.
    MAPCHANGE_Set(MEM_ReadUint8(to), MEM_ReadUint8(to + 1), MEM_ReadUint8(to + 2), 0);
    GAMESTATE_SetState(GAMESTATE_MAP_CHANGE);
}

// The fare travels as the question's data only to be shown; the Yes answer goes to
// PORTALMENU_PressOK, which ignores it and travels to whichever destination has the focus at that
// moment.
void AnswerYes(uint64_t fare) { PORTALMENU_PressOK(static_cast<int32_t>(fare)); }

UICONTROL Control(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t extra,
                  void (*draw)(UICONTROL*), void (*event)(UICONTROL*, int32_t)) {
    // Any field not set below stays zero-initialised.
    UICONTROL c{};
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.w = w;
    c.h = h;
    c.nExtra = extra;
    c.fpDraw = draw;
    c.fpEvent = event;
    return c;
}

}  // namespace

void MAPCHANGE_Set(int32_t map, int32_t tileX, int32_t tileY, int32_t facing) {
    MAPCHANGE_Info = MAPCHANGEINFO{static_cast<int16_t>(map), static_cast<int16_t>(tileX), static_cast<int16_t>(tileY),
                                   static_cast<int16_t>(facing)};
}

// ---- State 43 ----

void GAMESTATE_EnterMapChange() {
    MAPCHANGE_nFrame = 0;
    MAPCHANGE_nAlpha = 0;
    // Only a change started from play takes the keys away; a service's change leaves them as they are.
    if (NW_nState <= 1 && !(GAMESTATE_bNetworkMode & 1) && GAMESTATE_nState == GAMESTATE_PLAY) {
        KEY_ResetActive();
        MAPCHANGE_bKeyLock = 1;
    } else {
        MAPCHANGE_bKeyLock = 0;
    }
}

void GAMESTATE_ExitMapChange() {
    if (MAPCHANGE_bKeyLock) {
        KEY_SetActive();
        MAPCHANGE_bKeyLock = 0;
    }
}

void GAMESTATE_ProcessMapChange() {
    const int32_t f = MAPCHANGE_nFrame;
    int32_t alpha = MAPCHANGE_nAlpha;
    if (f <= 3) {
        alpha += kFadeStep;
    } else if (f == 4) {
        alpha = 100;
        // This is the only frame on which the change runs, and the screen is fully dark at that
        // point.
        RunChange();
    } else if (f <= 7) {
        alpha = 100;
        // Play keeps running behind the black screen for three frames so the new map can settle
        // before it is revealed.
        GAMESTATE_ProcessPlay();
    } else if (f == kLastFrame) {
        // This returns before the counter is incremented, and play resumes with the overlay last
        // set to 25.
        ToPlay();
        return;
    } else {
        alpha -= kFadeStep;
    }
    if (alpha < 0) alpha = 0;
    if (alpha > 100) alpha = 100;
    MAPCHANGE_nAlpha = static_cast<int8_t>(alpha);
    ++MAPCHANGE_nFrame;
}

void GAMESTATE_DrawMapChange() {
    // The black overlay is drawn even when no map is loaded, so that case shows only the overlay.
    if (MAP_nID != -1) GAMESTATE_DrawPlay();
    GRPX_FillRect(0, 0, GRPX_GetScreenWidth(), GRPX_GetScreenHeight(),
                  GRPX_GetColorFromGRPWithAlpha(0, MAPCHANGE_nAlpha));
}

void GAMESTATE_PressKeyMapChange(int32_t) {}

// ---- State 48 ----

int32_t PORTALMENU_GetFare(int32_t row) {
    const uint8_t* from = PortalRow(PORTALMENU_nCurrentID);
    const uint8_t* to = PortalRow(row);
    if (from == nullptr || to == nullptr) return -1;
    // Grid bytes are read as signed, so 0xFF counts as -1. For example, from (1, 2) to (-1, 5)
    // gives dx 2 and dy 3, so the fare is 5 × 2000 = 10000.
    const int32_t dx = Distance(static_cast<int8_t>(MEM_ReadUint8(from + 3)), static_cast<int8_t>(MEM_ReadUint8(to + 3)));
    const int32_t dy = Distance(static_cast<int8_t>(MEM_ReadUint8(from + 4)), static_cast<int8_t>(MEM_ReadUint8(to + 4)));
    return (dx + dy) * kFarePerStep;
}

void GAMESTATE_EnterPortal() {
    PORTALMENU_nCurrentID = 0;
    PORTALMENU_nFocus = 0;
    const CHARACTER* npc = PLAYER_pNearNPC;
    // If the NPC dialog cannot open, the state goes straight back to play and isStateChanged is
    // set.
    if (NPCBOX_Create(nullptr, npc != nullptr ? CHAR_GetName(npc) : nullptr) != 1) {
        ToPlay();
        isStateChanged = 1;
        return;
    }
    NPCPopup.nFlags &= ~1u;  // touches go to the destinations, not to the dialog's own buttons
    int32_t destinations = 0;
    const int32_t rows = PortalRowCount();
    // The first pass counts destinations and finds the current row; rows for the current map are
    // never listed, and if several rows match, the last one becomes PORTALMENU_nCurrentID.
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = PortalRow(r);
        if (row == nullptr) continue;
        if (static_cast<int32_t>(MEM_ReadUint8(row)) == MAP_nID) {
            PORTALMENU_nCurrentID = static_cast<uint8_t>(r);
        } else {
            ++destinations;
        }
    }
    // One extra slot is made for the exit button; if there are no destinations or the list cannot
    // be built, play resumes.
    if (destinations == 0 || !UICONTROLLIST_Create(&UI_listControl, destinations + 1)) {
        ToPlay();
        isStateChanged = 1;
        return;
    }
    // The NPC dialog's frame, centred on the screen, and the top of its content area.
    const int32_t frameX = (GRPX_GetScreenWidth() - kFrameW) / 2, frameY = (GRPX_GetScreenHeight() - kFrameH) / 2;
    // Rows start 43 below the frame top and are spaced 30 apart. With a screen height of 320,
    // frameY is 80, so the rows sit at 123, 153 and so on.
    int32_t y = frameY + kContentTop + kRowTop;
    int32_t last = y;
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = PortalRow(r);
        if (row == nullptr || static_cast<int32_t>(MEM_ReadUint8(row)) == MAP_nID) continue;
        const UICONTROL c =
            Control(frameX, y, frameX + kFrameW / 2, y, kFrameW, kRowStep, r, Portal_DrawMap, Portal_EventMap);
        UICONTROLLIST_Add(&UI_listControl, &c);
        last = y;
        y += kRowStep;
    }
    // The exit button sits 15 below the last destination row, or 15 below the first row position
    // when nothing was added.
    const int32_t ex = frameX + kExitDx, ey = last + kExitDy;
    const UICONTROL exit = Control(ex, ey, ex, ey, kExitW, kExitH, 0, Portal_DrawExit, Portal_EventExit);
    UICONTROLLIST_Add(&UI_listControl, &exit);
}

void GAMESTATE_ExitPortal() {
    NPCBOX_Destroy();
    UICONTROLLIST_Destroy(&UI_listControl);
}

void GAMESTATE_ProcessPortal() {}

void GAMESTATE_DrawPortal() {
    GRPX_Start();
    // The NPC window's frame, contents and name only: the list's own exit button closes it, so
    // the window's close button is not drawn.
    if (isSaveLcdOn) {
        // After restoring the saved screen, drawing is started again before the window is drawn.
        GRP_RestoreLCD();
        GRPX_Start();
    }
    DrawFrame(&NPCPopup);
    DrawNPCPopupContents();
    DrawNPCPopupName(1, PLAYER_pNearNPC);
    // The destinations and the exit button stay in the window under the fare question; the game
    // frame draws the question's band over them, once a frame.
    UICONTROLLIST_Draw(&UI_listControl, 0);
}

void GAMESTATE_PressKeyPortal(int32_t key) {
    const int32_t destinations = UI_listControl.nCount - 1;
    // Back leaves the portal menu even when the list holds no destinations.
    if (key == KEYSET_nData[kBack]) {
        ToPlay();
        return;
    }
    if (destinations <= 0) return;
    if (key == KEYSET_nData[kUp] || key == KEYSET_nData[kLeft]) {
        // Focus wraps in both directions; with 3 destinations, moving up from 0 gives (0 + 3 - 1)
        // % 3 = 2.
        PORTALMENU_nFocus = (PORTALMENU_nFocus + destinations - 1) % destinations;
    } else if (key == KEYSET_nData[kDown] || key == KEYSET_nData[kRight]) {
        PORTALMENU_nFocus = (PORTALMENU_nFocus + 1) % destinations;
    } else if (key == KEYSET_nData[kSelect]) {
        const UICONTROL* c = FocusedControl();
        if (c == nullptr) return;
        const int32_t fare = PORTALMENU_GetFare(c->nExtra);
        if (fare < 0) return;
        // The key path asks before paying and shows the fare above the question.
        POPUPMSG_CreateYesNOFromTextData(kFareQuestionText, POPUPMSG_DISPLAY_MONEY_ABOVE, AnswerYes, nullptr,
                                         static_cast<uint64_t>(fare));
    }
}

void PORTALMENU_PressOK(int32_t) {
    const UICONTROL* c = FocusedControl();
    if (c != nullptr) Travel(c->nExtra);
}

void Portal_DrawMap(UICONTROL* control) {
    if (control == nullptr) return;
    const uint8_t* row = PortalRow(control->nExtra);
    if (row == nullptr) return;
    const IMGLOC* marker = IMGSYS_GetLoc(kPartsUnit, kMarkerPart);
    const int32_t markerW = marker != nullptr ? marker->w : 0, markerH = marker != nullptr ? marker->h : 0;
    const bool pressed = control->nState == 1;
    const bool focused = FocusedControl() == control;
    // A pressed entry shifts its marker right by 0 to 3 pixels, changing from frame to frame.
    const int32_t jitter = pressed ? static_cast<int32_t>(g_nGlobalFrame & 3) : 0;
    X_DrawPartEx(kPartsUnit, control->x + jitter, control->y - markerH / 2, kMarkerPart, 0, 1, 0);
    // The name starts 4 pixels to the right of the marker and is centred vertically on the
    // control's y.
    const int32_t tx = control->x + markerW + 4, ty = control->y - GRPX_GetFontHeight(kNameFont) / 2;
    if (pressed) {
        // A pressed entry shows the focus bar even when the key focus is on another entry.
        DrawStringFocus(tx, ty - 6, 1, 0);
    } else if (focused) {
        // The key path's focus: the one-line bar (18 high from 3 above its y) centred on the name.
        DrawStringFocus(tx, ty + GRPX_GetFontHeight(kNameFont) / 2 - 6, 1, 0);
    }
    const char* name = MapName(MEM_ReadUint8(row));
    if (name == nullptr) return;
    GRPX_SetFontColorFromRGB(58, 13, 31);
    GRPX_DrawStringWithFont(name, tx, ty, 0, kNameFont);
}

void Portal_EventMap(UICONTROL* control, int32_t event) {
    // A touch release travels straight away and pays without the fare question that the key path
    // asks.
    if (control == nullptr || event != UICONTROL_RELEASE) return;
    Travel(control->nExtra);
}

void Portal_DrawExit(UICONTROL* control) { UICONTROL_DrawDefault(control, kPartsUnit, kExitPart, kExitPressedPart); }

void Portal_EventExit(UICONTROL*, int32_t event) {
    if (event == UICONTROL_RELEASE) ToPlay();
}
