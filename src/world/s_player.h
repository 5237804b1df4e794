// The player: the main and the active character, the gaze target and the NPC nearby; the shortcut
// bar of 12 quick slots with their usability and the pop-up that assigns a slot; the combat meter.
#pragma once
#include <cstdint>

struct ACT;
struct CHARACTER;
struct LISTBOX;

enum { PLAYER_SHORTCUT_COUNT = 12, PLAYER_SHORTCUT_SHOWN = 6 };

// Slot types and states.
enum { SHORTCUT_TYPE_EMPTY = 0, SHORTCUT_TYPE_ACT = 1, SHORTCUT_TYPE_ITEM = 2 };
enum {
    SHORTCUT_STATE_READY = 0,
    SHORTCUT_STATE_UNKNOWN = 1,  // to be worked out this frame
    SHORTCUT_STATE_EMPTY = 2,
    SHORTCUT_STATE_WAIT = 4,     // cooling down or not usable yet
    SHORTCUT_STATE_UNAVAILABLE = 5,
};

// One quick slot of the bar.
struct SHORTCUT {
    uint8_t nType;       // SHORTCUT_TYPE_*
    uint8_t nState;      // SHORTCUT_STATE_*
    uint8_t nPrevState;
    uint8_t nBlink;      // frames the slot still flashes after becoming ready
    uint16_t nID;        // act id or item data id
    uint16_t nIcon;
    ACT* pAct;           // the active player's act (acts)
    int32_t nCount;      // items of the id in the inventory (items)
};

extern CHARACTER* PLAYER_pMainPlayer;    // the hero
extern CHARACTER* PLAYER_pActivePlayer;  // the character the user controls
extern CHARACTER* PLAYER_pGazeTarget;    // the target highlighted by the play keys
extern CHARACTER* PLAYER_pNearNPC;       // the NPC the active player can talk to

extern SHORTCUT PLAYER_ShortcutBar[PLAYER_SHORTCUT_COUNT];
extern int32_t PLAYER_nShortcutIndex;      // 0 or 6: the first of the six slots shown
extern LISTBOX* PLAYER_pShortcutListBox;   // the list of the assign pop-up while it is open
extern int32_t PLAYER_nHate;               // the combat meter, 0 to 3
extern int32_t PLAYER_nHateWaitFrame;      // frames before the meter starts to fall

// No main, active, gaze target or near NPC; an empty bar; the meter at 0.
void PLAYER_Initialize();
// Makes the character the hero, a party member on the player's side; 1 (none is allowed).
int32_t PLAYER_SetMainPlayer(CHARACTER* c);
// Gives the character the keys and the bar and brings the camera to it; 1, or 0 for none.
int32_t PLAYER_SetActivePlayer(CHARACTER* c);

// ---- The shortcut bar ----

// Rebuilds the bar from the character's own table.
void PLAYER_MakeShortcut(CHARACTER* c);
// Every slot empty and to be worked out; the first half shown.
void PLAYER_InitializeShortcut();
void SHORTCUT_Initialize(SHORTCUT* slot);
// Puts an act (1) or item (2) id into slot i of the bar and of the character's table; 0 for a bad i.
int32_t PLAYER_PutShortcut(CHARACTER* c, int32_t i, int32_t type, int32_t id);
// Into the first empty slot; 0 when the bar is full.
int32_t PLAYER_AddShortcut(CHARACTER* c, int32_t type, int32_t id);
// The first slot of the type and id; -1 when none.
int32_t PLAYER_FindShortcut(int32_t type, int32_t id);
// Empties slot i (bar and table); every slot of the type and id; every slot of the type.
void PLAYER_RemoveShortcut(CHARACTER* c, int32_t i);
void PLAYER_RemoveShortcutAll(CHARACTER* c, int32_t type, int32_t id);
void PLAYER_RemoveShortcutType(CHARACTER* c, int32_t type);
// Item slots of the data id take the inventory's count.
void PLAYER_UpdateShortcut(int32_t id);
// Shows the other half of the bar.
void PLAYER_ScrollShortcut();
// The slot's state for the character, worked out once a frame (a slot turning ready blinks).
int32_t SHORTCUT_GetState(CHARACTER* c, SHORTCUT* slot);
// The state becomes the previous one and is worked out again on the next read.
void SHORTCUT_ResetState(SHORTCUT* slot);

// ---- The assign pop-up ----

// Opens the pop-up that puts the id into a chosen slot (the first argument is not read).
void PLAYER_MakeChangeShortcutUI(int32_t ignored, int32_t id);
void PLAYER_DrawChangeShortcut(uint64_t id);
int32_t PLAYER_PressKeyChangeShortcut(int32_t key, uint64_t id);
void* PLAYER_GetShortcutItem(LISTBOX* list, int32_t i);
void PLAYER_DrawShortcutItem(LISTBOX* list, int32_t i, int32_t x, int32_t y);
void PLAYER_DrawShortcutFocus(LISTBOX* list);

// ---- The combat meter ----

void PLAYER_InitializeHate();
// A friend of the active player gains hate toward one of its enemies: the meter rises.
void PLAYER_AddHate();
// Once a frame: the wait runs down, then the meter falls by one a frame.
void PLAYER_ProcessHate();
// 1 while the meter stands at 3.
int32_t PLAYER_IsHateOn();
