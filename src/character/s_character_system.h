// The character pool and the character system: the 80 records every figure on a map lives in,
// their allocation, lookup and production from the tables, removal, the per-frame dispatch by
// situation, the slow tick of regeneration and aggro, NPC quest markers and portraits.
#pragma once
#include <cstdint>

#include "character/s_character.h"

enum { CHARSYSTEM_POOL_SIZE = 80, CHARSYSTEM_HERO_NAME_SIZE = 16 };

// NPC marker states: what the marker over an NPC's head shows (0: work it out again).
enum {
    CHAR_INFO_NONE = 1,
    CHAR_INFO_QUEST_BUSY = 2,    // a quest of this NPC is in progress
    CHAR_INFO_QUEST_OPEN = 3,    // a quest can be taken here
    CHAR_INFO_TALK = 4,          // a talk event, or a quest item to hand in
    CHAR_INFO_QUEST_DONE = 5,    // a quest can be completed here
};

extern CHARACTER* CHARSYSTEM_pPool;            // the 80 records; null when they could not be made
extern int8_t CHARSYSTEM_nHeroMercenarySlot;  // the hero's mercenary slot
extern char CHARSYSTEM_pHeroName[CHARSYSTEM_HERO_NAME_SIZE];  // the hero's name, zero-terminated

// Takes the records from the engine pool, initialises them and creates the mercenary roster.
void CHARSYSTEM_Create();
// Every record free and at its defaults; the records' lists are not returned.
void CHARSYSTEM_Initialize();
// Destroys every used record (the situation stays as it is).
void CHARSYSTEM_ClearAll();
// The first free record, initialised and active; null when the pool is missing or full.
CHARACTER* CHARSYSTEM_Allocate();
// Frees a used record: situation 0, then its lists and equipment go back.
void CHARSYSTEM_Free(CHARACTER* ch);
// The hero (kind 0), the main or active player in an event (kind 0, id 1 or 2), else the first
// used record of the kind and data id; null when none.
CHARACTER* CHARSYSTEM_Find(int32_t kind, int32_t id);
// The first used record standing exactly on the pixel; null when none.
CHARACTER* CHARSYSTEM_FindByLocation(int32_t x, int32_t y);
// The first used record holding the mercenary slot; null when none.
CHARACTER* CHARSYSTEM_FindAsMercenarySlot(int32_t slot);

// A new active character of a kind (0 hero of class id, 1 monster id, 2 NPC id) with its acts,
// stats, side, equipment and defaults; null when the pool is full.
CHARACTER* CHARSYSTEM_Produce(int32_t kind, int32_t id);
// A monster's level on a map.
int32_t CHARSYSTEM_GetMonsterLevel(int32_t monster, int32_t map);
// Applies the NPC's ability rows; false for a null record or one that is not an NPC.
bool CHARSYSTEM_ApplyNPCInfo(CHARACTER* npc);
// The per-frame dispatch of every record by its situation, and the slow tick.
void CHARSYSTEM_Process();
// Every active record regains life and mana.
void CHARSYSTEM_ProcessAttributeRegen();
// Forgets the character everywhere, then parks a hired mercenary or frees anything else.
void CHARSYSTEM_Remove(CHARACTER* ch);
// CHARSYSTEM_Remove on every used record of the kind and data id.
void CHARSYSTEM_RemoveByID(int32_t kind, int32_t id);
// Produces (kind, id) at old's place and removes old; null (old kept) when production fails.
CHARACTER* CHARSYSTEM_Change(CHARACTER* old, int32_t kind, int32_t id);
// Removes the character from the aggro table and from everybody's targets.
void CHARSYSTEM_ForgetMe(CHARACTER* ch);
// Forgets the character as talk partner, gaze target, target and pending target (of the
// characters hostile to it only, with onlyHostile).
void CHARSYSTEM_ForgetMeAsTarget(CHARACTER* ch, bool onlyHostile);
// Outside events, every active NPC's marker is worked out again on its next use.
void CHARSYSTEM_ResetInfoState();
// The NPC marker, worked out first when it is 0.
int32_t CHAR_GetInfoState(CHARACTER* ch);
// The marker one quest gives an NPC.
int32_t CHARSYSTEM_GetInfoStateFromQuest(int32_t npc, int32_t quest);
// The first PORTRAITBASE row of the kind and id; -1 when none.
int32_t CHARSYSTEM_FindPortrait(int32_t kind, int32_t id);
// Opens a random share of the class's trainable skill slots for a new mercenary.
void CHARSYSTEM_CreateSkillOpen(CHARACTER* ch);
// Called after loads and map changes; nothing to do.
void CHARSYSTEM_LoadResourceAll();
// Clears the pool of everything that does not travel with the party.
void CHARSYSTEM_RemoveMap();
// Before a save: parked mercenaries outside the party leave the pool (the wait-room recruit is
// freed, hired ones stay parked and are forgotten as targets).
void CHARSYSTEM_RemoveAsSave();
// The end of a death: a party member stays as a corpse, anyone else leaves the pool.
void CHARSYSTEM_Die(CHARACTER* ch);
// Brings a dead character back at pixel (x, y) with percent of its maximum life and mana; false
// for null.
bool CHARSYSTEM_Revive(CHARACTER* ch, int32_t x, int32_t y, int32_t percent);
// The loot rolls of a dead character; its items are laid on the ground where it fell.
void CHARSYSTEM_DropItem(CHARACTER* ch);
// The extra drops of the difficulty maps.
void CHARSYSTEM_DropItemInMine(CHARACTER* ch);
// A random boss for the chosen mine level; null when no monster qualifies.
CHARACTER* CHARSYSTEM_ProduceRandomBoss();
// After the party grew or shrank: every active monster's damage and life are worked out again for
// the new party, its share of life kept.
void CHARSYSTEM_ResetAttributeAsParty();

// Forgets the pool, the hero's name and slot (tests).
void CHARSYSTEM_Reset();
