// Least form until this module lands.
#include "gamestate/gamestate_mixture.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "gamestate/state_game.h"
#include "host/host_trace.h"
#include "world/s_item.h"
#include "world/s_mixture.h"

int32_t MIXMENU_nRecipeID = -1;

// Least form until this module lands.
int32_t MIXMENU_FindItemInStuffSlot(const ITEM* item) {
    const uint8_t* recipe = EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, MIXMENU_nRecipeID, 25);
    if (item == nullptr || recipe == nullptr) return 0;
    const int32_t id = static_cast<int32_t>(ITEM_GetItemData(item));
    if (MEM_ReadInt16(recipe + 22) >= 0) return (ITEMDATABASE_GetFlag6(id) & ITEMDATA_FLAG6_CHAOS_TARGET) != 0 ? 1 : 0;
    for (int32_t i = 0; i < 4; ++i) {
        if (MIXSYSTEM_GetStuffItem(MIXMENU_nRecipeID, i) == id) return 1;
    }
    return 0;
}

void GAMESATE_TouchMixture(uint32_t event, uint32_t x, uint32_t y) { host::trace("GAMESATE_TouchMixture", event, x, y); }

// Until this screen lands the talk that opened it goes straight back to play.
void GAMESTATE_EnterMixture() {
    host::trace("GAMESTATE_EnterMixture");
    GAMESTATE_SetState(GAMESTATE_PLAY);
    isStateChanged = 1;
}
void GAMESTATE_ExitMixture() { host::trace("GAMESTATE_ExitMixture"); }
void GAMESTATE_ProcessMixture() { host::trace("GAMESTATE_ProcessMixture"); }
void GAMESTATE_DrawMixture() { host::trace("GAMESTATE_DrawMixture"); }
void GAMESTATE_PressKeyMixture(int32_t key) { host::trace("GAMESTATE_PressKeyMixture", key); }
