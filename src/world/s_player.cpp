// Least form until this module lands.
#include "world/s_player.h"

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
