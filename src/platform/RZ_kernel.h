// Kernel services of the platform layer: output, memory, device properties.
#pragma once
#include <cstdint>

// Prints to standard output like vprintf; the number of characters.
int32_t RZ_knlPrintk(const char* format, ...);
// Frees a block of the platform heap; null is ignored.
void RZ_knlFree(void* block);
// Copies a device property's value as zero-terminated text into buf (len bytes); 0 or a negative code.
int32_t RZ_knlGetSystemProperty(const char* key, char* buf, int32_t len);
