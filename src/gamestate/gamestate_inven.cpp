// Least form until this module lands.
#include "gamestate/gamestate_inven.h"

#include "host/host_trace.h"
#include "world/s_item.h"

int8_t INVENMENU_nActiveArea;

// Least form: only a repair tool applies, to a broken item.
int32_t INVENMENU_IsApplyStuff(const ITEM* target, const ITEM* item) {
    if (target == nullptr || item == nullptr) return 0;
    return ITEMSYSTEM_IsRepairTool(ITEM_GetItemData(item)) && ITEM_IsRealBroken(target) ? 1 : 0;
}

void GAMESTATE_EnterInven() { host::trace("GAMESTATE_EnterInven"); }
void GAMESTATE_ExitInven() { host::trace("GAMESTATE_ExitInven"); }
void GAMESTATE_ProcessInven() { host::trace("GAMESTATE_ProcessInven"); }
void GAMESTATE_DrawInven() { host::trace("GAMESTATE_DrawInven"); }
void GAMESTATE_PressKeyInven(int32_t key) { host::trace("GAMESTATE_PressKeyInven", key); }
bool INVENTASK_IsOn() { return false; }
void INVENTASK_Process() { host::trace("INVENTASK_Process"); }
