// The character pool: creating, producing and clearing characters.
#pragma once
#include <cstdint>

#include "character/s_character.h"

enum { CHARSYSTEM_HERO_NAME_SIZE = 16 };

// The hero's name, zero-terminated.
extern char CHARSYSTEM_pHeroName[CHARSYSTEM_HERO_NAME_SIZE];
// The mercenary slot of the main hero.
extern int8_t CHARSYSTEM_nHeroMercenarySlot;

// Makes the pool (once, at loading).
void CHARSYSTEM_Create();
// Frees and initialises every record.
void CHARSYSTEM_Initialize();
// Destroys every used record.
void CHARSYSTEM_ClearAll();
// A new character: kind 0 is a hero of class id. Null when the pool is missing or full.
CHARACTER* CHARSYSTEM_Produce(int32_t kind, int32_t id);
// Makes and clears the character-state nodes.
void CHARSTATEPOOL_Create();
void CHARSTATEPOOL_Initialize();

// Forgets the pool (tests).
void CHARSYSTEM_Reset();
