// Saves: the three slot files of the running game in the per-user folder, their previews, the
// characters a slot holds and the merged blob of the three files for the cloud backup.
//
// A slot file is an image of seven blocks (information, player, characters, inventory, quests,
// events, miscellaneous) behind a table of (u16 offset, u16 size) at byte 8, scrambled with the
// user's key and followed by the scrambler's 3-byte trailer.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

enum {
    SAVE_SLOT_COUNT = 3,
    SAVE_BUFFER_SIZE = 10240,                   // the image buffer, trailer included
    SAVE_MAX_IMAGE = SAVE_BUFFER_SIZE - 3,      // the longest image
    SAVE_MAX_FILE = SAVE_BUFFER_SIZE,           // the longest slot file (image and trailer)
    SAVE_BLOCK_COUNT = 7,
    SAVE_TABLE_OFFSET = 8,                      // the block table; block offsets count from here
    SAVE_FIRST_BLOCK = SAVE_TABLE_OFFSET + 4 * SAVE_BLOCK_COUNT,
    SAVE_BUILD_NUMBER = 278,
    SAVE_VERSION = 6,
    SAVE_ITEM_MAX_OPTIONS = 80,
    SAVE_MERGE_HEADER = 24,                     // the three (offset, size) pairs of a blob
};

// Blocks of the image, in table order.
enum {
    SAVE_BLOCK_INFORMATION = 0,
    SAVE_BLOCK_PLAYER = 1,
    SAVE_BLOCK_CHARACTER = 2,
    SAVE_BLOCK_INVENTORY = 3,
    SAVE_BLOCK_QUEST = 4,
    SAVE_BLOCK_EVENT = 5,
    SAVE_BLOCK_ETC = 6,
};

// What the last load or preview read from a player block, and the information block's checks.
extern int16_t SAVE_nMapID;
extern int8_t SAVE_nHeroMercenarySlot;
extern int8_t SAVE_nPartyMercenarySlot[3];
extern int8_t SAVE_nMainMercenarySlot;
extern int8_t SAVE_nActiveMercenarySlot;
extern uint8_t SAVE_nLiveMercenarySlot;  // 255: none
extern uint8_t SAVE_nSlotNumber;
extern uint32_t SAVE_nBuildNumber;
extern uint32_t SAVE_nVersion;

// ---- Files ----

// A 10240-byte pool block; the sprites are unloaded once when the pool is short; null on failure.
uint8_t* SAVE_AllocateMemory();
// The slot file's Documents name: the user's folder, "/" and "UIDsave<slot>.dat" (the file name
// alone without a folder). out holds at least 64 bytes.
void SAVE_GetSaveFileName(int32_t slot, char* out);
// Scrambles the image (with 3 bytes of room after it) with the key and replaces the file with it
// and its trailer; 1, or 0 (the old file then stands).
int32_t SAVE_SaveDataAsNameAndKey(const char* path, uint8_t* image, int32_t length, const char* key);
// Reads and unscrambles a file with the key into a new pool block (freed by the caller); 1, or 0
// for a missing, short, oversized or damaged file or another key.
int32_t SAVE_LoadDataAsNameAndKey(const char* path, uint8_t** image, int32_t* length, const char* key);
int32_t SAVE_SaveDataAsKey(int32_t slot, uint8_t* image, int32_t length, const char* key);
int32_t SAVE_LoadDataAsKey(int32_t slot, uint8_t** image, int32_t* length, const char* key);
// The same with the current user's key.
int32_t SAVE_SaveData(int32_t slot, uint8_t* image, int32_t length);
int32_t SAVE_LoadData(int32_t slot, uint8_t** image, int32_t* length);
// 1 when the file of at least one slot exists.
int32_t SAVE_CheckFile();
// Removes each slot file that exists; the preview of a slot whose file went reads as empty.
void SAVE_FileDelete();

// ---- Saving ----

// Saves the running game into the active slot; 1, or 0 (keys on again, the old file stands, and
// one "velmar:" line on standard error says why).
int32_t SAVE_Save();
// A save the player did not ask for (a map change's, an event's): SAVE_Save, and on failure the
// OK box with text 13 that the menus' save shows.
int32_t SAVE_AutoSave();
// Builds the running game's image into buf (room bytes); its length, or 0 when it does not fit.
int32_t SAVE_MakeImage(uint8_t* buf, int32_t room);
// Writes one character record, or one item form, at the cursor within end; the bytes written, or
// -1 (nothing trustworthy written) when it does not fit.
int32_t SAVE_SaveCharacter(uint8_t* cursor, const uint8_t* end, CHARACTER* ch);
int32_t SAVE_SaveItem(uint8_t* cursor, const uint8_t* end, const ITEM* item);
// The bytes an item form takes: 1 for none, else 15 + 3 per option.
int32_t SAVE_GetItemSize(const ITEM* item);
// 1 when saving is allowed now: the map allows it and no event holds the party.
int32_t SAVE_IsOK();
// 1 outside network play on a map that allows saving.
int32_t SAVE_IsSaveLocation();
// The menus' save command: saves and answers with a box (text 12 saved, 13 not saved, 30 not
// here) whose OK calls ok (parameter 0); the box's result.
typedef void (*SAVE_OkCallback)(uint64_t);
int32_t SAVE_ProcessSave(SAVE_OkCallback ok);

