// Least form until the file layer lands.
#include "engine/i_file.h"

int32_t RES_LoadToPool(const char*, void**, uint32_t*) { return -1; }
