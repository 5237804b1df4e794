// The engine's file layer: Documents-area files and whole bundle resources.
#pragma once
#include <cstdint>

// Opens a Documents-area file (mode 1 read, 2 append, 4 write, 8 update; access 1):
// a handle, or an error code from -1 to -999.
intptr_t FILE_Open(const char* name, int32_t mode, int32_t access);
// Reads up to n bytes; the number read, or a negative code.
int32_t FILE_Read(intptr_t handle, void* buffer, int32_t n);
// Closes a handle; 0 or a negative code.
int32_t FILE_Close(intptr_t handle);
// The file's size in bytes; 0 when it cannot be measured.
int32_t FILE_GetSizeFromHandle(intptr_t handle);
// A bundle resource in a zero-filled heap block (freed with RZ_knlFree) and its size (size may be
// null); -1 not found, -2 read failed, -3 no memory.
intptr_t RES_LoadToHeap(const char* name, uint32_t* size);
