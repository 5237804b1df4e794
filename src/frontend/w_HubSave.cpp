/*
 * Derives the per-user save key and the folder named by its MD5 digest. It also moves the slot
 * files into that folder when a device key is replaced, and reads and writes two 16-byte flag
 * files. The key comes from the hub user id, else the system UDID, else the active user's device
 * id; an empty value falls through to the next source. HubSave_ProcessInitialize loads the key and
 * makes the folder. HubSave_ProcessLogin reloads the key and re-saves each slot under the new key
 * when the old key was a device id that changed. The key, its type and both flag records are
 * globals, and HubSave_Reset clears them all.
 */
#include "frontend/w_HubSave.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "account/ActiveUserModuleManager.h"
#include "engine/i_file.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "platform/ApplicationSetting.h"
#include "platform/RZ_crypto.h"
#include "platform/RZ_fs.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"

// Each HubSave_LoadKey overwrites the key and its type. HubSave_GetKey returns this buffer.
char HubSave_key[HUBSAVE_KEY_SIZE];
uint8_t HubSave_keyType;
HUBINSTALLDATA g_HubInstallData;
uint8_t gReview[HUBSAVE_FLAG_FILE_SIZE];

namespace {

constexpr const char* kUserIdProperty = "uniqueUserId";
constexpr const char* kUdidProperty = "UDID";
constexpr const char* kHubCheckFile = "hubcheck.sav";
constexpr const char* kReviewFile = "review.dat";
constexpr const char* kSlotFileFormat = "UIDsave%d.dat";

// Tags the message with the module, the function and the source line.
#define HUBSAVE_LOG(text) RZ_knlPrintk("[%s %s:%d] %s", "w_HubSave", __func__, __LINE__, text)

// The key in a form safe for the log.
std::string Masked(const char* key) {
    char masked[HUBSAVE_KEY_SIZE];
    UTIL_Mask(key, masked, sizeof masked);
    return masked;
}

void SetKey(const char* text, uint8_t type) {
    // Keys longer than 63 characters are truncated, and the result is always terminated.
    std::snprintf(HubSave_key, sizeof HubSave_key, "%s", text);
    HubSave_keyType = type;
}

// Reads a flag file: true when all 16 bytes were read.
bool ReadFlagFile(const char* name, uint8_t* out) {
    // A file shorter than 16 bytes fails without being read. From a longer file only the first 16
    // bytes are read. Failure can leave out partly written.
    if (!FILE_IsExist(name)) return false;
    const intptr_t h = FILE_Open(name, RZ_FS_READ, 1);
    if (FILE_IsError(h)) return false;
    const bool whole = FILE_GetSizeFromHandle(h) >= HUBSAVE_FLAG_FILE_SIZE && FILE_ReadFully(h, out, HUBSAVE_FLAG_FILE_SIZE);
    FILE_Close(h);
    return whole;
}

}  // namespace

int32_t HubSave_LoadKey() {
    char value[HUBSAVE_KEY_SIZE];
    // The app property reports success with 0 and the system property with a value of 0 or more.
    // Only the device-id path logs its key.
    if (RZ_hlpGetAppProperty(kUserIdProperty, value, sizeof value, "") == 0 && value[0] != '\0') {
        SetKey(value, HUBSAVE_KEY_USER);
        return 1;
    }
    if (RZ_knlGetSystemProperty(kUdidProperty, value, sizeof value) >= 0 && value[0] != '\0') {
        SetKey(value, HUBSAVE_KEY_UDID);
        return 1;
    }
    const char* did = RZ_ActiveUserGetDID();
    if (did != nullptr && did[0] != '\0') {
        SetKey(did, HUBSAVE_KEY_DEVICE);
        RZ_knlPrintk("HubSave _key(ActiveUserDID) :: %s\n", Masked(HubSave_key).c_str());
        return 1;
    }
    // With no source the key is empty and its type is NONE, so the caller makes no folder.
    SetKey("", HUBSAVE_KEY_NONE);
    return 0;
}

const char* HubSave_GetKey() { return HubSave_key; }

