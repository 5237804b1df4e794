// The player: the main and the active character, the gaze target and the NPC nearby; the shortcut
// bar and the combat meter.
#pragma once
#include <cstdint>

struct ACT;
struct CHARACTER;

// One quick slot of the shortcut bar.
struct SHORTCUT {
    uint8_t nType;       // 0 empty, 1 act, 2 item
    uint8_t nState;      // 0 ready, 1 to be computed, 2 empty, 4 cooling down, 5 unavailable
    uint8_t nPrevState;
    uint8_t nBlink;
    uint16_t nID;        // act id or item data id
    uint16_t nIcon;
    ACT* pAct;           // the active player's act (type 1)
    int32_t nCount;      // items of the id in the inventory (type 2)
};

enum { PLAYER_SHORTCUT_COUNT = 12 };

extern CHARACTER* PLAYER_pMainPlayer;    // the hero
extern CHARACTER* PLAYER_pActivePlayer;  // the character the user controls
extern CHARACTER* PLAYER_pGazeTarget;    // the target highlighted by the play keys
extern CHARACTER* PLAYER_pNearNPC;       // the NPC the active player can talk to
extern SHORTCUT PLAYER_ShortcutBar[PLAYER_SHORTCUT_COUNT];
extern int32_t PLAYER_nShortcutIndex;    // 0 or 6: the first of the six slots shown

// No main, active, gaze target or near NPC; the bar cleared.
void PLAYER_Initialize();
// Makes the character the hero; 1.
int32_t PLAYER_SetMainPlayer(CHARACTER* c);
// Gives the character the player's control; 1, or 0 for none.
int32_t PLAYER_SetActivePlayer(CHARACTER* c);
// Shows the other half of the quick-slot bar.
void PLAYER_ScrollShortcut();
// The shortcut slot (0 to 11) holding the act (type 1) or item (type 2) of the id; -1 when none.
int32_t PLAYER_FindShortcut(int32_t type, int32_t id);
// Puts a shortcut into the first empty slot of the bar; 1, or 0 when all 12 are used.
int32_t PLAYER_AddShortcut(CHARACTER* c, int32_t type, int32_t id);
// The slot's state is worked out again on its next use.
void SHORTCUT_ResetState(int32_t slot);
// One frame of the combat meter.
void PLAYER_ProcessHate();
// Opens the shortcut-change dialog for a skill (type 1) or an item (type 2) of the id.
void PLAYER_MakeChangeShortcutUI(int32_t type, int32_t id);
// Removes every shortcut of the character of that type and id.
void PLAYER_RemoveShortcutAll(CHARACTER* c, int32_t type, int32_t id);
