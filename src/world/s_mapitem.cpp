// Least form until this module lands.
#include "world/s_mapitem.h"

#include "character/s_character.h"
#include "host/host_trace.h"

int32_t MAPITEMSYSTEM_nCount;
uint8_t MAPITEMSYSTEM_bCheck;

void MAPITEMSYSTEM_Create() { host::trace("MAPITEMSYSTEM_Create"); }
void MAPITEMSYSTEM_Initialize() {}
void MAPITEMSYSTEM_Unload() {}

int32_t MAPITEMSYSTEM_AddDeadMercenary(CHARACTER* ch) {
    if (ch == nullptr) return 0;
    host::trace("MAPITEMSYSTEM_AddDeadMercenary", ch->nMercenarySlot, ch->x, ch->y);
    return 1;
}

int32_t MAPITEMSYSTEM_Add(ITEM* item, int32_t x, int32_t y) {
    host::trace("MAPITEMSYSTEM_Add", x, y);
    return item != nullptr ? 1 : 0;
}
void MAPITEMSYSTEM_CreateItem(int32_t id, int32_t n, int32_t x, int32_t y) { host::trace("MAPITEMSYSTEM_CreateItem", id, n, x, y); }
void MAPITEMSYSTEM_RemoveItem(int32_t id) { host::trace("MAPITEMSYSTEM_RemoveItem", id); }
int32_t MAPITEMSYSTEM_FindDeadMercenary(int32_t, int32_t, int32_t, int32_t) { return -1; }
void MAPITEMSYSTEM_RemoveDeadMercenary(int32_t slot) { host::trace("MAPITEMSYSTEM_RemoveDeadMercenary", slot); }

void MAPITEMSYSTEM_Draw() { host::trace("MAPITEMSYSTEM_Draw"); }
void MAPITEMSYSTEM_MakeMsg(int32_t x, int32_t y) { host::trace("MAPITEMSYSTEM_MakeMsg", x, y); }
void MAPITEMSYSTEM_ProcessMsg() { host::trace("MAPITEMSYSTEM_ProcessMsg"); }
void MAPITEMSYSTEM_DrawMsg() { host::trace("MAPITEMSYSTEM_DrawMsg"); }
