/*
 * Runs the restore state over the DSP framing. It connects and asks for the server's file list
 * (SLR). After a yes, it downloads the listed files one by one (DNR answered by DNC), joining the
 * consecutive files of one slot into a single image. Each slot is written when the list moves past
 * it, then the server is asked to delete and finish, and the app quits. The RESTORE_ globals hold
 * the progress, and each received file re-enters RESTORE_Control to pick the next request. Every
 * failure lands in RESTORE_NetError, which offers cancel or retry.
 */
#include "online/state_restore.h"

#include <cstring>

#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_net.h"
#include "engine/m_state.h"
#include "frontend/s_save.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/w_Graphic.h"
#include "online/s_network.h"
#include "platform/RZ_kernel.h"
#include "ui/s_ui_popupmsg.h"

uint8_t RESTORE_nState;
uint8_t RESTORE_nFileListCount;
uint8_t* RESTORE_pFileList;
int32_t RESTORE_nFileListIndex;
int32_t RESTORE_nReqSaveSlot;
int32_t RESTORE_nFileIndex;
uint8_t* RESTORE_pData;
int32_t RESTORE_nFileSize;

namespace {

constexpr int32_t kSlots = 3;
constexpr int32_t kLengthDigits = 10;
// The slot being collected overflowed or arrived wrong: it is not written.
bool slotRefused = false;

#define RESTORE_LOG(text) RZ_knlPrintk("[%s %s:%d] %s", "state_restore", __func__, __LINE__, text)

void FreeList() {
    if (RESTORE_pFileList != nullptr) MEM_Free(RESTORE_pFileList);
    RESTORE_pFileList = nullptr;
    RESTORE_nFileListCount = 0;
}

void FreeData() {
    if (RESTORE_pData != nullptr) MEM_Free(RESTORE_pData);
    RESTORE_pData = nullptr;
}

const char* EntryName(int32_t i) { return reinterpret_cast<const char*>(RESTORE_pFileList + i * RESTORE_ENTRY_SIZE); }

int32_t EntrySlot(int32_t i) { return RESTORE_GetSlotOfName(EntryName(i)); }

// A box with one of the state's texts that has no buttons and shows the progress row.
void ProgressBox(int32_t text) {
    POPUPMSG_CreateFromTextData(text, POPUPMSG_TYPE_OK, POPUPMSG_DISPLAY_QUEST);
    POPUPMSG_nType = RESTORE_BOX_NO_BUTTONS;
    POPUPMSG_fpDrawAdd = RESTORE_DrawProcessing;
}

// Reads 10 ASCII digits; false for anything else.
bool ReadDigits(NETBUFFER* b, uint32_t* out) {
    // The value is built in 64 bits so that ten digits cannot wrap; for example "9999999999"
    // passes the digit check but is refused here for exceeding 32 bits.
    uint8_t d[kLengthDigits];
    if (NET_ReadData(b, d, sizeof d) == nullptr) return false;
    uint64_t n = 0;
    for (uint8_t c : d) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > 0xFFFFFFFFu) return false;
    *out = static_cast<uint32_t>(n);
    return true;
}

// Reads a file name of at most 3 characters; false for a longer or missing one.
bool ReadName(NETBUFFER* b, char* name) {
    // The byte at the position is taken as the name's length and refused at 4 or more, before
    // NET_ReadString reads. The zeroed buffer then keeps a terminator after at most 3 characters.
    const uint32_t start = b->nPos;
    if (b->nPos >= b->nSize) return false;
    const uint32_t length = b->pData[start];
    if (length >= RESTORE_NAME_SIZE) return false;
    std::memset(name, 0, RESTORE_NAME_SIZE);
    return NET_ReadString(b, name, RESTORE_NAME_SIZE) != nullptr;
}

