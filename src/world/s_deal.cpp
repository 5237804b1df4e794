// Least form until this module lands.
#include "world/s_deal.h"

void DEALSYSTEM_Initialize() {}
void DEALSYSTEM_UnloadAll() {}
