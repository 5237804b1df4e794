// Animations: lists of steps, each naming a frame of the same pack and an offset.
//
// Entry: u8 step count, then 7 bytes a step: u8 flags, u16 frame id, i16 x, i16 y.
#pragma once
#include <cstdint>

struct SNAANIFRAME {
    uint8_t nFlag;      // step flags (bit 6 toggles mirroring in the character renderer)
    uint16_t nFrameID;  // frame id in the pack
    int16_t nX;         // offset
    int16_t nY;
};

struct SNAANI {
    uint8_t nCount;        // number of steps
    SNAANIFRAME* pFrame;   // the steps; owned by the record
};

enum { SNAANI_ENTRY_SIZE = 7 };

// Reads the steps of an entry of size bytes; 1, or 0 when the entry is too short for its steps
// or the array cannot be allocated.
int32_t SNAANI_Create(SNAANI* animation, const uint8_t* data, uint32_t size);
// Address of step index; null for a null animation, no steps or an index outside the steps.
SNAANIFRAME* SNAANI_GetAniFrame(SNAANI* animation, int32_t index);
// Frees the steps, count 0.
void SNAANI_Destroy(SNAANI* animation);
