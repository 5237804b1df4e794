/*
 * Keeps character placements in a pool taken from the engine, one record per (kind, data id), and
 * turns the current map's placements into characters when the map loads. Add either updates the
 * record that Find returns or appends a new one at index count. RemoveSlot keeps records 0 to
 * count - 1 packed by moving the last record into the freed index. Load first drops one NPC's
 * placement once its event is set, then places every record whose map is MAP_nID. Create must run
 * first, or every call sees a null table and does nothing.
 */
#include "character/s_character_location.h"

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "world/s_event.h"
#include "world/s_gen.h"
#include "world/s_map.h"

CHARLOC* CHARLOCSYSTEM_pPool = nullptr;
uint8_t CHARLOCSYSTEM_nCount = 0;

namespace {

// After this event the wandering NPC 60 has left for good.
constexpr int32_t kLeaveEvent = 395;
constexpr int32_t kLeaverNPC = 60;
// Monsters of this rank are placed as they are; the others wait for a spawn point.
constexpr uint32_t kRankPlacedAsIs = 2;
constexpr int32_t kMonsterRank = 3, kMonsterRespawnDelay = 22;
// Monsters that fight on the player's side.
constexpr int32_t kFriendlyMonsterFirst = 238, kFriendlyMonsterLast = 241;
constexpr int32_t kGenMonster = 1;

// Both ends are inclusive: Fits(255, 0xFF) is true, while Fits(256, 0xFF) and Fits(-1, 0xFF) are
// false.
bool Fits(int32_t value, int32_t max) { return value >= 0 && value <= max; }

// Heroes are on the player side and NPCs are neutral; any other kind goes by id, so id 240 is on
// the player side and id 242 is hostile.
int32_t SideOf(int32_t kind, int32_t id) {
    switch (kind) {
    case CHAR_KIND_HERO: return CHAR_SIDE_PLAYER;
    case CHAR_KIND_NPC: return CHAR_SIDE_NEUTRAL;
    default:
        return id >= kFriendlyMonsterFirst && id <= kFriendlyMonsterLast ? CHAR_SIDE_PLAYER : CHAR_SIDE_HOSTILE;
    }
}

void Place(const CHARLOC& loc) {
    if (loc.nKind == CHAR_KIND_MONSTER) {
        // The row is asked for at least kMonsterRespawnDelay + 1 bytes, so both the rank byte and
        // the delay byte read below lie inside it.
        const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, loc.nID, kMonsterRespawnDelay + 1);
        if (monster == nullptr) return;  // no such monster
        // A monster of any other rank becomes a spawn point with its respawn delay, and no
        // character is moved.
        if (MEM_ReadUint8(monster + kMonsterRank) != kRankPlacedAsIs) {
            GENSYSTEM_Add(kGenMonster, loc.nID, loc.nTileX, loc.nTileY,
                          static_cast<int32_t>(MEM_ReadUint8(monster + kMonsterRespawnDelay)));
            return;
        }
    }
    CHARACTER* ch = EVTSYSTEM_FindCharacter(loc.nKind, loc.nID);
    if (ch == nullptr) return;
    // Pixel position of the tile's centre: tile 3 gives 3 * 16 + 8 = 56.
    ch->x = static_cast<int16_t>(loc.nTileX * 16 + 8);
    ch->y = static_cast<int16_t>(loc.nTileY * 16 + 8);
    ch->nDir = 0;
    CHAR_SetActionID(ch, loc.nActID, nullptr);
    CHAR_SetSituation(ch, CHAR_SITUATION_ACTIVE);
    ch->nSide = static_cast<uint8_t>(SideOf(loc.nKind, loc.nID));
}

}  // namespace

void CHARLOCSYSTEM_Create() {
    CHARLOCSYSTEM_pPool = static_cast<CHARLOC*>(MEM_Malloc(sizeof(CHARLOC) * CHARLOCSYSTEM_SIZE));
    CHARLOCSYSTEM_Initialize();
}

void CHARLOCSYSTEM_Initialize() {
    CHARLOCSYSTEM_nCount = 0;
    if (CHARLOCSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARLOCSYSTEM_SIZE; ++i) CHARLOC_Initialize(&CHARLOCSYSTEM_pPool[i]);
}

