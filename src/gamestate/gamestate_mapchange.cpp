// Least form until this module lands: the change runs at once as the sub-state is entered, and
// play follows without a fade.
#include "gamestate/gamestate_mapchange.h"

#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "world/s_mapchange.h"

MAPCHANGEINFO MAPCHANGE_Info;

void MAPCHANGE_Set(int32_t map, int32_t tileX, int32_t tileY, int32_t facing) {
    MAPCHANGE_Info = MAPCHANGEINFO{static_cast<int16_t>(map), static_cast<int16_t>(tileX), static_cast<int16_t>(tileY),
                                   static_cast<int16_t>(facing)};
}

void GAMESTATE_EnterMapChange() {
    host::trace("GAMESTATE_EnterMapChange");
    const MAPCHANGEINFO change = MAPCHANGE_Info;
    if (change.nMap < 0) {
        SAVE_Load(0);
    } else {
        MAPSYSTEM_ChangeMap(static_cast<uint32_t>(change.nMap), static_cast<uint32_t>(change.nTileX),
                            static_cast<uint32_t>(change.nTileY), static_cast<uint32_t>(change.nFacing));
    }
    GAMESTATE_SetState(GAMESTATE_PLAY);
    isStateChanged = 1;
}
void GAMESTATE_ExitMapChange() { host::trace("GAMESTATE_ExitMapChange"); }
void GAMESTATE_ProcessMapChange() { host::trace("GAMESTATE_ProcessMapChange"); }
void GAMESTATE_DrawMapChange() { host::trace("GAMESTATE_DrawMapChange"); }
void GAMESTATE_PressKeyMapChange(int32_t key) { host::trace("GAMESTATE_PressKeyMapChange", key); }
// Until this screen lands the talk that opened it goes straight back to play.
void GAMESTATE_EnterPortal() {
    host::trace("GAMESTATE_EnterPortal");
    GAMESTATE_SetState(GAMESTATE_PLAY);
    isStateChanged = 1;
}
void GAMESTATE_ExitPortal() { host::trace("GAMESTATE_ExitPortal"); }
void GAMESTATE_ProcessPortal() { host::trace("GAMESTATE_ProcessPortal"); }
void GAMESTATE_DrawPortal() { host::trace("GAMESTATE_DrawPortal"); }
void GAMESTATE_PressKeyPortal(int32_t key) { host::trace("GAMESTATE_PressKeyPortal", key); }
