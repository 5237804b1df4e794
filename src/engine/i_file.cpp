// Least form until the file layer lands.
#include "engine/i_file.h"

intptr_t FILE_Open(const char*, int32_t, int32_t) { return -2; }
int32_t FILE_Read(intptr_t, void*, int32_t) { return -2; }
int32_t FILE_Close(intptr_t) { return -2; }
int32_t FILE_GetSizeFromHandle(intptr_t) { return 0; }
intptr_t RES_LoadToHeap(const char*, uint32_t*) { return -1; }