int32_t HubSave_GetFolderName(const char* key, char* out, int32_t size) {
    if (out != nullptr && size > 0) out[0] = '\0';
    // out is cleared before the checks, so a failed call leaves an empty string whenever out has
    // room. A size below 33 cannot hold the 32 digits and the terminator.
    if (key == nullptr || out == nullptr || size < HUBSAVE_FOLDER_SIZE) return 0;
    const std::string digest = getMD5(reinterpret_cast<const uint8_t*>(key), std::strlen(key));
    std::snprintf(out, static_cast<size_t>(size), "%s", digest.c_str());
    return 1;
}

int32_t HubSave_MakeFolder(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    // An existence check of 0 means the folder is there. A failed mkdir still counts when the
    // folder exists afterwards.
    if (RZ_fsIsExist(path, 1) == 0) return 1;
    return RZ_fsMkDir(path, 1) == 0 || RZ_fsIsExist(path, 1) == 0 ? 1 : 0;
}

void HubSave_MakeFullName(char* out, int32_t size, const char* folder, const char* file) {
    if (out == nullptr || size <= 0) return;
    if (folder == nullptr || folder[0] == '\0') {
        std::snprintf(out, static_cast<size_t>(size), "%s", file != nullptr ? file : "");
    } else {
        std::snprintf(out, static_cast<size_t>(size), "%s/%s", folder, file != nullptr ? file : "");
    }
}

// The masked key is logged even when loading fails, before the 0 return.
int32_t HubSave_ProcessInitialize() {
    const int32_t loaded = HubSave_LoadKey();
    RZ_knlPrintk("key :: %s\n", Masked(HubSave_key).c_str());
    if (loaded == 0) return 0;
    char folder[HUBSAVE_FOLDER_SIZE];
    if (HubSave_GetFolderName(HubSave_key, folder, sizeof folder) == 0) return 0;
    return HubSave_MakeFolder(folder);
}

int32_t HubSave_MoveFileEx(const char* fromFile, const char* fromFolder, const char* fromKey, const char* toFile,
                           const char* toFolder, const char* toKey) {
    if (fromFile == nullptr || toFile == nullptr || fromKey == nullptr || toKey == nullptr) return 0;
    // A null or empty destination folder means the working folder, and nothing is made for it.
    if (toFolder != nullptr && toFolder[0] != '\0' && HubSave_MakeFolder(toFolder) == 0) return 0;
    char from[128], to[128];
    HubSave_MakeFullName(from, sizeof from, fromFolder, fromFile);
    HubSave_MakeFullName(to, sizeof to, toFolder, toFile);
    // Identical paths are refused. Otherwise the file would be saved over itself and then removed.
    if (std::strcmp(from, to) == 0) return 0;
    uint8_t* image = nullptr;
    int32_t length = 0;
    if (SAVE_LoadDataAsNameAndKey(from, &image, &length, fromKey) == 0) return 0;
    // The image gets its trailer in a buffer of its own with room for it.
    uint8_t* out = static_cast<uint8_t*>(MEM_Malloc(static_cast<uint32_t>(length + 3)));
    int32_t ok = 0;
    if (out != nullptr) {
        std::memcpy(out, image, static_cast<size_t>(length));
        // The destination stands whole before the source goes.
        ok = SAVE_SaveDataAsNameAndKey(to, out, length, toKey);
        // The source is removed only when the save reports success. A failed save leaves it in
        // place.
        if (ok != 0) FILE_Remove(from);
        MEM_Free(out);
    }
    MEM_Free(image);
    return ok;
}

int32_t HubSave_MoveFile(const char* file, const char* fromFolder, const char* fromKey, const char* toFolder,
                         const char* toKey) {
    return HubSave_MoveFileEx(file, fromFolder, fromKey, file, toFolder, toKey);
}

