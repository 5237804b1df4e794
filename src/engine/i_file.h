// Least form until the file layer lands: files, resources and the installed file pack.
#pragma once
#include <cstdint>

// Copies a bundle resource into a new pool block; 0, or -1 not found, -2 read failed, -3 no memory.
int32_t RES_LoadToPool(const char* name, void** block, uint32_t* size);
