// Kernel services of the platform layer: output, system memory, bundle resources.
#pragma once
#include <cstdint>

// Prints to standard output like vprintf; the number of characters.
int32_t RZ_knlPrintk(const char* format, ...) __attribute__((format(printf, 1, 2)));
// An uninitialised block from the system allocator, or null.
void* RZ_knlAlloc(uint32_t size);
// A zero-filled block of size bytes from the system allocator, or null.
void* RZ_knlCalloc(uint32_t size);
// Frees a block of RZ_knlAlloc or RZ_knlCalloc; null is ignored.
void RZ_knlFree(void* block);
// Resource id of the bundle file and its size; -12 for a null name or a missing file.
intptr_t RZ_knlGetResourceID(const char* name, uint32_t* size);
// Copies min(length, file size) bytes of the resource into the buffer and releases the id;
// 0, or -18.
int32_t RZ_knlGetResource(intptr_t id, void* buffer, int32_t length);
