/*
 * Loads, keeps and saves the small settings files of the Documents folder. appinfo.dat and
 * init.dat are read whole by ReadSmallFile, passed through ENCRYPT_Process2 (mode 1 on reading, 0
 * on writing) over all but their 3-byte trailer, and written back whole by FILE_Replace.
 * environment.inf is copied raw into envInfoData, whose 8-byte entries per pad control move to and
 * from the live controls in gVpControl, with PlaceControl placing the live ones.
 * APPINFO_Initialize sets the user code that APPINFO_AllocateItemUID packs with a minute count and
 * a per-minute index. The display record is filled from one of two three-row tables, chosen by the
 * device width.
 */
#include "engine/i_appinfo.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/i_encrypt.h"
#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/w_Graphic.h"
#include "host/host_settings.h"
#include "platform/RZ_fs.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"
#include "touch/vp_control.h"

uint8_t envInfoData[APPINFO_ENV_SIZE];
uint8_t APPINFO_nEtcInfo = 0;
uint8_t APPINFO_bSMSApprove = 0;
uint16_t APPINFO_nTimer = 0;
uint32_t ITEMUID_nUserCode = 0;
uint32_t ITEMUID_nTime = 0;
int16_t ITEMUID_nIndex = 0;
uint8_t g_sEnv[8];
ORIGINALDISPLAY_INFO OriginalDisplay_Info;

namespace {

constexpr const char* kEnvFile = "environment.inf";
constexpr const char* kAppInfoFile = "appinfo.dat";
constexpr const char* kInitFile = "init.dat";
constexpr const char* kAgreeFile = "agree.dat";

// On loading, the length given to ENCRYPT_Process2 leaves out the trailer; on saving, the buffer
// keeps room for it after the data length that is passed.
constexpr uint32_t kAppInfoData = 2;  // bytes before the trailer
constexpr uint32_t kInitData = 32;
constexpr uint32_t kTrailer = 3;
// The largest settings file read back; a larger one is not one of ours.
constexpr int32_t kSmallFileLimit = 64;
// Minutes from 1970 to 15 June 2009, 00:00 UTC.
constexpr uint64_t kItemEpochMinutes = 20750400;

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "i_appinfo", function, line, text);
}

// Reads a whole small Documents file; false when it is missing, unreadable or above the limit.
bool ReadSmallFile(const char* name, std::vector<uint8_t>& out) {
    // Cleared first, so every failure returns an empty vector.
    out.clear();
    const intptr_t h = FILE_Open(name, RZ_FS_READ, 1);
    if (FILE_IsError(h)) return false;
    const uint32_t size = FILE_GetSizeFromHandle(h);
    // The size is checked before resizing, so a large file never allocates. A zero-size file
    // succeeds without a read.
    bool ok = size <= static_cast<uint32_t>(kSmallFileLimit);
    if (ok) {
        out.resize(size);
        ok = size == 0 || FILE_ReadFully(h, out.data(), size);
    }
    FILE_Close(h);
    return ok;
}

// The layout entry of pad control k (1..14) in the block.
uint8_t* EnvEntry(int k) { return envInfoData + 2 + 8 * (k - 1); }

struct PadPlace {
    int16_t x, y;
};

// A coordinate of the default layout: from the left or top edge, or back from the right or
// bottom edge.
struct Coord {
    int16_t value;
    bool fromEnd;
    // Example: Back(183) on a height of 320 gives 137; At(46) gives 46 on any size.
    int32_t on(int32_t size) const { return fromEnd ? size - value : value; }
};
constexpr Coord At(int16_t v) { return {v, false}; }
constexpr Coord Back(int16_t v) { return {v, true}; }

// The default place of control k on a W x H screen.
PadPlace DefaultPlace(int k, int32_t w, int32_t h, bool pad) {
    struct Row {
        Coord padX, padY, x, y;
    };
    // Row k - 1 belongs to control k. The pad columns are used when the pad layout is chosen.
    // Example: control 13 on a 480 x 320 screen without it lands at 480 - 79 = 401, 320 - 79 =
    // 241.
    static const Row kRows[APPINFO_VPAD_CONTROLS] = {
        {At(0), Back(183), At(0), Back(183)},        // 1 menu
        {Back(25), At(3), Back(46), At(3)},          // 2 map
        {Back(90), Back(75), Back(46), Back(131)},   // 3 skill
        {Back(60), Back(92), Back(93), Back(127)},   // 4 skill
        {Back(30), Back(75), Back(128), Back(92)},   // 5 skill
        {Back(90), Back(45), Back(132), Back(46)},   // 6 skill
        {Back(60), Back(28), Back(182), Back(46)},   // 7 skill
        {Back(30), Back(45), Back(232), Back(46)},   // 8 skill
        {At(0), At(0), At(0), At(0)},                // 9 party member
        {At(0), At(46), At(0), At(46)},              // 10 party member
        {At(0), At(87), At(0), At(87)},              // 11 party member
        {At(5), Back(70), At(5), Back(140)},         // 12 direction pad
        {Back(66), Back(66), Back(79), Back(79)},    // 13 attack
        {Back(23), Back(183), Back(45), Back(183)},  // 14 shop
    };
    const Row& r = kRows[k - 1];
    return {static_cast<int16_t>((pad ? r.padX : r.x).on(w)), static_cast<int16_t>((pad ? r.padY : r.y).on(h))};
}

