// Least form until this module lands.
#include "touch/w_MiniMap.h"

void MiniMap_CreateFirst() {}
void MiniMap_Destroy() {}