// Reads the list of an SLC into a new list: false (nothing kept) when an entry is missing or
// damaged, a name is no slot's, or the entries are out of slot order.
bool ReadList(NETBUFFER* b, uint32_t count) {
    // The new list replaces the current one only after every entry has been read and checked, so a
    // refused reply leaves the old list and its count untouched.
    uint8_t* list = static_cast<uint8_t*>(MEM_Malloc(count * RESTORE_ENTRY_SIZE));
    if (list != nullptr) std::memset(list, 0, count * RESTORE_ENTRY_SIZE);
    if (list == nullptr) return false;
    int32_t lastSlot = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* e = list + i * RESTORE_ENTRY_SIZE;
        char name[RESTORE_NAME_SIZE];
        uint32_t size = 0;
        if (!ReadName(b, name) || !ReadDigits(b, &size)) {
            MEM_Free(list);
            return false;
        }
        const int32_t slot = RESTORE_GetSlotOfName(name);
        // Slots may repeat but never go back: "00", "01", "20" is accepted and "20", "00" is
        // refused, because RESTORE_Control assumes the entries of one slot are consecutive.
        if (slot < 0 || slot < lastSlot) {
            MEM_Free(list);
            return false;
        }
        lastSlot = slot;
        std::memcpy(e, name, RESTORE_NAME_SIZE);
        // Sizes are clamped and stored high byte first in the entry's last two bytes; 70000
        // becomes 0xFFFF.
        const uint32_t kept = size > 0xFFFF ? 0xFFFF : size;
        e[4] = static_cast<uint8_t>(kept >> 8);
        e[5] = static_cast<uint8_t>(kept);
    }
    FreeList();
    RESTORE_pFileList = list;
    RESTORE_nFileListCount = static_cast<uint8_t>(count);
    return true;
}

// Writes the collected slot when it is whole and sound; the old file stands otherwise.
void WriteSlot() {
    // A slot with no bytes, more than SAVE_MAX_IMAGE bytes, a refused part or an image that
    // SAVE_CheckImage rejects is skipped, so the slot's existing save stays.
    if (slotRefused || RESTORE_nFileSize <= 0 || RESTORE_nFileSize > SAVE_MAX_IMAGE ||
        !SAVE_CheckImage(RESTORE_pData, RESTORE_nFileSize, RESTORE_nReqSaveSlot)) {
        RESTORE_LOG("a restored slot was not sound and was not written\n");
        return;
    }
    SAVE_SaveData(RESTORE_nReqSaveSlot, RESTORE_pData, RESTORE_nFileSize);
}

void NextSlot() {
    // Clears the buffer so the next slot's image starts from zeros at offset 0.
    if (RESTORE_pData != nullptr) std::memset(RESTORE_pData, 0, SAVE_BUFFER_SIZE);
    RESTORE_nFileSize = 0;
    RESTORE_nFileIndex = 0;
    slotRefused = false;
    ++RESTORE_nReqSaveSlot;
}

void ExitAppAnswered(uint64_t) { SKTDSP_ExitApp(); }

void ReceiveFile(NETBUFFER* b) {
    // The first byte of the DNC body is skipped.
    NET_ReadUInt8(b);  // not used
    char name[RESTORE_NAME_SIZE];
    uint32_t size = 0;
    // The reply must name exactly the entry that the last DNR asked for.
    if (!ReadName(b, name) || !ReadDigits(b, &size) || RESTORE_nFileListIndex >= RESTORE_nFileListCount ||
        std::strcmp(name, EntryName(RESTORE_nFileListIndex)) != 0 || RESTORE_pData == nullptr) {
        RESTORE_NetError();
        return;
    }
    if (size > 0) {
        // An oversized part is not read, and the slot is marked refused, but the indices still
        // advance so the remaining files are fetched.
        if (static_cast<uint64_t>(RESTORE_nFileSize) + size > SAVE_MAX_IMAGE) {
            slotRefused = true;  // the slot cannot hold it: the old one stays
        } else {
            if (NET_ReadData(b, RESTORE_pData + RESTORE_nFileSize, size) == nullptr) {
                RESTORE_NetError();
                return;
            }
            RESTORE_nFileSize += static_cast<int32_t>(size);
        }
    }
    ++RESTORE_nFileIndex;
    ++RESTORE_nFileListIndex;
    // Either requests the next file or writes the slot and moves on.
    RESTORE_Control();
}

}  // namespace

int32_t RESTORE_GetSlotOfName(const char* name) {
    if (name == nullptr || name[0] == 0) return -1;
    int32_t n = 0;
    for (int32_t i = 0; name[i] != 0; ++i) {
        if (i >= RESTORE_NAME_SIZE - 1 || name[i] < '0' || name[i] > '9') return -1;
        n = n * 10 + (name[i] - '0');
    }
    // Names are at most three digits, and the tens digit picks the slot: "5" is slot 0, "25" slot
    // 2, "30" slot 3 and so -1, "123" gives 12 and so -1.
    const int32_t slot = n / 10;
    return slot < kSlots ? slot : -1;
}