// ---- Loading ----

// Loads the active slot into the world (flag 1: a fresh start on map 6); 1, or 0 with nothing of
// the world changed when the file is missing or damaged.
int32_t SAVE_Load(int32_t flag);
// Reads the active slot and applies blocks 0, 1, 3, 4, 5 and 6 after checking the whole image.
int32_t SAVE_LoadFile();
// Rebuilds the party from the active slot's character block.
int32_t SAVE_LoadCharacterAll(int32_t flag);
// 1 when the whole image reads cleanly for the slot: every block, record and item within its
// bounds and every count within its limits. Changes nothing.
int32_t SAVE_CheckImage(const uint8_t* image, int32_t length, int32_t slot);
// The start and size of block i; 0 when the table entry lies outside the image.
int32_t SAVE_LoadBlock(const uint8_t* image, int32_t length, int32_t i, const uint8_t** block, int32_t* size);
// The record of a mercenary slot in the character block; 0 for a missing image, a slot at or past
// the stored count or a record outside the block. size 0: the slot has no record.
int32_t SAVE_LoadCharacterInfoBlock(const uint8_t* image, int32_t length, int32_t slot, const uint8_t** record,
                                    int32_t* size);
// The information block into the loader globals (and with apply the game information); 1, or 0.
int32_t SAVE_LoadInformation(const uint8_t* block, int32_t size, int32_t apply);
// 1 when the last information read is of this build and this slot.
int32_t SAVE_IsValidInformation(int32_t slot);
// The player block into the loader globals and the mercenary slot table; 1, or 0.
int32_t SAVE_LoadPlayer(const uint8_t* block, int32_t size);
// One character record into a character; 1, or 0.
int32_t SAVE_LoadCharacter(const uint8_t* record, int32_t size, CHARACTER* ch);
// One item form at *cursor (within end): the item (null for an empty form), the bytes read; 1, or 0
// for a bad form or a full pool (nothing kept).
int32_t SAVE_LoadItem(const uint8_t* cursor, const uint8_t* end, ITEM** item, int32_t* bytes);
// A new character of the record of mercenarySlot in an image; null when there is none or it does
// not load.
CHARACTER* SAVE_LoadCharacterDirectEx(const uint8_t* image, int32_t length, int32_t mercenarySlot);
// The same from the slot's file.
CHARACTER* SAVE_LoadCharacterDirect(uint8_t slot, int8_t mercenarySlot);
// The pool's character of the mercenary slot; else the one loaded from the slot's file, given the
// mercenary slot; null when it cannot be loaded.
CHARACTER* SAVE_LoadCharacterEx(uint8_t slot, int8_t mercenarySlot);
// The used records of the character pool with the kind and data id.
void SAVE_FindCharacter(int32_t kind, int32_t dataId, int32_t* count);
// Puts a character outside the current map back on it (a random link's cell, or the centre).
void SAVE_ReviseCharacterLocation(CHARACTER* ch);

// ---- Slot previews ----

// The text row that tells the player a save is damaged and cannot be continued.
constexpr int32_t SAVE_TEXT_DAMAGED = 245;

struct SAVESLOT {
    int16_t nMapID;
    uint8_t nState;  // 0 no file, 1 unreadable or invalid, 2 loaded
    uint8_t nError;  // bits 0-2 error code, bits 3-5 slot number
    CHARACTER* pMember[3];
    uint8_t nHeroIndex;
};

SAVESLOT* SAVE_GetSaveSlot(int32_t slot);
void SAVESLOT_Initialize(SAVESLOT* preview);
int32_t SAVE_LoadSaveSlot(int32_t slot, SAVESLOT* preview);
void SAVESLOT_Unload(SAVESLOT* preview);
void SAVE_CreateSaveSlot();
void SAVE_DestroySaveSlot();
CHARACTER* SAVESLOT_GetHero(SAVESLOT* preview);
CHARACTER* SAVESLOT_GetMercenary(SAVESLOT* preview, int32_t i);

// ---- Merged blob ----

struct SAVEMERGEINFO {
    uint32_t nOffset[3];
    uint32_t nSize[3];
    uint32_t nTotal;
    uint8_t* pData;  // from the system allocator
};
extern SAVEMERGEINFO gSaveDataMergeInfo;

void SAVE_MergeDatInit();
// Packs the slot files into a blob sized from them; 1, or 0 (no file, a file too large or unreadable).
int32_t SAVE_Merge();
// Writes the blob's files back after checking every pair; 1, or 0 with no slot changed (a pair
// that does not check out, or a blob without any slot).
int32_t SAVE_UnMerge();
void SAVE_MergeDataDelete();
SAVEMERGEINFO* SAVE_GetMergeData();

// Forgets the module's state (tests).
void SAVE_Reset();
