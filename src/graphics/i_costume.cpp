/*
 * Builds costume records from a byte entry. COSTUME_Create reads the part count and calls
 * COSTUMEPARTS_Create for each part with a shared cursor that each call advances, so parts are
 * read back to back. Records own their arrays and are freed by the Destroy functions, and lookups
 * return null or -1 outside their range.
 */
#include "graphics/i_costume.h"

#include "engine/i_mem.h"

int32_t COSTUME_Create(COSTUME* costume, const uint8_t* data, uint32_t size) {
    if (costume == nullptr) return 0;
    costume->nCount = 0;
    costume->pParts = nullptr;
    // The record is emptied first, so a failed or empty entry leaves nothing to free; a count of 0
    // succeeds with no array.
    if (data == nullptr || size < 1) return 0;
    const uint32_t count = MEM_ReadUint8(data);
    if (count == 0) return 1;
    COSTUMEPARTS* parts = static_cast<COSTUMEPARTS*>(MEM_Malloc(count * sizeof(COSTUMEPARTS)));
    if (parts == nullptr) return 0;
    const uint8_t* cursor = data + 1;
    const uint8_t* end = data + size;
    // Example: bytes 02, then 01 and one id, then 00 give two parts, the first with one id and the
    // second with none; bytes after the last part are ignored.
    for (uint32_t i = 0; i < count; ++i) {
        // Each part is emptied before it is read, so a failed read leaves it with nothing
        // allocated and only parts 0 to i - 1 are destroyed.
        parts[i].nCount = 0;
        parts[i].pSpriteID = nullptr;
        if (!COSTUMEPARTS_Create(&parts[i], &cursor, end)) {
            for (uint32_t j = 0; j < i; ++j) COSTUMEPARTS_Destroy(&parts[j]);
            MEM_Free(parts);
            return 0;
        }
    }
    costume->nCount = static_cast<uint8_t>(count);
    costume->pParts = parts;
    return 1;
}

COSTUMEPARTS* COSTUME_GetParts(COSTUME* costume, int32_t part) {
    if (costume == nullptr || costume->pParts == nullptr || part < 0 || part >= costume->nCount) return nullptr;
    return &costume->pParts[part];
}

void COSTUME_Destroy(COSTUME* costume) {
    if (costume == nullptr) return;
    if (costume->pParts != nullptr) {
        for (uint32_t i = 0; i < costume->nCount; ++i) COSTUMEPARTS_Destroy(&costume->pParts[i]);
        MEM_Free(costume->pParts);
    }
    costume->pParts = nullptr;
    costume->nCount = 0;
}

int32_t COSTUMEPARTS_Create(COSTUMEPARTS* part, const uint8_t** cursor, const uint8_t* end) {
    if (part == nullptr || cursor == nullptr || *cursor == nullptr || end == nullptr) return 0;
    part->nCount = 0;
    part->pSpriteID = nullptr;
    if (*cursor >= end) return 0;
    const uint32_t count = MEM_ReadUint8(*cursor);
    // The whole part must fit before anything is read: count 3 needs 7 bytes left (1 + 2 x 3);
    // otherwise the cursor stays put and 0 is returned.
    if (static_cast<uint64_t>(end - *cursor) < 1 + 2ull * count) return 0;
    ++*cursor;
    if (count == 0) return 1;
    uint16_t* ids = static_cast<uint16_t*>(MEM_Malloc(2 * count));
    if (ids == nullptr) return 0;
    for (uint32_t i = 0; i < count; ++i) ids[i] = static_cast<uint16_t>(MEM_ReadUint16_S(cursor));
    part->nCount = static_cast<uint16_t>(count);
    part->pSpriteID = ids;
    return 1;
}

int32_t COSTUMEPARTS_GetSpriteID(const COSTUMEPARTS* part, int32_t index) {
    if (part == nullptr || part->pSpriteID == nullptr || index < 0 || index >= part->nCount) return -1;
    return part->pSpriteID[index];
}

void COSTUMEPARTS_Destroy(COSTUMEPARTS* part) {
    if (part == nullptr) return;
    if (part->pSpriteID != nullptr) MEM_Free(part->pSpriteID);
    part->pSpriteID = nullptr;
    part->nCount = 0;
}
