// The aggro table: who hates whom and how much. Characters not on the player's side remember who
// harmed or provoked them in one table of 64 entries, used entries always first; the table decays
// on the slow tick for pairs that have drifted out of sight.
#pragma once
#include <cstdint>

struct CHARACTER;

// One entry: the holder hates the target by a value, last raised at a play-time tick.
struct HATE {
    CHARACTER* pWho;     // the holder (not owned)
    CHARACTER* pTarget;  // the hated character (not owned)
    int32_t nHate;
    uint32_t nTick;      // g_nGlobalCoolTimeCount when hate was last added
};

enum { HATESYSTEM_SIZE = 64 };

extern HATE* HATESYSTEM_pPool;   // the 64 entries; null when they could not be made
extern int8_t HATESYSTEM_nCount;  // entries 0..count-1 are used

// Takes the table from the engine pool (once, at loading) and empties it; false when there is no
// room.
bool HATESYSTEM_Create();
// Every entry reset, count 0, and the player's combat meter reset.
void HATESYSTEM_Initialize();
// Adds hate of who toward target (a new entry, the oldest one making room when all 64 are used);
// false when no entry was written: a holder friendly to the active player raises the player's
// combat meter instead.
bool HATESYSTEM_Add(CHARACTER* who, CHARACTER* target, int32_t value);
// The index of the (who, target) entry; -1 when none.
int32_t HATESYSTEM_Find(const CHARACTER* who, const CHARACTER* target);
// The index of who's entry with the most hate among those whose target who can still catch; on
// equal values the lower index; -1 when none.
int32_t HATESYSTEM_GetMaxHateSlot(CHARACTER* who);
// Decay of every entry out of its holder's sight (hate / 2 - 10); entries at 0 or less go. Run by
// the characters' slow tick.
void HATESYSTEM_Process();
// Every entry held by who gets UTIL_Calculate(operation, its hate, value).
void HATESYSTEM_CalculateAll(const CHARACTER* who, int32_t operation, int32_t value);
// Removes every entry in which the character holds hate or is hated.
void HATESYSTEM_RemoveCharacter(const CHARACTER* ch);
// Removes every entry held by the character.
void HATESYSTEM_RemoveWho(const CHARACTER* ch);

// Table helpers: a fresh entry at the end (room made first when full), the entry stamped longest
// ago (-1 when empty), removing an entry (the last one moves into its place; false for an unused
// index) and copying entries.
int32_t HATESYSTEM_AllocateSlot();
int32_t HATESYSTEM_GetOldestSlot();
bool HATESYSTEM_RemoveSlot(int32_t i);
void HATESYSTEM_CopySlot(int32_t from, int32_t to);
void HATE_Initialize(HATE* hate);
void HATE_Copy(const HATE* from, HATE* to);

// Forgets the table without touching the engine pool (tests).
void HATESYSTEM_Reset();