// Places a live control and sizes its hit area from its image and scale.
void PlaceControl(VPOBJECT& o, int32_t x, int32_t y, int32_t alpha, int32_t scale) {
    o.x = x;
    o.y = y;
    o.alpha = alpha;
    o.scale = scale;
    o.hitX = x;
    o.hitY = y;
    // Scale is a percent and integer division truncates: a 40-pixel-wide image at 120 gives a hit
    // width of 48.
    o.hitW = o.w * scale / 100;
    o.hitH = o.h * scale / 100;
}

}  // namespace

// ---- appinfo.dat, the frame period and item ids ----

bool APPINFO_Initialize() {
    // The user code comes first; time and index go back to 0, so the next allocation compares the
    // current minute count against zero.
    APPINFO_SetItemUserCode();
    ITEMUID_nTime = 0;
    ITEMUID_nIndex = 0;
    // Cleared before loading, so a file that cannot be read is replaced with bit 0 clear; a loaded
    // file overwrites the whole byte.
    APPINFO_nEtcInfo &= static_cast<uint8_t>(~1u);
    // Only a failed write of the replacement file fails start-up.
    if (!APPINFO_Load()) {
        APPINFO_bSMSApprove = 0;
        if (!APPINFO_Save()) return false;
    }
    // A missing or short environment.inf is replaced by the defaults, in both the block and the
    // live controls; the write's result is ignored.
    if (!ReadEnvInfoFromFile()) {
        InitEnvInfo();
        WriteEnvInfoAtFile();
    }
    APPINFO_SetTimer(66);
    return true;
}

void APPINFO_SetTimer(uint32_t ms) { APPINFO_nTimer = static_cast<uint16_t>(ms); }

bool APPINFO_Load() {
    std::vector<uint8_t> file;
    // The two data bytes and the trailer at least: a shorter file would read trailer bytes as data.
    if (!ReadSmallFile(kAppInfoFile, file) || file.size() < kAppInfoData + kTrailer) return false;
    // The device's phone-number text keys the in-place pass. If it fails, the file is rejected and
    // the values are left as they were.
    if (!ENCRYPT_Process2(file.data(), static_cast<uint32_t>(file.size() - kTrailer), 1, UTIL_GetPhoneNumber()))
        return false;
    APPINFO_nEtcInfo = file[0];
    // Any nonzero byte reads as 1.
    APPINFO_bSMSApprove = file[1] != 0 ? 1 : 0;
    return true;
}

bool APPINFO_Save() {
    // The trailer bytes start as zero.
    uint8_t file[kAppInfoData + kTrailer] = {APPINFO_nEtcInfo, APPINFO_bSMSApprove};
    ENCRYPT_Process2(file, kAppInfoData, 0, UTIL_GetPhoneNumber());
    return FILE_Replace(kAppInfoFile, file, sizeof file);
}

void APPINFO_SetItemUserCode() {
    const char* text = UTIL_GetPhoneNumber();
    const char* p = text;
    while (*p == '0') ++p;
    uint32_t code = 0;
    for (; *p; ++p)
        if (*p >= '0' && *p <= '9') code = code * 10u + static_cast<uint32_t>(*p - '0');
    ITEMUID_nUserCode = code;
    // The number is personal and keys appinfo.dat: the log shows neither it nor the code.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", code);
    char hiddenText[UTIL_PHONE_NUMBER_SIZE];
    char hiddenCode[sizeof digits];
    UTIL_Mask(text, hiddenText, sizeof hiddenText);
    UTIL_Mask(digits, hiddenCode, sizeof hiddenCode);
    char line[96];
    std::snprintf(line, sizeof line, "phone number %s, item user code %s", hiddenText, hiddenCode);
    Log("APPINFO_SetItemUserCode", __LINE__, line);
}

