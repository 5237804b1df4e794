// Per-user save folders and the hub save glue: the user's key (the hub user id once logged in,
// else the device identifier), the folder named by its MD5, the move of the saves at the first hub
// login, and the two flag files hubcheck.sav (the hub invitation) and review.dat (the review
// question).
#pragma once
#include <cstdint>

enum {
    HUBSAVE_KEY_SIZE = 64,
    HUBSAVE_FOLDER_SIZE = 33,  // 32 hex digits and the end
    HUBSAVE_FLAG_FILE_SIZE = 16,
    HUBINSTALL_REMIND_SECONDS = 172800,
};

// Where the key came from.
enum { HUBSAVE_KEY_NONE = 0, HUBSAVE_KEY_UDID = 1, HUBSAVE_KEY_USER = 2, HUBSAVE_KEY_DEVICE = 3 };

extern char HubSave_key[HUBSAVE_KEY_SIZE];
extern uint8_t HubSave_keyType;

// hubcheck.sav: byte 0 the never-again flag, bytes 8-15 the time of the last write (seconds).
struct HUBINSTALLDATA {
    uint8_t nNeverAgain;
    uint64_t nTime;
};
extern HUBINSTALLDATA g_HubInstallData;
// review.dat: byte 0 is 1 once the review question was answered.
extern uint8_t gReview[HUBSAVE_FLAG_FILE_SIZE];

// Chooses the key: the hub user id, else the device UDID, else the device identifier; 1, or 0
// with an empty key.
int32_t HubSave_LoadKey();
// The key string (never null).
const char* HubSave_GetKey();
// The 32 lower-case hex digits of the key's MD5 into out; 0 (out empty when it has room) for a
// null key or out, or a size below 33.
int32_t HubSave_GetFolderName(const char* key, char* out, int32_t size);
// 1 when the Documents folder exists or was made.
int32_t HubSave_MakeFolder(const char* path);
// "folder/file", or the file alone for a null or empty folder, into out (size bytes).
void HubSave_MakeFullName(char* out, int32_t size, const char* folder, const char* file);
// At boot and on the title: loads the key and makes the user's folder; 1, or 0.
int32_t HubSave_ProcessInitialize();
// After a hub login: the key is loaded again and the device's saves move to the user's folder
// (a slot whose destination exists stays where it is); 1, or 0.
int32_t HubSave_ProcessLogin();
// Moves a slot file between folders, re-scrambled with the destination key; the source is removed
// only once the destination stands. 1, or 0 with the source untouched.
int32_t HubSave_MoveFile(const char* file, const char* fromFolder, const char* fromKey, const char* toFolder,
                         const char* toKey);
int32_t HubSave_MoveFileEx(const char* fromFile, const char* fromFolder, const char* fromKey, const char* toFile,
                           const char* toFolder, const char* toKey);

// 1 when the hub invitation shows: hubcheck.sav is made on first use; else HUBINSTALL_Load.
int32_t HUBINSTALL_Check();
// 1 when the invitation is due again (48 hours after the later button, or a stored time ahead of
// now), 0 after the never-again button. A missing or short file counts as missing.
int32_t HUBINSTALL_Load();
// Writes the flag and the current time.
void HUBINSTALL_Save(int32_t flag);
// Records in review.dat that the review question was answered.
void ConfirmReview();

// Forgets the key and the flag records (tests).
void HubSave_Reset();
