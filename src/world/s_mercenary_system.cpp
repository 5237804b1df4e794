// Least form until this module lands.
#include "world/s_mercenary_system.h"

#include <cstring>

#include "engine/i_mem.h"
#include "host/host_trace.h"

MERCENARYSLOT* MERCENARYSYSTEM_pSlotList;
int8_t MERCENARYSYSTEM_nSlotCount = 16;

int32_t MERCENARYSYSTEM_Create() {
    const uint32_t bytes = sizeof(MERCENARYSLOT) * 17;
    MERCENARYSYSTEM_pSlotList = static_cast<MERCENARYSLOT*>(MEM_Malloc(bytes));
    if (MERCENARYSYSTEM_pSlotList == nullptr) return 0;
    std::memset(MERCENARYSYSTEM_pSlotList, 0, bytes);
    MERCENARYSYSTEM_nSlotCount = 16;
    return 1;
}

void MERCENARYSYSTEM_Initialize() {}

CHARACTER* MERCENARYSYSTEM_LoadNewbie() {
    host::trace("MERCENARYSYSTEM_LoadNewbie");
    return nullptr;
}
