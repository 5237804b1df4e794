// Least form until this module lands.
#include "world/s_player.h"

#include "character/s_character.h"
#include "host/host_trace.h"
#include "world/s_party.h"

CHARACTER* PLAYER_pMainPlayer;
CHARACTER* PLAYER_pActivePlayer;
CHARACTER* PLAYER_pGazeTarget;
CHARACTER* PLAYER_pNearNPC;

void PLAYER_Initialize() {
    PLAYER_pMainPlayer = PLAYER_pActivePlayer = PLAYER_pGazeTarget = PLAYER_pNearNPC = nullptr;
}

int32_t PLAYER_SetMainPlayer(CHARACTER* c) {
    PLAYER_pMainPlayer = c;
    if (c == nullptr) return 1;
    PARTY_Include(c);
    c->nSide = CHAR_SIDE_PLAYER;
    c->nSituation = CHAR_SITUATION_ACTIVE;
    return 1;
}

int32_t PLAYER_SetActivePlayer(CHARACTER* c) {
    if (c == nullptr) return 0;
    if (PLAYER_pActivePlayer != nullptr && PLAYER_pActivePlayer != c) PLAYER_pActivePlayer->nControl = CHAR_CONTROL_AI;
    PLAYER_pActivePlayer = c;
    c->nControl = CHAR_CONTROL_KEYS;
    return 1;
}

// Least forms until the shortcut bar lands.
void PLAYER_MakeChangeShortcutUI(int32_t type, int32_t id) { host::trace("PLAYER_MakeChangeShortcutUI", type, id); }
void PLAYER_RemoveShortcutAll(CHARACTER* c, int32_t type, int32_t id) {
    host::trace("PLAYER_RemoveShortcutAll", c != nullptr, type, id);
}
