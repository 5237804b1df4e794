// Small platform services: file names by storage area, the device's network address.
#pragma once
#include <cstdint>
#include <string>

// Storage areas of the path functions.
enum { RZ_AREA_HOME = 0, RZ_AREA_BUNDLE = 1, RZ_AREA_DOCUMENTS = 2, RZ_AREA_TMP = 3 };

// Full path of a name in an area; "" for none.
std::string GetFullPathName(const char* name, int32_t area);
// As GetFullPathName, but only for a file that exists; "" for none.
std::string GetExistFullPathName(const char* name, int32_t area);
// The MAC address text of the device's interface ("aa:bb:..."); 0, or -9, -1, -18.
int32_t GetMacAddress(char* dest, int32_t size);
