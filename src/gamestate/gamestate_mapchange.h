// The map-change and portal sub-states.
#pragma once
#include <cstdint>

// The pending map change: map id (-1 loads the saved game of the active slot), tile x, tile y, facing.
struct MAPCHANGEINFO {
    int16_t nMap, nTileX, nTileY, nFacing;
};
extern MAPCHANGEINFO MAPCHANGE_Info;
extern uint8_t MAPCHANGE_nFrame;    // frames since the map-change sub-state was entered
extern int8_t MAPCHANGE_nAlpha;     // darkness of the fade in per cent
extern uint8_t MAPCHANGE_bKeyLock;  // set while this sub-state holds the keys off

// The portal keeper's list: the PORTALINFOBASE row of the current map (0 when it has none), and
// the destination the keys have focused (its place in the list), lit from the list's opening on so
// that a select always names the destination it asks about.
extern uint8_t PORTALMENU_nCurrentID;
extern int32_t PORTALMENU_nFocus;

struct UICONTROL;

// Stores the pending map change that the map-change sub-state reads.
void MAPCHANGE_Set(int32_t map, int32_t tileX, int32_t tileY, int32_t facing);

// Sub-state handlers.
void GAMESTATE_EnterMapChange();
void GAMESTATE_ExitMapChange();
void GAMESTATE_ProcessMapChange();
void GAMESTATE_DrawMapChange();
void GAMESTATE_PressKeyMapChange(int32_t key);
void GAMESTATE_EnterPortal();
void GAMESTATE_ExitPortal();
void GAMESTATE_ProcessPortal();
void GAMESTATE_DrawPortal();
void GAMESTATE_PressKeyPortal(int32_t key);

// The fare from the current map's portal to a PORTALINFOBASE row: 2000 per step of world
// distance; -1 for a row that does not exist.
int32_t PORTALMENU_GetFare(int32_t row);
// The Yes answer to the fare question: pays for the focused destination and travels, or tells
// the party it is short of money.
void PORTALMENU_PressOK(int32_t fare);
// The destination rows and the exit button of the portal list.
void Portal_DrawMap(UICONTROL* control);
void Portal_EventMap(UICONTROL* control, int32_t event);
void Portal_DrawExit(UICONTROL* control);
void Portal_EventExit(UICONTROL* control, int32_t event);
