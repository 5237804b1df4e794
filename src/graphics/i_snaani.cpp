/*
 * Parses animation entries into a heap array of steps and hands out steps by index. SNAANI_Create
 * clears the record before anything else, so a failed parse leaves count 0 and no array.
 * SNAANI_Destroy returns the record to that same state.
 */
#include "graphics/i_snaani.h"

#include "engine/i_mem.h"

int32_t SNAANI_Create(SNAANI* animation, const uint8_t* data, uint32_t size) {
    if (animation == nullptr) return 0;
    animation->nCount = 0;
    animation->pFrame = nullptr;
    if (data == nullptr || size < 1) return 0;
    const uint32_t count = MEM_ReadUint8(data);
    // Checked in 64 bits before any read. Example: 2 steps need 1 + 14 = 15 bytes. A count of 0
    // passes and gives an empty animation with success.
    if (1 + static_cast<uint64_t>(SNAANI_ENTRY_SIZE) * count > size) return 0;
    if (count == 0) return 1;
    SNAANIFRAME* steps = static_cast<SNAANIFRAME*>(MEM_Malloc(count * sizeof(SNAANIFRAME)));
    if (steps == nullptr) return 0;
    const uint8_t* cursor = data + 1;
    for (uint32_t i = 0; i < count; ++i) {
        steps[i].nFlag = static_cast<uint8_t>(MEM_ReadUint8_S(&cursor));
        steps[i].nFrameID = static_cast<uint16_t>(MEM_ReadUint16_S(&cursor));
        steps[i].nX = static_cast<int16_t>(MEM_ReadInt16_S(&cursor));
        steps[i].nY = static_cast<int16_t>(MEM_ReadInt16_S(&cursor));
    }
    animation->nCount = static_cast<uint8_t>(count);
    animation->pFrame = steps;
    return 1;
}

SNAANIFRAME* SNAANI_GetAniFrame(SNAANI* animation, int32_t index) {
    if (animation == nullptr || animation->pFrame == nullptr || animation->nCount == 0) return nullptr;
    if (index < 0 || index >= animation->nCount) return nullptr;
    return &animation->pFrame[index];
}

void SNAANI_Destroy(SNAANI* animation) {
    if (animation == nullptr) return;
    if (animation->pFrame != nullptr) MEM_Free(animation->pFrame);
    animation->pFrame = nullptr;
    animation->nCount = 0;
}
