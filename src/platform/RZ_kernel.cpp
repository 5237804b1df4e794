// Least form until the kernel services land.
#include "platform/RZ_kernel.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

int32_t RZ_knlPrintk(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}

void RZ_knlFree(void* block) { std::free(block); }

int32_t RZ_knlGetSystemProperty(const char*, char* buf, int32_t len) {
    if (buf == nullptr || len < 1) return -9;
    buf[0] = 0;
    return -16;
}
