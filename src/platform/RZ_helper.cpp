// Least form until the platform helpers land.
#include "platform/RZ_helper.h"

std::string GetFullPathName(const char*, int32_t) { return ""; }
std::string GetExistFullPathName(const char*, int32_t) { return ""; }
int32_t GetMacAddress(char* dest, int32_t size) {
    if (dest == nullptr) return -9;
    if (size < 1) return -18;
    dest[0] = 0;
    return 0;
}
