// Costumes: per equipment part, the alternative sprites a costume layer of a frame can show.
//
// Entry: u8 part count, then each part: u8 count n and n u16 sprite ids.
#pragma once
#include <cstdint>

struct COSTUMEPARTS {
    uint16_t nCount;       // number of sprite ids
    uint16_t* pSpriteID;   // the ids (none when the count is 0); owned by the record
};

struct COSTUME {
    uint8_t nCount;          // number of parts
    COSTUMEPARTS* pParts;    // the parts; owned by the record
};

// Reads every part of an entry of size bytes; 1, or 0 when the entry ends early or an
// allocation fails (the parts built so far are freed).
int32_t COSTUME_Create(COSTUME* costume, const uint8_t* data, uint32_t size);
// Address of a part; null outside the costume.
COSTUMEPARTS* COSTUME_GetParts(COSTUME* costume, int32_t part);
// Destroys every part, frees the array, count 0.
void COSTUME_Destroy(COSTUME* costume);
// Reads n and n ids at *cursor, never past end, and advances the cursor; 1, or 0 when the
// bytes end early or the allocation fails.
int32_t COSTUMEPARTS_Create(COSTUMEPARTS* part, const uint8_t** cursor, const uint8_t* end);
// Sprite id index of the part; -1 outside the part.
int32_t COSTUMEPARTS_GetSpriteID(const COSTUMEPARTS* part, int32_t index);
// Frees the ids, count 0.
void COSTUMEPARTS_Destroy(COSTUMEPARTS* part);
