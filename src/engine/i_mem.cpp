// Least form until the pool lands.
#include "engine/i_mem.h"

void MEM_Create() {}
void* MEM_Malloc(uint32_t) { return nullptr; }
void* MEM_Free(void* address) { return address; }
