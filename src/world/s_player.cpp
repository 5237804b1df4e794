// Least form until this module lands.
#include "world/s_player.h"

#include "character/s_character.h"
#include "host/host_trace.h"
#include "world/s_party.h"

CHARACTER* PLAYER_pMainPlayer;
CHARACTER* PLAYER_pActivePlayer;
CHARACTER* PLAYER_pGazeTarget;
CHARACTER* PLAYER_pNearNPC;
SHORTCUT PLAYER_ShortcutBar[PLAYER_SHORTCUT_COUNT];
int32_t PLAYER_nShortcutIndex;

void PLAYER_Initialize() {
    PLAYER_pMainPlayer = PLAYER_pActivePlayer = PLAYER_pGazeTarget = PLAYER_pNearNPC = nullptr;
    for (SHORTCUT& s : PLAYER_ShortcutBar) {
        s = SHORTCUT{};
        s.nState = 1;
    }
    PLAYER_nShortcutIndex = 0;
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

void PLAYER_ScrollShortcut() { PLAYER_nShortcutIndex = (PLAYER_nShortcutIndex + 6) % 12; }
int32_t PLAYER_AddShortcut(CHARACTER* c, int32_t type, int32_t id) {
    host::trace("PLAYER_AddShortcut", c != nullptr, type, id);
    for (SHORTCUT& s : PLAYER_ShortcutBar) {
        if (s.nType != 0) continue;
        s.nType = static_cast<uint8_t>(type);
        s.nID = static_cast<uint16_t>(id);
        return 1;
    }
    return 0;
}

void SHORTCUT_ResetState(int32_t slot) {
    if (slot < 0 || slot >= PLAYER_SHORTCUT_COUNT) return;
    SHORTCUT& s = PLAYER_ShortcutBar[slot];
    s.nPrevState = s.nState;
    s.nState = 1;
}

void PLAYER_ProcessHate() { host::trace("PLAYER_ProcessHate"); }

// Least forms until the shortcut bar lands.
void PLAYER_MakeChangeShortcutUI(int32_t type, int32_t id) { host::trace("PLAYER_MakeChangeShortcutUI", type, id); }
void PLAYER_RemoveShortcutAll(CHARACTER* c, int32_t type, int32_t id) {
    host::trace("PLAYER_RemoveShortcutAll", c != nullptr, type, id);
}

int32_t PLAYER_FindShortcut(int32_t type, int32_t id) {
    for (int32_t i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        if (PLAYER_ShortcutBar[i].nType == type && PLAYER_ShortcutBar[i].nID == id) return i;
    }
    return -1;
}