uint64_t APPINFO_AllocateItemUID() {
    const uint64_t ms = static_cast<uint64_t>(RZ_knlCurrentTime());
    // The minutes since the item epoch, truncated to 32 bits; 60000 ms make one minute.
    const uint32_t minutes = static_cast<uint32_t>(ms / 60000 - kItemEpochMinutes);
    // The first id of a new minute starts its index at the current second, for example 42. Later
    // ids in the same minute count up from there, and after 1023 the index wraps to 0.
    if (minutes != ITEMUID_nTime) {
        ITEMUID_nTime = minutes;
        ITEMUID_nIndex = static_cast<int16_t>(ms / 1000 % 60);
    } else if (++ITEMUID_nIndex > 1023) {
        ITEMUID_nIndex = 0;
    }
    return APPINFO_GetItemUID();
}

uint64_t APPINFO_GetItemUID() {
    // The index is masked to 10 bits and the minutes to 22. Example: index 5 adds 5 << 22 =
    // 20971520.
    return (uint64_t{ITEMUID_nUserCode} << 32) | ((static_cast<uint64_t>(ITEMUID_nIndex) & 0x3FFu) << 22) |
           (ITEMUID_nTime & 0x3FFFFFu);
}

int32_t APPINFO_GetVibration() { return g_sEnv[1]; }
// Byte 3 holds bits 4 shadow, 2 weather and 1 critical effect; any set bit of the mask gives true.
bool APPINFO_GetGraphicValue(uint32_t mask) { return (g_sEnv[3] & mask) != 0; }
bool APPINFO_GetShadow() { return APPINFO_GetGraphicValue(4); }
bool APPINFO_GetWeather() { return APPINFO_GetGraphicValue(2); }
bool APPINFO_GetCriticalEffect() { return APPINFO_GetGraphicValue(1); }
int32_t APPINFO_GetKeyType() { return g_sEnv[4]; }

// ---- environment.inf and the pad layout ----

bool WriteEnvInfoAtFile() { return FILE_Replace(kEnvFile, envInfoData, APPINFO_ENV_SIZE); }

bool ReadEnvInfoFromFile() {
    uint8_t* buffer = nullptr;
    uint32_t size = 0;
    if (!UTIL_ReadFile(kEnvFile, &buffer, &size)) return false;
    // A shorter file leaves the block untouched and reports failure; bytes past the block size are
    // ignored.
    const bool whole = size >= APPINFO_ENV_SIZE;
    if (whole) std::memcpy(envInfoData, buffer, APPINFO_ENV_SIZE);
    // The buffer is freed only when something was read into it.
    if (size > 0 && buffer != nullptr) MEM_Free(buffer);
    return whole;
}

void InitEnvInfo() {
    // Zeroing leaves byte 1 and every byte the layout does not write at 0.
    std::memset(envInfoData, 0, sizeof envInfoData);
    envInfoData[0] = 0x06;
    InitEnvInfoVPad(2);
}

void InitEnvInfoVPad(uint32_t mode) {
    const int32_t w = GRPX_GetScreenWidth(), h = GRPX_GetScreenHeight();
    const bool pad = isEqualToIPad();
    for (int k = 1; k <= APPINFO_VPAD_CONTROLS; ++k) {
        const PadPlace at = DefaultPlace(k, w, h, pad);
        // The direction pad (control 12) defaults to 120 percent, or 60 in the pad layout; the
        // others default to 100, or 50.
        const int16_t scale = k == 12 ? (pad ? 60 : 120) : (pad ? 50 : 100);
        if (mode == 0 || mode == 2) PlaceControl(gVpControl[k], at.x, at.y, 0, scale);
        if (mode == 1 || mode == 2) {
            uint8_t* e = EnvEntry(k);
            MEM_WriteUint16(e, static_cast<uint16_t>(at.x));
            MEM_WriteUint16(e + 2, static_cast<uint16_t>(at.y));
            // Default transparency 0, matching the alpha the live controls get in mode 0.
            MEM_WriteUint16(e + 4, 0);
            MEM_WriteUint16(e + 6, static_cast<uint16_t>(scale));
        }
    }
}

void SaveEnvInfoVPad() {
    for (int k = 1; k <= APPINFO_VPAD_CONTROLS; ++k) {
        const VPOBJECT& o = gVpControl[k];
        uint8_t* e = EnvEntry(k);
        // Values are stored truncated to 16 bits.
        MEM_WriteUint16(e, static_cast<uint16_t>(o.x));
        MEM_WriteUint16(e + 2, static_cast<uint16_t>(o.y));
        MEM_WriteUint16(e + 4, static_cast<uint16_t>(o.alpha));
        MEM_WriteUint16(e + 6, static_cast<uint16_t>(o.scale));
    }
}

