// Least form until this module lands.
#include "world/s_player.h"

#include "character/s_character.h"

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

// Least form until the shortcut bar lands: the active player's own shortcut slots.
int32_t PLAYER_FindShortcut(int32_t type, int32_t id) {
    for (int32_t i = 0; i < CHAR_SHORTCUT_COUNT; ++i) {
        if (CHAR_GetShortcutType(PLAYER_pActivePlayer, i) == type && CHAR_GetShortcutID(PLAYER_pActivePlayer, i) == id)
            return i;
    }
    return -1;
}
