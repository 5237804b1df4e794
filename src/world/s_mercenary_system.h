// The mercenary roster: the slots of the hero and the hired mercenaries, and the wait room.
#pragma once
#include <cstdint>

struct CHARACTER;

// One roster entry: who holds the slot and where it was last left.
struct MERCENARYSLOT {
    uint8_t nKind;    // 0 hero class, 2 NPC
    uint8_t nClass;
    uint16_t nDataID;
    int16_t nMapID;   // map on which the holder was last left
    int16_t x, y;
    uint8_t nDir;
    uint8_t nFlags;   // bit 0 used, bit 1 fixed member
};

extern MERCENARYSLOT* MERCENARYSYSTEM_pSlotList;  // the 16 slots and the wait-room entry
extern int8_t MERCENARYSYSTEM_nSlotCount;          // 16; also the index of the wait-room entry

// Allocates the roster; 1, or 0 when memory is short.
int32_t MERCENARYSYSTEM_Create();
// Back to the empty state of a new game.
void MERCENARYSYSTEM_Initialize();
// Gives a character without a slot the next free one; 1, or 0 when it holds one or none is free.
int32_t MERCENARYSYSTEM_AddCharacter(CHARACTER* ch);
// 1 for the NPCs hired from blessed seals.
int32_t MERCENARYSYSTEM_IsBlessed(int32_t kind, int32_t id);
// Places the wait-room newbie; the character or null.
CHARACTER* MERCENARYSYSTEM_LoadNewbie();
// Where the holder of a slot was left: stored when the character still holds its slot 0-15 (same
// kind, data id and class); 1, or 0 without writing.
int32_t MERCENARYSYSTEM_SetLocation(CHARACTER* ch, int32_t map, int32_t x, int32_t y);
// An event takes the party off the map for a scene with its own cast (stored), and brings it back.
void MERCENARYSYSTEM_SetEventBlockOn();
void MERCENARYSYSTEM_SetEventBlockOff();
