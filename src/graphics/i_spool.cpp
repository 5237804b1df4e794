/*
 * Manages fixed pools of equal-sized nodes held in one zeroed block, with a bitmap of used slots.
 * SPOOL_AllocateIndex scans the bitmap a byte at a time for the lowest clear bit, marks it through
 * SPOOL_SetUsedOn and runs the initialise hook. SPOOL_FreeIndex runs the destroy hook and then
 * clears the bit. Only SetUsedOn and SetUsedOff change the free count, and only when the bit
 * really flips, so repeating either on a slot leaves the count right. SPOOL_Create leaves both
 * hook fields as they were, and each call reads them afresh.
 */
#include "graphics/i_spool.h"

#include <cstring>

#include "engine/i_mem.h"

namespace {

bool valid_slot(const SPOOL* pool, int32_t slot) {
    return pool != nullptr && pool->pUsed != nullptr && slot >= 0 && slot < pool->nCapacity;
}

// Slot 13, for example, is bit 5 of byte 1.
bool is_used(const SPOOL* pool, int32_t slot) {
    return valid_slot(pool, slot) && ((pool->pUsed[slot / 8] >> (slot % 8)) & 1) != 0;
}

}  // namespace

int32_t SPOOL_Create(SPOOL* pool, uint16_t capacity, uint16_t node_size) {
    if (pool == nullptr || capacity < 1 || node_size < 1) return 0;
    const uint32_t node_bytes = static_cast<uint32_t>(capacity) * node_size;
    // Rounded up to whole bytes: a capacity of 10 needs 2 bytes, and the 6 spare bits of the last
    // byte stay clear.
    const uint32_t used_bytes = (static_cast<uint32_t>(capacity) + 7) / 8;
    uint8_t* nodes = static_cast<uint8_t*>(MEM_Malloc(node_bytes));
    if (nodes == nullptr) return 0;
    uint8_t* used = static_cast<uint8_t*>(MEM_Malloc(used_bytes));
    if (used == nullptr) {
        MEM_Free(nodes);
        return 0;
    }
    std::memset(nodes, 0, node_bytes);
    std::memset(used, 0, used_bytes);
    pool->pNode = nodes;
    pool->pUsed = used;
    pool->nCapacity = capacity;
    pool->nNodeSize = node_size;
    pool->nFree = capacity;
    return 1;
}

int32_t SPOOL_AllocateIndex(SPOOL* pool) {
    // A zero free count skips the scan altogether.
    if (pool == nullptr || pool->pUsed == nullptr || pool->nFree == 0) return -1;
    const uint32_t bytes = (static_cast<uint32_t>(pool->nCapacity) + 7) / 8;
    for (uint32_t i = 0; i < bytes; ++i) {
        const uint32_t b = pool->pUsed[i];
        // A byte of 255 has all eight slots used.
        if (b == 255) continue;
        uint32_t bit = 0;
        while (b & (1u << bit)) ++bit;
        const int32_t slot = static_cast<int32_t>(8 * i + bit);
        // The clear spare bits of the last byte can be reached. With capacity 10 and slots 0..9 in
        // use, byte 1 gives bit 2, which is slot 10, so the result is -1.
        if (slot >= pool->nCapacity) return -1;
        SPOOL_SetUsedOn(pool, slot);
        SPOOL_InitializeNode(pool, SPOOL_AccessNode(pool, slot));
        return slot;
    }
    return -1;
}

void SPOOL_FreeIndex(SPOOL* pool, int32_t slot) {
    // Freeing a slot that is not in use does nothing, so the destroy hook runs at most once per
    // allocation.
    if (!is_used(pool, slot)) return;
    SPOOL_DestroyNode(pool, SPOOL_AccessNode(pool, slot));
    SPOOL_SetUsedOff(pool, slot);
}

void SPOOL_FreeAll(SPOOL* pool) {
    if (pool == nullptr) return;
    for (int32_t i = 0; i < pool->nCapacity; ++i) SPOOL_FreeIndex(pool, i);
}

void SPOOL_SetUsedOn(SPOOL* pool, int32_t slot) {
    if (!valid_slot(pool, slot)) return;
    uint8_t& b = pool->pUsed[slot / 8];
    const uint8_t bit = static_cast<uint8_t>(1u << (slot % 8));
    if ((b & bit) == 0) {
        b = static_cast<uint8_t>(b | bit);
        // The check keeps the unsigned count from wrapping below zero.
        if (pool->nFree > 0) --pool->nFree;
    }
}

void SPOOL_SetUsedOff(SPOOL* pool, int32_t slot) {
    if (!valid_slot(pool, slot)) return;
    uint8_t& b = pool->pUsed[slot / 8];
    const uint8_t bit = static_cast<uint8_t>(1u << (slot % 8));
    if (b & bit) {
        b = static_cast<uint8_t>(b & ~bit);
        ++pool->nFree;
    }
}

void* SPOOL_AccessNode(SPOOL* pool, int32_t slot) {
    // This checks pNode and the capacity, not the bitmap, so it also returns the node of a free
    // slot.
    if (pool == nullptr || pool->pNode == nullptr || slot < 0 || slot >= pool->nCapacity) return nullptr;
    return pool->pNode + static_cast<size_t>(slot) * pool->nNodeSize;
}

void SPOOL_InitializeNode(SPOOL* pool, void* node) {
    if (pool != nullptr && node != nullptr && pool->fpInitialize != nullptr) pool->fpInitialize(node);
}

void SPOOL_DestroyNode(SPOOL* pool, void* node) {
    if (pool != nullptr && node != nullptr && pool->fpDestroy != nullptr) pool->fpDestroy(node);
}
