// Common types, result codes and start-up records of the flat platform layer.
#pragma once
#include <cstdint>

// Results: 0 or more for success, these negative codes for failure.
enum {
    RZ_ERR_GENERIC = -1,
    RZ_ERR_BAD_HANDLE = -2,
    RZ_ERR_MISSING = -3,
    RZ_ERR_BAD_PARAM = -9,
    RZ_ERR_NOT_FOUND = -12,
    RZ_ERR_TOO_LONG = -13,
    RZ_ERR_NOT_SUPPORTED = -16,
    RZ_ERR_NO_MEMORY = -17,
    RZ_ERR_BUFFER_TOO_SMALL = -18,
    RZ_ERR_WOULD_BLOCK = -19,
    RZ_ERR_ACCESS = -24,
};

// Touch and key events delivered to the applet.
enum {
    RZ_EVENT_KEY_PRESS = 2,
    RZ_EVENT_KEY_RELEASE = 3,
    RZ_EVENT_TOUCH_PRESS = 23,
    RZ_EVENT_TOUCH_RELEASE = 24,
    RZ_EVENT_TOUCH_MOVE = 25,
    RZ_EVENT_DOUBLE_CLICK = 26,
};

// Start-up records filled by the game view and read once by InitializeAppEx.
// Packed to 4 bytes so that a 64-bit reference may follow a 32-bit field directly.
#pragma pack(push, 4)
struct RZ_GraphicConf {
    uint32_t size;               // 44
    uint32_t rendererType;       // 0..6; the system runs with 6
    void* view;
    uint32_t displayOrientation;
    uint32_t sw, sh;             // screen size in pixels
    uint32_t fw, fh;             // renderer frame-buffer size
    uint32_t bpp;
    uint32_t alignment;
};

struct RZ_SoundGroup {
    char name[36];
    uint32_t isBgm;
};

struct RZ_SoundConf {
    uint32_t size;               // 80
    uint32_t type;               // 3 = event system
    void* view;
    uint32_t effectPlayerCount;
    uint32_t bgmPlayerCount;
    uint32_t maxChannels;
    char eventFile[36];
    uint32_t groupCount;
    const RZ_SoundGroup* groups;
    uint32_t memoryPoolSize;
};

struct RZ_AppConf {
    uint32_t size;               // 24
    uint32_t reserved;
    uint64_t version1;
    uint64_t version2;
};
#pragma pack(pop)

static_assert(sizeof(RZ_GraphicConf) == 44, "graphic record size");
static_assert(sizeof(RZ_SoundConf) == 80, "sound record size");
static_assert(sizeof(RZ_SoundGroup) == 40, "sound group size");
static_assert(sizeof(RZ_AppConf) == 24, "app record size");
