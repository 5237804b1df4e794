/*
 * Schedules callbacks a number of ticks ahead in a growable array of entries. GetSlot takes a free
 * entry (nDueTick -1) round-robin from a cursor, growing the array by 32 first when it is full.
 * Create fills that entry but leaves it out of scheduling until AddTail marks it scheduled.
 * Process calls and removes the entries due at the current tick, then advances the tick. Entries
 * are reached by index wherever a callback may run, because growing the array moves it to a new
 * block.
 */
#include "world/s_simplenotifier.h"

#include <cstring>

#include "engine/i_mem.h"

NOTIFIER* g_pNotifierPool = nullptr;
uint32_t g_nNotifierPoolMaxSize = 0;
// Entries taken by GetSlot and not yet removed; reserved entries that were never scheduled count
// too.
uint32_t g_nNotifierPoolSize = 0;
// Where GetSlot's search starts: just past the last entry it handed out.
uint32_t g_nNotifierPoolIndex = 0;
// The current tick; it advances only in Process calls that find entries in use.
uint32_t g_nNotifierTimeCount = 0;

namespace {
constexpr uint32_t kGrowStep = 32;

// Puts back both free marks: nDueTick -1, which GetSlot tests, and bFree 1, which Process tests.
void ClearEntry(NOTIFIER* entry) {
    entry->nDueTick = -1;
    std::memset(entry->userData, 0, sizeof(entry->userData));
    entry->fpCallback = nullptr;
    entry->bFree = 1;
}

bool InPool(const NOTIFIER* entry) {
    if (entry == nullptr || g_pNotifierPool == nullptr) return false;
    const auto at = reinterpret_cast<uintptr_t>(entry);
    const auto first = reinterpret_cast<uintptr_t>(g_pNotifierPool);
    const auto end = reinterpret_cast<uintptr_t>(g_pNotifierPool + g_nNotifierPoolMaxSize);
    // Accepts only an address at the start of an entry inside the current array, so a pointer into
    // a freed older block, or into the middle of an entry, is rejected.
    return at >= first && at < end && (at - first) % sizeof(NOTIFIER) == 0;
}
}  // namespace

void SIMPLENOTIFIER_CheckCapacity(uint32_t n) {
    // Grows while the free entries (capacity minus count) are fewer than n; with n 1, capacity 32
    // and count 32, the test 32 >= 32 holds and the array becomes 64.
    while (static_cast<int64_t>(g_nNotifierPoolSize) >=
           static_cast<int64_t>(g_nNotifierPoolMaxSize) - static_cast<int64_t>(n) + 1) {
        const uint64_t capacity = static_cast<uint64_t>(g_nNotifierPoolMaxSize) + kGrowStep;
        const uint64_t bytes = capacity * sizeof(NOTIFIER);
        // A size past 32 bits or a failed allocation keeps the old array and ends growth with
        // fewer entries free than asked.
        if (bytes > UINT32_MAX) return;
        auto* grown = static_cast<NOTIFIER*>(MEM_Malloc(static_cast<uint32_t>(bytes)));
        if (grown == nullptr) return;
        if (g_pNotifierPool != nullptr) {
            // Old entries are copied whole, so schedules keep their index, but pointers into the
            // old block are invalid once it is freed.
            std::memcpy(grown, g_pNotifierPool, g_nNotifierPoolMaxSize * sizeof(NOTIFIER));
            MEM_Free(g_pNotifierPool);
        }
        // Only the new tail is cleared; the copied entries keep their state.
        for (uint64_t i = g_nNotifierPoolMaxSize; i < capacity; ++i) ClearEntry(&grown[i]);
        g_pNotifierPool = grown;
        g_nNotifierPoolMaxSize = static_cast<uint32_t>(capacity);
    }
}

NOTIFIER* SIMPLENOTIFIER_GetSlot() {
    SIMPLENOTIFIER_CheckCapacity(1);
    const uint32_t capacity = g_nNotifierPoolMaxSize;
    if (g_pNotifierPool == nullptr || capacity == 0) return nullptr;
    // A cursor beyond the capacity restarts at 0; the scan visits each entry once, wrapping at the
    // end.
    uint32_t i = g_nNotifierPoolIndex < capacity ? g_nNotifierPoolIndex : 0;
    for (uint32_t step = 0; step < capacity; ++step) {
        NOTIFIER* entry = &g_pNotifierPool[i];
        i = i + 1 < capacity ? i + 1 : 0;
        // Only nDueTick marks an entry free here, so a reserved entry is not handed out again
        // before AddTail.
        if (entry->nDueTick >= 0) continue;
        g_nNotifierPoolIndex = i;
        ++g_nNotifierPoolSize;
        return entry;
    }
    return nullptr;
}

