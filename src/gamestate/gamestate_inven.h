// The inventory sub-state and the item-apply task.
#pragma once
#include <cstdint>

// Sub-state handlers.
void GAMESTATE_EnterInven();
void GAMESTATE_ExitInven();
void GAMESTATE_ProcessInven();
void GAMESTATE_DrawInven();
void GAMESTATE_PressKeyInven(int32_t key);
struct ITEM;
// The inventory menu's active area: 0 the equipment area, 1 the bag area.
extern int8_t INVENMENU_nActiveArea;
// 1 when the carried item can be applied to the target item; else 0.
int32_t INVENMENU_IsApplyStuff(const ITEM* target, const ITEM* item);
// The item-apply task of the game menu: running, and one step of it.
bool INVENTASK_IsOn();
void INVENTASK_Process();
