// The mercenary roster: the slots of the hero and the hired mercenaries, and the wait room.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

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

enum {
    MERCENARYSLOT_USED = 0x01,
    MERCENARYSLOT_FIXED = 0x02,
    MERCENARYSLOT_MARK = 0x1C,        // bits 2-4, written as 7 whenever a slot is set or cleared
    MERCENARYSYSTEM_MAX_HIRED = 8,    // hired mercenary NPCs that may hold slots
    MERCENARYSYSTEM_WAIT_ROOM_MAP = 97,
};

extern MERCENARYSLOT* MERCENARYSYSTEM_pSlotList;  // the 16 slots and the wait-room entry
extern int8_t MERCENARYSYSTEM_nSlotCount;          // 16; also the index of the wait-room entry
extern uint8_t MERCENARYSYSTEM_bEventBlock;        // 1 while an event has taken the party out
extern int8_t MERCENARYSYSTEM_nEventBlockSlot[3];  // the slot of each party place then, -1 empty

// Allocates the roster; 1, or 0 when memory is short.
int32_t MERCENARYSYSTEM_Create();
// Back to the empty state of a new game.
void MERCENARYSYSTEM_Initialize();
// Clears the used and fixed bits of an entry and marks it; the other fields stay.
void MERCENARYSLOT_Initialize(MERCENARYSLOT* slot);
// Fills slot 0-15 as used and not fixed; 1, or 0 for a slot outside 0-15.
int32_t MERCENARYSYSTEM_Set(int32_t slot, int32_t kind, int32_t id, int32_t cls);
// Used slots 1-15 held by hired mercenary NPCs.
int32_t MERCENARYSYSTEM_GetMercenaryNPCCount();
// The slot for a new holder (0 for a hero, the lowest free 1-15 for an NPC); -1 when none.
int32_t MERCENARYSYSTEM_Allocate(int32_t kind, int32_t id);
// Gives a character without a slot a slot of its own; 1, or 0 when it holds one or none is free.
int32_t MERCENARYSYSTEM_AddCharacter(CHARACTER* ch);
// The used bit of the wait-room entry.
int32_t MERCENARYSYSTEM_IsWaitRoomFull();
// Turns a seal into the wait-room newbie and saves; 1, or 0 when anything failed.
int32_t MERCENARYSYSTEM_MakeNewbie(ITEM* seal);
// Places the wait-room newbie; the character or null.
CHARACTER* MERCENARYSYSTEM_LoadNewbie();
// Takes the waiting newbie on (the answer to the guild's question; the parameter is the wait-room
// index).
void MERCENARYSYSTEM_JoinNewbie(uint64_t index);
// Dismisses the holder of an index (the answer to the guild's question).
void MERCENARYSYSTEM_Release(uint64_t index);
// 1 for the slots the mercenary manager lists (1-15).
int32_t MERCENARYSYSTEM_IsInMercenaryManager(int32_t slot);
// 1 for the NPCs hired from blessed seals.
int32_t MERCENARYSYSTEM_IsBlessed(int32_t kind, int32_t id);
// A new mercenary from a seal, with its level, skills and rolled stats; null when none is made.
CHARACTER* MERCENARYSYSTEM_ProduceCharacter(const ITEM* seal);
// Hires at once from a seal: into the party when there is room, else parked; the seal is used up.
// The character, or null when nothing was hired.
CHARACTER* MERCENARYSYSTEM_UseItem(ITEM* seal);
// Where the holder of a slot was left: stored when the character still holds its slot 0-15 (same
// kind, data id and class); 1, or 0 without writing.
int32_t MERCENARYSYSTEM_SetLocation(CHARACTER* ch, int32_t map, int32_t x, int32_t y);
// An event takes the party off the map for a scene with its own cast (stored), and brings it back.
void MERCENARYSYSTEM_SetEventBlockOn();
void MERCENARYSYSTEM_SetEventBlockOff();