void LoadEnvInfoVPad() {
    for (int k = 1; k <= APPINFO_VPAD_CONTROLS; ++k) {
        const uint8_t* e = EnvEntry(k);
        // Read back as signed 16-bit values, so a negative coordinate survives a save and load.
        PlaceControl(gVpControl[k], MEM_ReadInt16(e), MEM_ReadInt16(e + 2), MEM_ReadInt16(e + 4), MEM_ReadInt16(e + 6));
    }
}

// ---- init.dat and the display configurations ----

void OriginalDisplay_ConfigInfo(int32_t index, ORIGINALDISPLAY_INFO* info) {
    if (info == nullptr) return;
    struct Config {
        uint16_t w, h;
        float sx, sy;
    };
    static const Config kPad[3] = {{320, 240, 1.5f, 1.3f}, {360, 288, 1.3f, 1.1f}, {384, 320, 1.25f, 1.0f}};
    static const Config kPhone[3] = {{320, 240, 1.5f, 1.3f}, {384, 256, 1.25f, 1.25f}, {432, 288, 1.1f, 1.1f}};
    // A device at least 1024 wide uses the pad table.
    const bool pad = GetDeviceWidth() >= 1024;
    // Example: -1 on a device 768 wide picks kPhone[1], 384 x 256 at scale 1.25.
    if (index < 0 || index > 2) index = pad ? 2 : 1;
    const Config& c = (pad ? kPad : kPhone)[index];
    info->nIndex = static_cast<uint8_t>(index);
    info->nWidth = c.w;
    info->nHeight = c.h;
    info->fScaleX = c.sx;
    info->fScaleY = c.sy;
}

bool InitInfo_Initialize() {
    if (InitInfo_Load()) return true;
    // -1 selects the device's default resolution, which is then saved.
    OriginalDisplay_ConfigInfo(-1, &OriginalDisplay_Info);
    return InitInfo_Save();
}

bool InitInfo_Load() {
    std::vector<uint8_t> file;
    // The resolution byte and the trailer at least.
    if (!ReadSmallFile(kInitFile, file) || file.size() < 1 + kTrailer) return false;
    // The key for init.dat comes from a host setting rather than the phone number.
    const char* phrase = host::setting(host::kSettingInitPhrase).c_str();
    if (!ENCRYPT_Process2(file.data(), static_cast<uint32_t>(file.size() - kTrailer), 1, phrase)) return false;
    // A stored index of 3 or more falls back to 0 (320 x 240), not to the device's default.
    OriginalDisplay_ConfigInfo(file[0] < 3 ? file[0] : 0, &OriginalDisplay_Info);
    return true;
}

bool InitInfo_Save() {
    // Only byte 0 carries data; the other 31 stay zero but are still passed to ENCRYPT_Process2.
    uint8_t file[kInitData + kTrailer] = {};
    file[0] = OriginalDisplay_Info.nIndex;
    ENCRYPT_Process2(file, kInitData, 0, host::setting(host::kSettingInitPhrase).c_str());
    return FILE_Replace(kInitFile, file, sizeof file);
}

// ---- agree.dat ----

int32_t GMAELOADER_DownLoadCheck() { return FILE_IsExist(kAgreeFile) ? 1 : 0; }

void SetDataToVersion(const uint8_t* version) {
    if (version == nullptr) return;
    // As an update of the file in place: bytes after the version stay as they are.
    std::vector<uint8_t> file;
    // A file that cannot be read, or is over the limit, is treated as empty; otherwise its bytes
    // past the third are kept.
    if (FILE_IsExist(kAgreeFile) && !ReadSmallFile(kAgreeFile, file)) file.clear();
    if (file.size() < 3) file.resize(3);
    std::memcpy(file.data(), version, 3);
    // A failed write is only logged; the caller is not told.
    if (!FILE_Replace(kAgreeFile, file.data(), static_cast<int32_t>(file.size())))
        Log("SetDataToVersion", __LINE__, "agree.dat could not be written");
}

void APPINFO_Reset() {
    std::memset(envInfoData, 0, sizeof envInfoData);
    std::memset(g_sEnv, 0, sizeof g_sEnv);
    APPINFO_nEtcInfo = 0;
    APPINFO_bSMSApprove = 0;
    APPINFO_nTimer = 0;
    ITEMUID_nUserCode = 0;
    ITEMUID_nTime = 0;
    ITEMUID_nIndex = 0;
    // Value-initialized, so index, size and scales are all zero.
    OriginalDisplay_Info = ORIGINALDISPLAY_INFO{};
}
