// Least form until this module lands.
#include "world/s_player.h"

#include "host/host_trace.h"

CHARACTER* PLAYER_pMainPlayer;
CHARACTER* PLAYER_pActivePlayer;
CHARACTER* PLAYER_pGazeTarget;
CHARACTER* PLAYER_pNearNPC;

void PLAYER_Initialize() {
    PLAYER_pMainPlayer = PLAYER_pActivePlayer = PLAYER_pGazeTarget = PLAYER_pNearNPC = nullptr;
}

int32_t PLAYER_SetMainPlayer(CHARACTER* c) {
    PLAYER_pMainPlayer = c;
    return 1;
}

int32_t PLAYER_SetActivePlayer(CHARACTER* c) {
    PLAYER_pActivePlayer = c;
    return c != nullptr ? 1 : 0;
}

// Least forms until the shortcut bar lands.
void PLAYER_MakeChangeShortcutUI(int32_t type, int32_t id) { host::trace("PLAYER_MakeChangeShortcutUI", type, id); }
void PLAYER_RemoveShortcutAll(CHARACTER* c, int32_t type, int32_t id) {
    host::trace("PLAYER_RemoveShortcutAll", c != nullptr, type, id);
}
