// Small platform services: file names by storage area, the device's network address,
// date texts, the debug print, string splitting, image utilities and the social-network stubs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_image.h"

// Storage areas of the path functions.
enum { RZ_AREA_HOME = 0, RZ_AREA_BUNDLE = 1, RZ_AREA_DOCUMENTS = 2, RZ_AREA_TMP = 3 };

// Full path of a name in an area (area 1: the resource for the first preferred localisation,
// no fallback); an absolute name unchanged; "" for none.
std::string GetFullPathName(const char* name, int32_t area);
// As GetFullPathName, but only for a file that exists (area 1 with its fallbacks); "" for none.
std::string GetExistFullPathName(const char* name, int32_t area);
// The link-layer address text of the device's interface ("aa:bb:cc:dd:ee:ff", "" when the
// interface has none) into dest, zero-filled to size; 0, or -9 null dest, -1 no interface
// list, -18 too small.
int32_t GetMacAddress(char* dest, int32_t size);

// Date texts "YYYY-MM-DD hh:mm:ss" of the current second.
struct CTime {
    // In the device's time zone.
    static std::string getLocalTime();
    // In UTC.
    static std::string getGMTTime();
};

// Formats like printf (at most 4095 characters) and writes one line to the system log.
void _DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text cut at every character of the set (UTF-8), empty pieces dropped.
std::vector<std::string> foldStringWithCharacterSet(const std::string& text, const std::string& set);

// A new image of the target size: the image scaled to cover it and centred on the axis it overflows.
host::Image imageByScalingAndCroppingForSize(const host::Image& image, int32_t width, int32_t height);
// A new image of the size times the factor (each cut to an integer), turned upright by its orientation.
host::Image imageByResizing(const host::Image& image, double factor);
// A new white image; a width or height of 0 or less becomes 10.
host::Image createNewEmptyImageWithWidth(int32_t width, int32_t height);

// The social-network interface: no back end here.
typedef void (*RZ_SnsCallback)(int32_t event, intptr_t value1, intptr_t value2);
// -16 (not supported).
int32_t RZ_snsInitialize(int32_t service, RZ_SnsCallback callback, const char* key, const char* secret);
// Does nothing.
void RZ_snsUninitialize(int32_t service);
// -16 (not supported).
int32_t RZ_snsLogin(int32_t service);
// -16 (not supported).
int32_t RZ_snsIsConnected(int32_t service);
// Does nothing.
void RZ_snsLogout(int32_t service);
// Does nothing.
void RZ_snsSetProperty(int32_t service, int32_t kind, void* value);
// -16 (not supported).
int32_t RZ_snsLikeFanPageForLocale(int32_t service, const char* title, const char* link);
// A back end for the social-network calls above (tests drive the buttons' states with a scripted
// one); every entry must be set. Null puts the answers above back.
struct RZ_SnsBackend {
    int32_t (*initialize)(int32_t service, RZ_SnsCallback callback, const char* key, const char* secret);
    void (*uninitialize)(int32_t service);
    int32_t (*login)(int32_t service);
    int32_t (*isConnected)(int32_t service);
    void (*logout)(int32_t service);
    void (*setProperty)(int32_t service, int32_t kind, void* value);
    int32_t (*likeFanPage)(int32_t service, const char* title, const char* link);
};
void RZ_snsSetBackend(const RZ_SnsBackend* backend);