void RESTORE_Reset() {
    FreeList();
    FreeData();
    RESTORE_nState = 0;
    RESTORE_nFileListIndex = 0;
    RESTORE_nReqSaveSlot = 0;
    RESTORE_nFileIndex = 0;
    RESTORE_nFileSize = 0;
    slotRefused = false;
}

int32_t STATE_EnterRestore() {
    GRP_AddFilter(1);
    GRP_RemoveFilter();
    // The saved screen is restored by RESTORE_Draw on every frame as the backdrop behind the
    // boxes.
    GRP_SaveLCD();
    RESTORE_nState = 0;
    ProgressBox(RESTORE_TEXT_CONNECTING);
    // The server's IPR answer runs RESTORE_ReqSaveFileList; a failure runs RESTORE_NetError.
    SKTDSP_ConnectServer(RESTORE_ReqSaveFileList, RESTORE_NetError);
    return 1;
}

int32_t STATE_ExitRestore() { return 1; }

int32_t STATE_ProcessRestore() {
    // States 2 to 5 mean a connection is in use, so only then is the DSP framing pumped.
    if (NW_nState > 1) NW_DSPReceive();
    RESTORE_Draw();
    return 1;
}

int32_t STATE_PressKeyRestore(int32_t key) {
    // The progress boxes have no buttons to answer.
    if ((POPUPMSG_bOn & 1) && KEY_bPressed && POPUPMSG_nType != RESTORE_BOX_NO_BUTTONS) {
        if (POPUPMSG_PressKey(key)) KEY_bPressed = 0;
    }
    return 1;
}

void RESTORE_ReqSaveFileList() {
    NW_fpSend = RESTORE_NetSend;
    NW_fpReceive = RESTORE_NetReceive;
    // Once listing has started, a dropped connection is reported as an error.
    NW_fpDisconnectNextTask = RESTORE_NetError;
    RESTORE_NetSend(SKTDSP_SLR);
}

int32_t RESTORE_NetSend(int32_t type) {
    if (!NW_DSPPreparePacket(type)) return 0;
    // Only DNR carries a parameter: the name of the file to fetch next.
    if (type == SKTDSP_DNR && RESTORE_nFileListIndex < RESTORE_nFileListCount)
        NET_WriteString(NW_pWriteBuffer, EntryName(RESTORE_nFileListIndex));
    NW_DSPSetParamLength();
    NW_DSPSend();
    return 1;
}

void RESTORE_NetReceive(int32_t type, NETBUFFER* buffer) {
    switch (type) {
    case SKTDSP_SLC: {
        // A non-zero first byte is a refusal from the server.
        if (NET_ReadUInt8(buffer) != 0) {
            RESTORE_NetError();
            return;
        }
        NET_ReadUInt8(buffer);
        const uint32_t count = NET_ReadUInt8(buffer);
        if (buffer->nPos < 3) {  // the reply ended before its count
            RESTORE_NetError();
            return;
        }
        if (count == 0) {
            // An empty list closes the exchange first, then shows the no-data box.
            SKTDSP_ReqFinish(RESTORE_PopupNoData);
            return;
        }
        if (!ReadList(buffer, count)) {
            RESTORE_LOG("the list of saved files was refused\n");
            RESTORE_NetError();
            return;
        }
        POPUPMSG_CreateYesNOFromTextData(RESTORE_TEXT_FOUND, POPUPMSG_DISPLAY_QUEST, RESTORE_StartDownload,
                                         RESTORE_CancelDownload, 0);
        return;
    }
    case SKTDSP_DNC:
        if (NET_ReadUInt8(buffer) != 0 || buffer->nPos < 1) {
            RESTORE_NetError();
            return;
        }
        ReceiveFile(buffer);
        return;
    case SKTDSP_UPC:
        if (NET_ReadUInt8(buffer) != 0) RESTORE_NetError();
        return;
    default:
        return;
    }
}

void RESTORE_StartDownload(uint64_t) {
    RESTORE_nFileListIndex = 0;
    RESTORE_nReqSaveSlot = 0;
    RESTORE_nFileIndex = 0;
    FreeData();
    RESTORE_pData = SAVE_AllocateMemory();
    if (RESTORE_pData == nullptr) {
        RESTORE_NetError();
        return;
    }
    std::memset(RESTORE_pData, 0, SAVE_BUFFER_SIZE);
    RESTORE_nFileSize = 0;
    slotRefused = false;
    // State 1 tells RESTORE_NetError's callers and the box logic that the download has begun.
    RESTORE_nState = 1;
    ProgressBox(RESTORE_TEXT_DOWNLOADING);
    RESTORE_Control();
}