int32_t CHARLOCSYSTEM_Find(int32_t kind, int32_t id) {
    if (CHARLOCSYSTEM_pPool == nullptr) return -1;
    for (int32_t i = 0; i < CHARLOCSYSTEM_nCount; ++i) {
        const CHARLOC& loc = CHARLOCSYSTEM_pPool[i];
        if (loc.nKind == kind && loc.nID == id) return i;
    }
    return -1;
}

bool CHARLOCSYSTEM_Add(int32_t kind, int32_t id, int32_t map, int32_t tx, int32_t ty, int32_t act) {
    if (CHARLOCSYSTEM_pPool == nullptr) return false;
    // A value cut to its field would name another character or place, and a later Find would
    // miss the record.
    if (!Fits(kind, CHAR_KIND_NPC) || !Fits(id, 0xFFFF) || !Fits(map, 0xFFFF) || !Fits(tx, 0xFF) ||
        !Fits(ty, 0xFF) || !Fits(act, 0xFF)) {
        return false;
    }
    int32_t index = CHARLOCSYSTEM_Find(kind, id);
    if (index < 0) {
        index = CHARLOCSYSTEM_AllocateSlot();
        if (index < 0) return false;
        // The count grows only for a new record: with count 4, the new record goes to index 4 and
        // the count becomes 5.
        ++CHARLOCSYSTEM_nCount;
    }
    CHARLOC& loc = CHARLOCSYSTEM_pPool[index];
    loc.nKind = static_cast<uint8_t>(kind);
    loc.nID = static_cast<uint16_t>(id);
    loc.nMapID = static_cast<uint16_t>(map);
    loc.nTileX = static_cast<uint8_t>(tx);
    loc.nTileY = static_cast<uint8_t>(ty);
    loc.nActID = static_cast<uint8_t>(act);
    return true;
}

bool CHARLOCSYSTEM_RemoveSlot(int32_t index) {
    // This also rejects the -1 that Find returns for a missing record, so Load's removal is
    // harmless when the NPC has no placement.
    if (CHARLOCSYSTEM_pPool == nullptr || index < 0 || index >= CHARLOCSYSTEM_nCount) return false;
    const int32_t last = CHARLOCSYSTEM_nCount - 1;
    // With count 5, removing index 1 copies record 4 into 1, clears 4 and leaves count 4, so
    // indices held by callers shift.
    if (index != last) CHARLOCSYSTEM_CopySlot(last, index);
    CHARLOC_Initialize(&CHARLOCSYSTEM_pPool[last]);
    --CHARLOCSYSTEM_nCount;
    return true;
}

int32_t CHARLOCSYSTEM_AllocateSlot() {
    // The limit stays one below the 256 records, because the one-byte count would wrap to 0 at
    // 256.
    if (CHARLOCSYSTEM_pPool == nullptr || CHARLOCSYSTEM_nCount >= CHARLOCSYSTEM_LIMIT) return -1;
    return CHARLOCSYSTEM_nCount;
}

void CHARLOCSYSTEM_CopySlot(int32_t from, int32_t to) {
    if (CHARLOCSYSTEM_pPool == nullptr || !Fits(from, CHARLOCSYSTEM_SIZE - 1) || !Fits(to, CHARLOCSYSTEM_SIZE - 1)) {
        return;
    }
    CHARLOC_Copy(&CHARLOCSYSTEM_pPool[from], &CHARLOCSYSTEM_pPool[to]);
}

void CHARLOC_Copy(const CHARLOC* from, CHARLOC* to) {
    if (from == nullptr || to == nullptr || from == to) return;
    *to = *from;
}

void CHARLOC_Initialize(CHARLOC* loc) {
    if (loc != nullptr) *loc = CHARLOC{};
}

void CHARLOCSYSTEM_Load() {
    if (CHARLOCSYSTEM_pPool == nullptr) return;
    if (EVTSYSTEM_GetEventState(kLeaveEvent)) CHARLOCSYSTEM_RemoveSlot(CHARLOCSYSTEM_Find(CHAR_KIND_NPC, kLeaverNPC));
    for (int32_t i = 0; i < CHARLOCSYSTEM_nCount; ++i) {
        const CHARLOC loc = CHARLOCSYSTEM_pPool[i];
        if (loc.nMapID == MAP_nID) Place(loc);
    }
}

void CHARLOCSYSTEM_Reset() {
    // The pointer is only dropped; the pool memory is not freed here.
    CHARLOCSYSTEM_pPool = nullptr;
    CHARLOCSYSTEM_nCount = 0;
}
