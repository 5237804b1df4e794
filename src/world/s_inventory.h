// The inventory.
#pragma once
#include <cstdint>

// 1 when the inventory holds the dead-mercenary token of the mercenary slot.
int32_t INVEN_HaveDeadMercenary(int32_t slot);
