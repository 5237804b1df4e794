// The character pool: the 80 records every figure on a map lives in, their allocation and lookup.
#pragma once
#include <cstdint>

#include "character/s_character.h"

enum { CHARSYSTEM_POOL_SIZE = 80, CHARSYSTEM_HERO_NAME_SIZE = 16 };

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

// A new active character of a kind (0 hero of class id, 1 monster id, 2 NPC id); null when none.
CHARACTER* CHARSYSTEM_Produce(int32_t kind, int32_t id);
// Clears the pool of everything that does not travel with the party.
void CHARSYSTEM_RemoveMap();

// Characters that target ch (only those hostile to it, when onlyHostile) drop it as their target.
void CHARSYSTEM_ForgetMeAsTarget(CHARACTER* ch, bool onlyHostile);

// Forgets the pool, the hero's name and slot (tests).
void CHARSYSTEM_Reset();
