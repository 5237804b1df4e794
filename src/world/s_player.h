// The player: the main and the active character, the gaze target and the NPC nearby.
#pragma once
#include <cstdint>

struct CHARACTER;

extern CHARACTER* PLAYER_pMainPlayer;    // the hero
extern CHARACTER* PLAYER_pActivePlayer;  // the character the user controls
extern CHARACTER* PLAYER_pGazeTarget;    // the target highlighted by the play keys
extern CHARACTER* PLAYER_pNearNPC;       // the NPC the active player can talk to

// No main, active, gaze target or near NPC.
void PLAYER_Initialize();
// Makes the character the hero; 1.
int32_t PLAYER_SetMainPlayer(CHARACTER* c);
// Gives the character the player's control; 1, or 0 for none.
int32_t PLAYER_SetActivePlayer(CHARACTER* c);
// Opens the shortcut-change dialog for a skill (type 1) or an item (type 2) of the id.
void PLAYER_MakeChangeShortcutUI(int32_t type, int32_t id);
// Removes every shortcut of the character of that type and id.
void PLAYER_RemoveShortcutAll(CHARACTER* c, int32_t type, int32_t id);
