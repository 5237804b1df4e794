// Character placements recorded by events: which character (kind and data id) stands on which
// map, on which tile, in which act. A placement outlasts map changes; when a map loads, its
// placements become characters again. One placement per (kind, data id); records 0 to count - 1
// are in use, in no particular order, and a removal moves the last record into the freed index.
#pragma once
#include <cstdint>

enum {
    CHARLOCSYSTEM_SIZE = 256,   // records taken from the engine pool
    CHARLOCSYSTEM_LIMIT = 255,  // records held at most (the count is one byte)
};

struct CHARLOC {
    uint8_t nKind;    // 0 hero side, 1 monster, 2 NPC
    uint16_t nID;     // data id
    uint16_t nMapID;
    uint8_t nTileX, nTileY;
    uint8_t nActID;   // ACTDATABASE row shown when placed
};

extern CHARLOC* CHARLOCSYSTEM_pPool;   // the 256 records; null when the pool could not give them
extern uint8_t CHARLOCSYSTEM_nCount;   // records in use

// Makes the 256 placement slots (once, at loading) and empties them; the table stays null when
// the engine pool is exhausted.
void CHARLOCSYSTEM_Create();
// Clears all 256 records; no record in use.
void CHARLOCSYSTEM_Initialize();
// Index of the record of (kind, id); -1 when none.
int32_t CHARLOCSYSTEM_Find(int32_t kind, int32_t id);
// Updates the record of (kind, id), or fills a new one; false, with nothing changed, without the
// table, for a value that does not fit its field, or for a new record when 255 are held.
bool CHARLOCSYSTEM_Add(int32_t kind, int32_t id, int32_t map, int32_t tx, int32_t ty, int32_t act);
// Frees the record at index, moving the last record into it; false for an index outside the
// records in use (-1 among them).
bool CHARLOCSYSTEM_RemoveSlot(int32_t index);
// Index of the next free record (the count); -1 without the table or when 255 are held.
int32_t CHARLOCSYSTEM_AllocateSlot();
// Copies every field of record from into record to; indices outside the 256 records are ignored.
void CHARLOCSYSTEM_CopySlot(int32_t from, int32_t to);
// Copies every field; null is ignored.
void CHARLOC_Copy(const CHARLOC* from, CHARLOC* to);
// Clears a record; null is ignored.
void CHARLOC_Initialize(CHARLOC* loc);
// Places the recorded characters of the current map (map loading, after the map's own characters
// exist): monsters that are not bosses become spawn points at their tiles; anyone else stands at
// the tile's centre, facing down, in the recorded act.
void CHARLOCSYSTEM_Load();
// Forgets the table without touching the engine pool (tests).
void CHARLOCSYSTEM_Reset();