void RESTORE_Control() {
    // The loop walks slots 0 to 2 and returns whenever a request goes out. For the list "00",
    // "01", "20": slot 0 fetches both of its files. Entry slot 2 then ends slot 0, which is
    // written. Slot 1 has no files and is left alone. Slot 2 fetches "20", and the empty remainder
    // writes it and finishes.
    while (RESTORE_nReqSaveSlot < RESTORE_SLOT_DONE) {
        const bool more = RESTORE_nFileListIndex < RESTORE_nFileListCount;
        if (RESTORE_nFileIndex > 0) {
            if (!more) {
                WriteSlot();
                RESTORE_nReqSaveSlot = RESTORE_SLOT_DONE;
                break;
            }
            // The next entry still belongs to the slot being collected, so it is fetched into the
            // same image.
            if (EntrySlot(RESTORE_nFileListIndex) <= RESTORE_nReqSaveSlot) {
                RESTORE_NetSend(SKTDSP_DNR);
                return;
            }
            WriteSlot();
            NextSlot();
        } else {
            // No file yet for this slot: fetch when the next entry is for it, otherwise skip the
            // slot without writing.
            if (more && EntrySlot(RESTORE_nFileListIndex) <= RESTORE_nReqSaveSlot) {
                RESTORE_NetSend(SKTDSP_DNR);
                return;
            }
            NextSlot();
        }
    }
    // Reached only when every slot is done; the server's files are then deleted before the final
    // finish.
    FreeData();
    SKTDSP_ReqDelete(RESTORE_Finish);
}

void RESTORE_CancelDownload(uint64_t) {
    // Without a connection there is nothing to close, so the state changes at once.
    if (NW_nState <= 1) RESTORE_SetNextState(0);
    else SKTDSP_ReqFinish([] { RESTORE_SetNextState(0); });
}

void RESTORE_RetryDownload(uint64_t) {
    RESTORE_nState = 0;
    ProgressBox(RESTORE_TEXT_CONNECTING);
    // An idle client is reconnected; a live one is asked for the list again on the same
    // connection.
    if (NW_nState <= 1) SKTDSP_ConnectServer(RESTORE_ReqSaveFileList, RESTORE_NetError);
    else RESTORE_ReqSaveFileList();
}

void RESTORE_NetError() {
    FreeData();
    // The question's yes leaves for the title and its no retries.
    RESTORE_nState = 2;
    POPUPMSG_CreateYesNOFromTextData(RESTORE_TEXT_ERROR, POPUPMSG_DISPLAY_QUEST, RESTORE_CancelDownload,
                                     RESTORE_RetryDownload, 0);
    POPUPMSG_nIndex = 1;
}

void RESTORE_Finish() { SKTDSP_ReqFinish(RESTORE_ExitApp); }

void RESTORE_ExitApp() {
    POPUPMSG_CreateOKFromTextData(RESTORE_TEXT_FINISHED, POPUPMSG_DISPLAY_QUEST, ExitAppAnswered, 0);
}

void RESTORE_PopupNoData() {
    POPUPMSG_CreateOKFromTextData(RESTORE_TEXT_NO_DATA, POPUPMSG_DISPLAY_QUEST, RESTORE_SetNextState, 0);
}

void RESTORE_SetNextState(uint64_t) {
    RESTORE_Reset();
    // Leaving through the title frees the list and the buffer first.
    STATE_Set(STATE_TITLE);
}

void RESTORE_Draw() {
    GRP_RestoreLCD();
    GRPX_Start();
    if (POPUPMSG_bOn & 1) {
        POPUPMSG_Draw();
        if (POPUPMSG_nType == RESTORE_BOX_NO_BUTTONS && POPUPMSG_fpDrawAdd != nullptr) POPUPMSG_fpDrawAdd();
    }
    GRPX_End();
    GRP_Flush();
}

// The progress row sits 30 pixels below the screen's middle.
void RESTORE_DrawProcessing() { SKTDSP_DrawProcessing(static_cast<int32_t>(GRP_nScreenHeight) / 2 + 30); }
