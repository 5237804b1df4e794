/*
 * Keeps a fixed pool of HATE entries with the used ones packed at indices 0 to
 * HATESYSTEM_nCount-1, so every scan stops at the count and every removal moves the last used
 * entry into the freed place. Add stamps each entry with g_nGlobalCoolTimeCount, which lets a full
 * table make room by evicting the entry raised longest ago. Create must run first; while the pool
 * pointer is null, Add returns false and AllocateSlot returns -1.
 */
#include "character/s_hate.h"

#include <cstdint>

#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "world/s_player.h"

HATE* HATESYSTEM_pPool;
int8_t HATESYSTEM_nCount;

namespace {
constexpr uint8_t kInCombat = 0x04;  // flag bit of a character that fights

// Removes every entry the test picks; an entry moved into a removed place is tested next.
template <typename Pick>
void RemoveWhere(Pick pick) {
    // The index advances only when the entry stays, because RemoveSlot copies the last used entry
    // into slot i. For example, with entries A, B, C and A removed, C lands at 0 and is tested
    // before B.
    for (int32_t i = 0; i < HATESYSTEM_nCount;) {
        if (pick(HATESYSTEM_pPool[i])) {
            HATESYSTEM_RemoveSlot(i);
        } else {
            ++i;
        }
    }
}
}  // namespace

bool HATESYSTEM_Create() {
    HATESYSTEM_pPool = static_cast<HATE*>(MEM_Malloc(static_cast<uint32_t>(sizeof(HATE) * HATESYSTEM_SIZE)));
    // The count is zeroed before the null check, so a failed allocation still leaves an empty
    // table.
    HATESYSTEM_nCount = 0;
    if (HATESYSTEM_pPool == nullptr) return false;
    for (int32_t i = 0; i < HATESYSTEM_SIZE; ++i) HATE_Initialize(&HATESYSTEM_pPool[i]);
    return true;
}

void HATESYSTEM_Initialize() {
    if (HATESYSTEM_pPool != nullptr) {
        for (int32_t i = 0; i < HATESYSTEM_SIZE; ++i) HATE_Initialize(&HATESYSTEM_pPool[i]);
    }
    HATESYSTEM_nCount = 0;
    PLAYER_InitializeHate();
}

void HATESYSTEM_Reset() {
    HATESYSTEM_pPool = nullptr;
    HATESYSTEM_nCount = 0;
}

void HATE_Initialize(HATE* hate) {
    if (hate == nullptr) return;
    hate->pWho = nullptr;
    hate->pTarget = nullptr;
    hate->nHate = 0;
    hate->nTick = 0;
}

void HATE_Copy(const HATE* from, HATE* to) {
    if (from == nullptr || to == nullptr) return;
    *to = *from;
}

void HATESYSTEM_CopySlot(int32_t from, int32_t to) {
    // The bounds are the pool's capacity, not the used count, so a copy may read or write unused
    // entries.
    if (HATESYSTEM_pPool == nullptr || from < 0 || from >= HATESYSTEM_SIZE || to < 0 || to >= HATESYSTEM_SIZE) return;
    HATE_Copy(&HATESYSTEM_pPool[from], &HATESYSTEM_pPool[to]);
}

int32_t HATESYSTEM_GetOldestSlot() {
    int32_t oldest = -1;
    for (int32_t i = 0; i < HATESYSTEM_nCount; ++i) {
        if (oldest < 0 || HATESYSTEM_pPool[i].nTick < HATESYSTEM_pPool[oldest].nTick) oldest = i;
    }
    return oldest;
}

bool HATESYSTEM_RemoveSlot(int32_t i) {
    if (HATESYSTEM_pPool == nullptr || i < 0 || i >= HATESYSTEM_nCount) return false;
    const int32_t last = HATESYSTEM_nCount - 1;
    if (HATESYSTEM_nCount > 1) HATESYSTEM_CopySlot(last, i);
    HATE_Initialize(&HATESYSTEM_pPool[last]);
    --HATESYSTEM_nCount;
    return true;
}

