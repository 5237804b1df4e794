// The engine's file layer over the platform's Documents-area files, and whole-resource
// loaders for the bundle. Results from -1 to -999 are error codes, other values handles.
#pragma once
#include <cstdint>

// RZ_fsOpen in the Documents area; prints a line on an error; the handle or the code.
intptr_t FILE_Open(const char* name, int32_t mode, int32_t access);
// RZ_fsRead.
int32_t FILE_Read(intptr_t handle, void* buffer, int32_t n);
// One byte as an unsigned value (0 when missing).
uint32_t FILE_ReadUint8(intptr_t handle);
// Three bytes as a little-endian unsigned value (missing bytes count as 0).
uint32_t FILE_ReadUint24(intptr_t handle);
// Four bytes as a little-endian unsigned value (missing bytes count as 0).
uint32_t FILE_ReadUint32(intptr_t handle);
// RZ_fsWrite.
int32_t FILE_Write(intptr_t handle, const void* buffer, int32_t n);
// Writes until all n bytes are written; 1, or 0 as soon as a write moves less than 1 byte.
int32_t FILE_WriteAll(intptr_t handle, const void* buffer, int32_t n);
// RZ_fsClose.
int32_t FILE_Close(intptr_t handle);
// RZ_fsSeek (whence 0 start, 1 current, 2 end minus offset).
int32_t FILE_Seek(intptr_t handle, int32_t offset, int32_t whence);
// The file's size, keeping the position; 0 when a seek fails.
uint32_t FILE_GetSizeFromHandle(intptr_t handle);
// Free storage in bytes (not measured: a constant).
uint32_t FILE_GetFreeSpace();
// True when the Documents-area file exists.
bool FILE_IsExist(const char* name);
// Replaces the Documents-area file with the n bytes so that a crash leaves the old file or the
// new one whole (temporary file, flush, rename); true on success.
bool FILE_Replace(const char* name, const void* data, int32_t n);
// Removes the Documents-area file; refuses a name that is absolute or climbs out with "..".
// True when it was removed.
bool FILE_Remove(const char* name);

// The bundle resource in a zero-filled heap block (free with RZ_knlFree) and its size (an empty
// resource gives a block of its own and size 0); or the value -1 not found, -2 read failed (also
// when the file is shorter than its size said), -3 no memory.
void* RES_LoadToHeap(const char* name, uint32_t* size);
// The bundle resource copied into a new engine-pool block; 0, or -1, -2 (also for an empty
// resource: a pool block is never empty), -3 (out untouched).
int32_t RES_LoadToPool(const char* name, void** out, uint32_t* size);
// Appends the resource's data to the open file: the whole resource, or with decompress the data
// behind its flag byte (decoded when the flag is 1). Refuses a name that is absolute or climbs
// out with "..". True on success.
bool RES_MoveToFilePack(intptr_t handle, const char* name, int32_t decompress);
// Creates (or truncates) the Documents file of the resource's name and writes the resource's data
// into it as RES_MoveToFilePack does. Refuses a name that is absolute or climbs out with "..".
// True on success.
bool RES_MoveToFileEx(const char* name, int32_t decompress);
// RES_MoveToFileEx into the Documents file named file rather than the resource's own name.
bool RES_MoveToFileAs(const char* file, const char* name, int32_t decompress);
// Renames the Documents file from to to, replacing to in one step (a file that replaces another
// is written whole under a temporary name first). Refuses names that are absolute or climb out
// with "..". True on success.
bool FILE_Rename(const char* from, const char* to);
// True for a result that is an error code (-1 to -999) rather than a handle.
bool FILE_IsError(intptr_t result);
// Reads n bytes, looping over short reads; true when all n arrived.
bool FILE_ReadFully(intptr_t handle, uint8_t* buffer, uint32_t n);
