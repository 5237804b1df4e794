// Visual effects and damage numbers: short animations placed on the map under the characters
// (ground list) or over them (top list), the same nodes on each character's own list, floating
// damage numbers that rise and fade, the sun-ray flash, and a growable array of effects driven by
// a per-frame callback.
#pragma once
#include <cstdint>

enum {
    EFFECTPOOL_SIZE = 200,
    EFFECTSYSTEM_DAMAGE_COUNT = 16,
    EFFECT_LAYER_TOP = 0,
    EFFECT_LAYER_GROUND = 3,
    EFFECTDAMAGE_LIFETIME = 12,      // frames of kinds 1 to 4
    INSTANTEFFECT_GROWTH = 16,       // entries added when the array is full
};

// One playing effect animation: on the ground or top list, or on a character's own list.
struct EFFECT {
    int8_t nGroup;       // sprite group (pack) of the animation
    int16_t nID;         // EFFECTINFOBASE row; -1 when made from a bare animation id
    int16_t nAnimation;  // drawn only when 0 or more
    uint8_t nFrame;
    uint8_t nFrameCount;
    int16_t x, y;        // map pixels
    uint8_t nFlags;      // bit 0 mirrored
    EFFECT* pNext;
};

// One floating number.
struct EFFECTDAMAGE {
    int8_t nKind;      // 0 free; 1 and 2 damage to others, 3 and 4 to the player side (even: critical)
    int8_t nFrame;
    int8_t nLifetime;  // frames
    int32_t nValue;
    int16_t x, y;      // map pixels
    uint8_t nAlpha;    // per cent
};

struct INSTANTEFFECT;
typedef void (*INSTANTEFFECT_FUNC)(INSTANTEFFECT* entry);

// One effect driven by its callback.
struct INSTANTEFFECT {
    int16_t nGroup;        // sprite group; -1 while the entry is free
    uint16_t nSize;        // per cent
    uint32_t nSprite;
    uint16_t nAngle;       // degrees (read by the callback)
    uint16_t nDuration;    // frames
    uint32_t x, y;         // map pixels
    uint8_t nMirrorX, nMirrorY;
    uint16_t nFrame;
    INSTANTEFFECT_FUNC fpFunc;
    uint8_t bPending;      // 1 while free or made but not started
};

extern EFFECT* EFFECTPOOL_pPool;      // the 200 nodes; null when they could not be made
extern EFFECT* EFFECTPOOL_pListPool;  // the free list
extern EFFECT* EFFECTSYSTEM_pGroundList;
extern EFFECT* EFFECTSYSTEM_pTopList;
extern EFFECTDAMAGE* EFFECTSYSTEM_pDamage;  // the 16 numbers
extern uint8_t EFFECTSYSTEM_bDamageOn;       // a number is shown
extern INSTANTEFFECT* g_pInstantEffectPool;
extern int32_t g_nInstantEffectPoolMaxSize;
extern int32_t g_nInstantEffectPoolSize;
extern int32_t g_nInstantEffectPoolIndex;

// Makes the 200 effects and 16 damage numbers (once, at loading); empties them for a new game;
// empties both lists at a map change.
void EFFECTSYSTEM_Create();
void EFFECTSYSTEM_initialize();
void EFFECTSYSTEM_RemoveAll();
// Adds an animation at a map pixel on layer 0 (top) or 3 (ground); false for another layer, an
// animation without frames or an exhausted pool.
bool EFFECTSYSTEM_AddEffectWithGroup(int32_t group, int32_t animation, int32_t x, int32_t y, int32_t layer,
                                     bool mirrored);
// The same in sprite group 1.
bool EFFECTSYSTEM_AddEffect(int32_t animation, int32_t x, int32_t y, int32_t layer, bool mirrored);
// The same with the group and animation of an EFFECTINFOBASE row.
bool EFFECTSYSTEM_AddEffectWithEffectID(int32_t id, int32_t x, int32_t y, int32_t layer, bool mirrored);
// One frame: both lists advance (finished effects go), and the numbers while shown.
void EFFECTSYSTEM_Process();
void EFFECTSYSTEM_ProcessList(EFFECT** list);
// The ground list; the top list and then the numbers.
void EFFECTSYSTEM_DrawGround();
void EFFECTSYSTEM_DrawTop();
void EFFECTSYSTEM_DrawList(const EFFECT* list);
void EFFECT_Draw(const EFFECT* effect);

// The effect pool and lists.
void EFFECTPOOL_Create();
void EFFECTPOOL_Initialize();
EFFECT* EFFECTPOOL_Allocate();
// A node playing an animation from frame 0 at a map pixel, with the animation's frame count; null
// for an animation without frames or an exhausted pool.
EFFECT* EFFECTPOOL_MakeNode(int32_t group, int32_t animation, int32_t x, int32_t y);
void EFFECTPOOL_Free(EFFECT* node);
void EFFECTPOOL_FreeList(EFFECT* head);
void EFFECTLIST_AddHead(EFFECT** list, EFFECT* node);
EFFECT* EFFECTLIST_PopHead(EFFECT** list);
// Unlinks node (previous null: node is the head), frees it and returns the node after it.
EFFECT* EFFECTLIST_RemoveNode(EFFECT** list, EFFECT* previous, EFFECT* node);
// Group 1, id -1, no animation, frame 0, count 0, flags 0, unlinked.
void EFFECT_Initialize(EFFECT* node);
// Forgets the node pool without touching the engine pool (tests).
void EFFECTPOOL_Reset();

// Damage numbers.
void EFFECTSYSTEM_CreateDamage();
void EFFECTSYSTEM_InitializeDamage();
// A free number; when all 16 are shown, the oldest is reused; null when none can be.
EFFECTDAMAGE* EFFECTSYSTEM_AllocateDamage();
// Shows a number of a kind at a map pixel; false when no entry can be had.
bool EFFECTSYSTEM_AddDamage(int32_t kind, int32_t value, int32_t x, int32_t y);
void EFFECTSYSTEM_ProcessDamage();
void EFFECTSYSTEM_DrawDamage();
void EFFECTDAMAGE_Initialize(EFFECTDAMAGE* entry);
void EFFECTDAMAGE_Process(EFFECTDAMAGE* entry);
void EFFECTDAMAGE_Draw(const EFFECTDAMAGE* entry);

// The sun-ray flash over the whole screen at a frame of its travelling effect.
void EFFECTSYSTEM_DrawSunRay(int32_t frame);

// Instant effects.
INSTANTEFFECT* INSTANTEFFECT_Create(int32_t group, uint32_t sprite, int32_t size, int32_t angle, int32_t mirrorX,
                                    int32_t mirrorY, int32_t duration, int32_t x, int32_t y);
void INSTANTEFFECT_SetFunc(INSTANTEFFECT* entry, INSTANTEFFECT_FUNC func);
// Starts a made entry; false for null.
bool INSTANTEFFECT_AddTail(INSTANTEFFECT* entry);
void INSTANTEFFECT_Remove(INSTANTEFFECT* entry);
void INSTANTEFFECT_RemoveAll();
bool INSTANTEFFECT_IsEmpty();
// Calls each running entry's callback once and ages it; removes those whose time is up. The
// number of running entries visited.
int32_t INSTANTEFFECT_ProcessAndDraw();
INSTANTEFFECT* INSTANTEFFECT_GetNewSlot();
// Grows the array until n more entries fit; false when the memory pool cannot give it.
bool INSTANTEFFECT_CheckCapacity(int32_t n);
// Forgets the effect pool, the lists, the numbers and the instant-effect array without touching
// the memory pool (tests).
void EFFECTSYSTEM_Reset();
