// The engine's fixed memory pool and little-endian byte readers.
#pragma once
#include <cstdint>

void MEM_Create();
void* MEM_Malloc(uint32_t size);
void* MEM_Free(void* address);
