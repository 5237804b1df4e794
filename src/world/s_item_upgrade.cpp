// Least form until item upgrades land: nothing may be upgraded.
#include "host/host_trace.h"
#include "world/s_item.h"

int32_t ITEMSYSTEM_IsEnchantable(const ITEM*, const ITEM*) { return 0; }
int32_t ITEMSYSTEM_CanPutEhter(const ITEM*) { return 0; }
int32_t ITEMSYSTEM_CanUpgradeGrade(const ITEM*) { return 0; }
int32_t ITEMSYSTEM_CanChangeOption(const ITEM*) { return 0; }
int32_t ITEMSYSTEM_CanRestoreChaos(const ITEM*) { return 0; }
int32_t ITEMSYSTEM_EnchantItem(ITEM*, ITEM*) { return 0; }
int32_t ITEMSYSTEM_PutEther(ITEM*, ITEM*) { return 0; }
int32_t ITEMSYSTEM_Repair(ITEM*) { return 0; }
int32_t ITEMSYSTEM_UpgradeGrade(ITEM*) { return 0; }
int32_t ITEMSYSTEM_ChangeOption(ITEM*) { return 0; }
int32_t ITEMSYSTEM_RestoreChaos(ITEM*) { return 0; }
int32_t ITEMSYSTEM_MakeChaos(ITEM*, int32_t) { return 0; }
int32_t ITEMSYSTEM_ProcessLegendSword() {
    host::trace("ITEMSYSTEM_ProcessLegendSword");
    return 0;
}
int32_t ITEMSYSTEM_ReleaseSealed(uint32_t id) {
    host::trace("ITEMSYSTEM_ReleaseSealed", id);
    return 0;
}
