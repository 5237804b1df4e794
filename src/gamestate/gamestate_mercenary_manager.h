// The mercenary manager sub-state: the roster of slots 1-15 and what can be done with each.
#pragma once
#include <cstdint>

struct CHARACTER;

enum {
    MERCENARYMANAGER_JOIN = 0x01,
    MERCENARYMANAGER_LEAVE = 0x02,
    MERCENARYMANAGER_INFO = 0x04,
    MERCENARYMANAGER_DISMISS = 0x08,
};

extern int8_t MERCENARYMANAGERMENU_nSlot;            // the slot shown, 1-15
extern CHARACTER* MERCENARYMANAGERMENU_pCharacter;   // its character, or null
extern int32_t MERCENARYMANAGERMENU_nIndex;          // the menu entry, 0-3
extern uint8_t MERCENARYMANAGERMENU_nMenuOn;         // MERCENARYMANAGER_* of the allowed entries

// Sub-state handlers.
void GAMESTATE_EnterMercenaryManager();
void GAMESTATE_ExitMercenaryManager();
void GAMESTATE_ProcessMercenaryManager();
void GAMESTATE_DrawMercenaryManager();
void GAMESTATE_PressKeyMercenaryManager(int32_t key);

// Selects a slot: its character is loaded when the slot is used, the entries rebuilt, entry 0.
void MERCENARYMANAGERMENU_SetSlot(int32_t slot);
// Rebuilds the allowed entries for the slot and its character.
void MERCENARYMANAGERMENU_UpdateMenuInfo(int32_t slot, CHARACTER* ch);
// Takes the character into the party beside the active player; 1, or 0 with a message.
int32_t MERCENARYMANAGERMENU_IncludeParty(CHARACTER* ch);
// Sends the character out of the party; 1, or 0 with a message.
int32_t MERCENARYMANAGERMENU_ExcludeParty(CHARACTER* ch);
// Dismisses the current slot's mercenary (the answer to the question).
void MERCENARYMANAGERMENU_Release(uint64_t param);
