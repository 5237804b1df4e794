// Top-level state 11: fetches the saved games that the carrier's save server keeps for the
// subscriber into the three save slots, deletes them on the server and quits the app, so the
// next start loads them.
#pragma once
#include <cstdint>

struct NETBUFFER;

enum {
    RESTORE_ENTRY_SIZE = 6,   // list entry: name (3 characters and terminator), u16 size
    RESTORE_NAME_SIZE = 4,
    RESTORE_SLOT_DONE = 3,
    RESTORE_TEXT_CONNECTING = 144,
    RESTORE_TEXT_DOWNLOADING = 145,
    RESTORE_TEXT_FOUND = 163,
    RESTORE_TEXT_ERROR = 164,
    RESTORE_TEXT_FINISHED = 192,
    RESTORE_TEXT_NO_DATA = 193,
    RESTORE_BOX_NO_BUTTONS = 6,
};

extern uint8_t RESTORE_nState;          // 0 connecting or listing, 1 downloading, 2 error question shown
extern uint8_t RESTORE_nFileListCount;  // files on the server
extern uint8_t* RESTORE_pFileList;      // count entries of RESTORE_ENTRY_SIZE bytes
extern int32_t RESTORE_nFileListIndex;  // the next entry to download
extern int32_t RESTORE_nReqSaveSlot;    // the slot being filled, 0 to 2; 3 when all are done
extern int32_t RESTORE_nFileIndex;      // files collected for the current slot
extern uint8_t* RESTORE_pData;          // the slot's image being collected
extern int32_t RESTORE_nFileSize;       // its bytes so far

int32_t STATE_EnterRestore();
int32_t STATE_ExitRestore();
int32_t STATE_ProcessRestore();
int32_t STATE_PressKeyRestore(int32_t key);

void RESTORE_ReqSaveFileList();
int32_t RESTORE_NetSend(int32_t type);
void RESTORE_NetReceive(int32_t type, NETBUFFER* buffer);
void RESTORE_StartDownload(uint64_t param);
void RESTORE_Control();
void RESTORE_CancelDownload(uint64_t param);
void RESTORE_RetryDownload(uint64_t param);
void RESTORE_NetError();
void RESTORE_Finish();
void RESTORE_ExitApp();
void RESTORE_PopupNoData();
void RESTORE_SetNextState(uint64_t param);
void RESTORE_Draw();
void RESTORE_DrawProcessing();
// The save slot of a list entry's file name ("10" and "11" slot 1); -1 for a name that is no
// number of a slot.
int32_t RESTORE_GetSlotOfName(const char* name);
// Frees the list and the save buffer (tests and leaving the state).
void RESTORE_Reset();
