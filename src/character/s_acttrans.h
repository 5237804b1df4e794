// Travelling action effects: arrows, bolts and falling or radiating spells that play at their
// target, home in on it or fly to a point, and execute their act's units where they arrive. One
// pool of 32 slots with a used mask; processed once a frame after the characters and drawn over
// the map. (Initialize, Process, Draw and Make are declared in character/s_act.h.)
#pragma once
#include <cstdint>

#include "character/s_act.h"

struct CHARACTER;

enum {
    ACTTRANSSYSTEM_POOL_SIZE = 32,
    ACTTRANS_KIND_EFFECT = 0,    // an animation at the target
    ACTTRANS_KIND_TRACE = 1,     // a homing flight to the target
    ACTTRANS_KIND_POSITION = 2,  // a flight to a fixed point
    ACTTRANS_STATE_MADE = 0,
    ACTTRANS_STATE_MOVING = 1,
    ACTTRANS_STATE_ARRIVED = 2,  // its units have been or are being executed
    ACTTRANSMIT_ROW_SIZE = 8,
    ACTTRANSMIT_ADD_ROW_SIZE = 13,
    ACTTRANS_SPRITE_PACK = 9,    // sprite group of the sprite-drawn flights
};

// One travelling effect.
struct ACTTRANS {
    CHARACTER* pSource;   // the user of the act (not owned)
    CHARACTER* pTarget;   // not owned
    int16_t x, y;         // current map pixel position
    uint16_t nActID;
    uint8_t nActLevel;
    uint8_t nState;       // ACTTRANS_STATE_*
    uint8_t nFrame;       // frame counter
    uint8_t nFrameCount;  // frames of its animation; 0 for a sprite or a missing animation
    int16_t nAngle;       // rotation in degrees (sprites only)
    uint8_t nTransmit;    // ACTTRANSMITBASE row
    uint8_t nHitFrame;
    uint8_t nKind;        // ACTTRANS_KIND_*
    uint16_t nEffectID;   // EFFECTINFOBASE row of its animation, or the sprite index in group 9
    int16_t nDestX, nDestY;
};

extern ACTTRANS* ACTTRANSSYSTEM_pPool;   // the 32 slots; null when they could not be made
extern uint32_t ACTTRANSSYSTEM_nUsedInfo;  // bit i: slot i in use

// Makes the 32 slots (once, at loading).
void ACTTRANSSYSTEM_Create();
// Frees every used slot (map change).
void ACTTRANSSYSTEM_RemoveAll();
// Resets slot i and clears its bit; a bad index is ignored.
void ACTTRANSSYSTEM_Free(int32_t i);
// The lowest free slot with its bit set; -1 when all 32 are used.
int32_t ACTTRANSSYSTEM_Allocate();
// One radiating copy, number i of n, of an act flying to a point; false when none was made.
bool ACTTRANSSYSTEM_MakeRadiate(CHARACTER* source, CHARACTER* target, int32_t act, int32_t level, int32_t i,
                                int32_t n);
// Picks the sprite variant (added to the effect id) and the angle for a flight along (dx, dy).
void ACTTRANSSYSTEM_SetSprite(ACTTRANS* slot, int32_t dx, int32_t dy);
// Characters cleared, state 0.
void ACTTRANS_Initialize(ACTTRANS* slot);
// One step of speed pixels from (*x, *y) toward the aim point.
void ACTTRANS_Step(int32_t* x, int32_t* y, int32_t aimX, int32_t aimY, int32_t speed);
// Slot i of the pool; null for a bad index or no pool.
ACTTRANS* ACTTRANSSYSTEM_GetSlot(int32_t i);
// Forgets the pool without touching the engine pool (tests).
void ACTTRANSSYSTEM_Reset();
