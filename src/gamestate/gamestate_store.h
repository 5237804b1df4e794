// The NPC store sub-state.
#pragma once
#include <cstdint>

// The store's active side: 0 the goods, 1 the inventory.
extern int8_t STOREMENU_nActiveArea;
// A touch press in the store.
void GAMESATE_TouchStore(uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterStore();
void GAMESTATE_ExitStore();
void GAMESTATE_DrawStore();
void GAMESTATE_PressKeyStore(int32_t key);