int32_t HATESYSTEM_AllocateSlot() {
    if (HATESYSTEM_pPool == nullptr) return -1;
    // A full table evicts the entry with the smallest tick, the one raised longest ago, and the
    // freed place becomes the new last index.
    if (HATESYSTEM_nCount >= HATESYSTEM_SIZE) HATESYSTEM_RemoveSlot(HATESYSTEM_GetOldestSlot());
    const int32_t slot = HATESYSTEM_nCount;
    HATE_Initialize(&HATESYSTEM_pPool[slot]);
    ++HATESYSTEM_nCount;
    return slot;
}

int32_t HATESYSTEM_Find(const CHARACTER* who, const CHARACTER* target) {
    for (int32_t i = 0; i < HATESYSTEM_nCount; ++i) {
        if (HATESYSTEM_pPool[i].pWho == who && HATESYSTEM_pPool[i].pTarget == target) return i;
    }
    return -1;
}

bool HATESYSTEM_Add(CHARACTER* who, CHARACTER* target, int32_t value) {
    if (who == nullptr || target == nullptr) return false;
    // The player's side keeps no table: its fights show on the player's combat meter.
    if (CHAR_IsFriendly(who, PLAYER_pActivePlayer)) {
        if (CHAR_IsHostile(who, target)) PLAYER_AddHate();
        return false;
    }
    int32_t slot = HATESYSTEM_Find(who, target);
    if (slot < 0) slot = HATESYSTEM_AllocateSlot();
    if (slot < 0) return false;
    HATE& entry = HATESYSTEM_pPool[slot];
    // A new slot was cleared by AllocateSlot, so its hate starts at 0 before the value is added;
    // the sum is formed in 64 bits before MATH_Clamp32.
    who->nFlags = static_cast<uint8_t>(who->nFlags | kInCombat);
    entry.nTick = g_nGlobalCoolTimeCount;
    entry.nHate = MATH_Clamp32(static_cast<int64_t>(entry.nHate) + value);
    entry.pWho = who;
    entry.pTarget = target;
    return true;
}

int32_t HATESYSTEM_GetMaxHateSlot(CHARACTER* who) {
    int32_t best = -1;
    for (int32_t i = 0; i < HATESYSTEM_nCount; ++i) {
        const HATE& e = HATESYSTEM_pPool[i];
        if (e.pWho != who || !CHAR_CanCatchTarget(who, e.pTarget, 0, 0, 0, 0)) continue;
        if (best < 0 || e.nHate > HATESYSTEM_pPool[best].nHate) best = i;
    }
    return best;
}

void HATESYSTEM_Process() {
    RemoveWhere([](HATE& e) {
        // Only pairs out of the holder's sight decay. For example, 30 becomes 15 - 10 = 5 and
        // stays, while 20 becomes 0 and any lower value goes negative, so both of those are
        // removed. Entries in sight keep their hate, but they are still removed if it is already 0
        // or less.
        if (CHAR_GetDistance(e.pWho, e.pTarget) > CHAR_GetSight(e.pWho)) e.nHate = (e.nHate >> 1) - 10;
        return e.nHate <= 0;
    });
}

void HATESYSTEM_CalculateAll(const CHARACTER* who, int32_t operation, int32_t value) {
    for (int32_t i = 0; i < HATESYSTEM_nCount; ++i) {
        HATE& e = HATESYSTEM_pPool[i];
        if (e.pWho == who) e.nHate = UTIL_Calculate(operation, e.nHate, value);
    }
}

void HATESYSTEM_RemoveCharacter(const CHARACTER* ch) {
    RemoveWhere([ch](const HATE& e) { return e.pWho == ch || e.pTarget == ch; });
}

void HATESYSTEM_RemoveWho(const CHARACTER* ch) {
    RemoveWhere([ch](const HATE& e) { return e.pWho == ch; });
}
