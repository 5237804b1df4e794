// The map-change and portal sub-states.
#pragma once
#include <cstdint>

// The pending map change: map id (-1 loads the saved game of the active slot), tile x, tile y, facing.
struct MAPCHANGEINFO {
    int16_t nMap, nTileX, nTileY, nFacing;
};
extern MAPCHANGEINFO MAPCHANGE_Info;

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