NOTIFIER* SIMPLENOTIFIER_Create(uint32_t delay, NOTIFIERFUNC callback, const void* userData) {
    // The due tick is kept signed, -1 marking a free entry: a tick past its range cannot be scheduled.
    const uint64_t due = static_cast<uint64_t>(g_nNotifierTimeCount) + delay;
    // Example: tick 10 and delay 3 give due tick 13; the sum is taken in 64 bits, so a huge delay
    // is refused here rather than wrapped, and no entry is taken.
    if (due > static_cast<uint64_t>(INT32_MAX)) return nullptr;
    NOTIFIER* entry = SIMPLENOTIFIER_GetSlot();
    if (entry == nullptr) return nullptr;
    entry->nDueTick = static_cast<int32_t>(due);
    if (userData != nullptr) {
        std::memcpy(entry->userData, userData, sizeof(entry->userData));
    } else {
        std::memset(entry->userData, 0, sizeof(entry->userData));
    }
    entry->fpCallback = callback;
    // The entry already counts in the pool size but stays out of Process until AddTail clears
    // this.
    entry->bFree = 1;
    return entry;
}

int32_t SIMPLENOTIFIER_AddTail(NOTIFIER* entry) {
    if (entry == nullptr) return 0;
    // Clearing bFree is what lets Process count and fire the entry.
    entry->bFree = 0;
    return 1;
}

int32_t SIMPLENOTIFIER_Add(uint32_t delay, NOTIFIERFUNC callback, const void* userData) {
    return SIMPLENOTIFIER_AddTail(SIMPLENOTIFIER_Create(delay, callback, userData));
}

void SIMPLENOTIFIER_Remove(NOTIFIER* entry) {
    // Only an entry in use counts down, so a second removal cannot wrap the count.
    if (!InPool(entry) || entry->nDueTick < 0) return;
    ClearEntry(entry);
    if (g_nNotifierPoolSize > 0) --g_nNotifierPoolSize;
}

int32_t SIMPLENOTIFIER_IsEmpty() { return g_nNotifierPoolSize == 0 ? 1 : 0; }

uint32_t SIMPLENOTIFIER_Process() {
    // With nothing in use the tick stands still, so delays count only the calls made while entries
    // are in use.
    if (g_nNotifierPoolSize == 0) return 0;
    uint32_t seen = 0;
    // A callback may add entries and so move the array to a larger block: every step reads the
    // current array and capacity by index, never a pointer taken before the call.
    for (uint32_t i = 0; i < g_nNotifierPoolMaxSize; ++i) {
        NOTIFIER* entry = &g_pNotifierPool[i];
        if (entry->bFree != 0) continue;
        ++seen;
        // An entry fires only when the tick equals its due tick: one due at 13, added at tick 10,
        // fires on the fourth call, the one made at tick 13.
        if (entry->nDueTick != static_cast<int32_t>(g_nNotifierTimeCount)) continue;
        if (entry->fpCallback != nullptr) entry->fpCallback(entry);
        // Removed after its callback returns, looked up again by index because the callback may
        // have moved the array; an entry the callback already removed is passed over by Remove's
        // free check.
        SIMPLENOTIFIER_Remove(&g_pNotifierPool[i]);
    }
    // The tick advances once per call, after every entry has been checked.
    ++g_nNotifierTimeCount;
    return seen;
}

// Frees the array; a later GetSlot grows a fresh one from capacity 0, while the tick carries on.
void SIMPLENOTIFIER_Destroy() {
    if (g_pNotifierPool != nullptr) MEM_Free(g_pNotifierPool);
    g_pNotifierPool = nullptr;
    g_nNotifierPoolMaxSize = 0;
    g_nNotifierPoolSize = 0;
    g_nNotifierPoolIndex = 0;
}

// Unlike Destroy, this also sets the tick back to 0.
void SIMPLENOTIFIER_Reset() {
    g_pNotifierPool = nullptr;
    g_nNotifierPoolMaxSize = 0;
    g_nNotifierPoolSize = 0;
    g_nNotifierPoolIndex = 0;
    g_nNotifierTimeCount = 0;
}