int32_t HubSave_ProcessLogin() {
    char oldKey[HUBSAVE_KEY_SIZE];
    // The old key and type are copied before HubSave_LoadKey overwrites the globals, with the
    // terminator forced.
    std::memcpy(oldKey, HubSave_key, sizeof oldKey);
    oldKey[HUBSAVE_KEY_SIZE - 1] = '\0';
    const uint8_t oldType = HubSave_keyType;
    if (HubSave_LoadKey() == 0) return 0;
    char oldFolder[HUBSAVE_FOLDER_SIZE], newFolder[HUBSAVE_FOLDER_SIZE];
    if (HubSave_GetFolderName(oldKey, oldFolder, sizeof oldFolder) == 0) return 0;
    if (HubSave_GetFolderName(HubSave_key, newFolder, sizeof newFolder) == 0) return 0;
    if (HubSave_MakeFolder(newFolder) == 0) return 0;
    // Files move only when the old key was a device id and the reloaded key differs. Reloading the
    // same key moves nothing.
    if (oldType == HUBSAVE_KEY_DEVICE && std::strcmp(oldKey, HubSave_key) != 0) {
        for (int32_t slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
            char file[32], dest[128];
            // Slot 0 gives "UIDsave0.dat". The name is the same in both folders.
            std::snprintf(file, sizeof file, kSlotFileFormat, slot);
            HubSave_MakeFullName(dest, sizeof dest, newFolder, file);
            // A save the user made under this account stays; the device's copy stays where it is.
            if (FILE_IsExist(dest)) continue;
            // The result is ignored: a slot that fails to move stays in the old folder, and the
            // loop goes on to the next slot.
            HubSave_MoveFile(file, oldFolder, oldKey, newFolder, HubSave_key);
        }
    }
    return 1;
}

int32_t HUBINSTALL_Load() {
    uint8_t record[HUBSAVE_FLAG_FILE_SIZE];
    if (!ReadFlagFile(kHubCheckFile, record)) return 1;  // a short file counts as missing
    // Byte 0 holds the flag and bytes 8 to 15 the time. Bytes 1 to 7 are not read.
    g_HubInstallData.nNeverAgain = static_cast<uint8_t>(MEM_ReadUint8(record));
    g_HubInstallData.nTime = MEM_ReadUint64(record + 8);
    if (g_HubInstallData.nNeverAgain == 1) return 0;
    const uint64_t now = GetCurrentGMT();
    // A stored time ahead of now shows the invitation. Otherwise, with the time saved at T, now =
    // T + 172799 gives 0 and T + 172800 gives 1.
    if (g_HubInstallData.nTime > now) return 1;
    return now - g_HubInstallData.nTime >= static_cast<uint64_t>(HUBINSTALL_REMIND_SECONDS) ? 1 : 0;
}

void HUBINSTALL_Save(int32_t flag) {
    // The record starts zeroed, so bytes 1 to 7 are written as zero.
    uint8_t record[HUBSAVE_FLAG_FILE_SIZE] = {};
    g_HubInstallData.nNeverAgain = static_cast<uint8_t>(flag);
    g_HubInstallData.nTime = GetCurrentGMT();
    MEM_WriteUint8(record, g_HubInstallData.nNeverAgain);
    MEM_WriteUint64(record + 8, g_HubInstallData.nTime);
    if (!FILE_Replace(kHubCheckFile, record, sizeof record)) HUBSAVE_LOG("fail to write hubcheck.sav\n");
}

int32_t HUBINSTALL_Check() {
    uint8_t record[HUBSAVE_FLAG_FILE_SIZE];
    if (!ReadFlagFile(kHubCheckFile, record)) {
        // On first use the file is written with flag 0 and the current time, and the invitation
        // shows. A check within the next 48 hours then returns 0.
        HUBINSTALL_Save(0);
        return 1;
    }
    return HUBINSTALL_Load();
}

void ConfirmReview() {
    // A missing or short file reads as 16 zero bytes.
    if (!ReadFlagFile(kReviewFile, gReview)) std::memset(gReview, 0, sizeof gReview);
    // Only byte 0 changes. The other 15 bytes keep what the file held, or zero.
    gReview[0] = 1;
    if (!FILE_Replace(kReviewFile, gReview, sizeof gReview)) RZ_knlPrintk("fail to open %s\n", kReviewFile);
}

void HubSave_Reset() {
    std::memset(HubSave_key, 0, sizeof HubSave_key);
    HubSave_keyType = HUBSAVE_KEY_NONE;
    // Value-initialisation zeroes both the flag and the time.
    g_HubInstallData = HUBINSTALLDATA{};
    std::memset(gReview, 0, sizeof gReview);
}
