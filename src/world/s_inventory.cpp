// Least form until this module lands: the inventory holds nothing.
#include "world/s_inventory.h"

int32_t INVEN_HaveDeadMercenary(int32_t) { return 0; }
