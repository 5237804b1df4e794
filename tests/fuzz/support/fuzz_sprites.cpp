/*
 * Builds file pack images for the sprite targets and creates and tears down the sprite system
 * around them. FilePackOf lays out a one-byte flag, a two-byte count, a four-byte offset per pack
 * and then the pack bytes, all little-endian. DestroySpriteSystem unloads everything, releases
 * each of the five pools and every pack's group slot tables through the engine allocator, and then
 * resets the system.
 */
#include "support/fuzz_sprites.h"

#include <cstdint>

#include "engine/i_mem.h"
#include "graphics/i_snasys.h"

namespace fuzzsupport {
namespace {

// Appends the low `width` bytes of value, least significant first.
void Put(std::vector<char>& out, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void FreePool(SPOOL& pool) {
    SPOOL_FreeAll(&pool);
    // The pool's two arrays are freed only when set, after its entries have been released.
    if (pool.pNode != nullptr) MEM_Free(pool.pNode);
    if (pool.pUsed != nullptr) MEM_Free(pool.pUsed);
}

void FreeGroup(SGRP& group) {
    if (group.pSlot != nullptr) MEM_Free(group.pSlot);
}

}  // namespace

std::vector<char> FilePackOf(const std::vector<std::string_view>& packs) {
    std::vector<char> out;
    out.push_back(1);
    Put(out, static_cast<uint32_t>(packs.size()), 2);
    // Offsets count from the start of the image: packs of sizes 5 and 7 get offsets 11 and 16,
    // after 1 flag byte, 2 count bytes and 8 offset bytes.
    uint32_t at = 3 + 4 * static_cast<uint32_t>(packs.size());
    for (std::string_view p : packs) {
        // An empty pack still advances nothing, so the next pack's offset is unchanged.
        Put(out, p.empty() ? 0 : at, 4);  // an empty pack is not installed
        at += static_cast<uint32_t>(p.size());
    }
    for (std::string_view p : packs) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool CreateSpriteSystem() {
    if (SNASYS_Create() != 1) return false;
    // A group table is made for every pack index, whether or not that pack holds data.
    for (int32_t p = 0; p < SNASYS_PACK_COUNT; ++p) SNASYS_CreateGroup(p);
    return true;
}

void DestroySpriteSystem() {
    SNASYS_UnloadAll();
    for (SPOOL* pool : {&SNASYS_poolSprite, &SNASYS_poolFrame, &SNASYS_poolAnimation, &SNASYS_poolCostume,
                        &SNASYS_poolPalette})
        FreePool(*pool);
    for (int32_t p = 0; p < SNASYS_PACK_COUNT; ++p) {
        FreeGroup(SNASYS_groupSprite[p]);
        FreeGroup(SNASYS_groupCostume[p]);
        FreeGroup(SNASYS_groupFrame[p]);
        FreeGroup(SNASYS_groupAnimation[p]);
        FreeGroup(SNASYS_groupPalette[p]);
    }
    SNASYS_Reset();
}

}  // namespace fuzzsupport
