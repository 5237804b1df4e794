/*
 * Runs the sprite system. It keeps one fixed-size pool for each kind of object (sprite, frame,
 * animation, costume and palette) and, for each pack and kind, an SGRP table that maps entry ids
 * to pool slots. A Get looks the id up in its table; on a miss, the entry is located in the
 * installed file pack, LZMA-decoded when flagged, parsed into a free slot, and the slot is
 * recorded. A pool is emptied wholesale when memory or slots run out, which also clears its
 * tables. SNASYS_Create and SNASYS_CreateGroup must run before any Get.
 */
#include "graphics/i_snasys.h"

#include <algorithm>
#include <cstring>

#include "engine/i_file.h"
#include "engine/i_filepack.h"
#include "engine/i_lzma.h"
#include "engine/i_mem.h"
#include "graphics/i_graphicsfilter.h"

SPOOL SNASYS_poolSprite;
SPOOL SNASYS_poolFrame;
SPOOL SNASYS_poolAnimation;
SPOOL SNASYS_poolCostume;
SPOOL SNASYS_poolPalette;
// Indexed by pack. Each table's nBase is the first entry id of its kind in that pack, as set by
// SNASYS_CreateGroup.
SGRP SNASYS_groupSprite[SNASYS_PACK_COUNT];
SGRP SNASYS_groupCostume[SNASYS_PACK_COUNT];
SGRP SNASYS_groupFrame[SNASYS_PACK_COUNT];
SGRP SNASYS_groupAnimation[SNASYS_PACK_COUNT];
SGRP SNASYS_groupPalette[SNASYS_PACK_COUNT];

namespace {

// --- node hooks --------------------------------------------------------------------------------

void sprite_initialize(void* node) { SPR_Initialize(static_cast<SPRITE*>(node)); }
void sprite_destroy(void* node) { SPR_Destroy(static_cast<SPRITE*>(node)); }
void frame_destroy(void* node) { SNAFRAME_Destroy(static_cast<SNAFRAME*>(node)); }
void animation_destroy(void* node) { SNAANI_Destroy(static_cast<SNAANI*>(node)); }
void costume_destroy(void* node) { COSTUME_Destroy(static_cast<COSTUME*>(node)); }
void palette_initialize(void* node) { SNAPAL_Initialize(static_cast<SNAPAL*>(node)); }
void palette_destroy(void* node) { SNAPAL_Destroy(static_cast<SNAPAL*>(node)); }

// Parsers with one shape, for the common loader.
int32_t parse_sprite(void* node, const uint8_t* d, uint32_t n) { return SPR_Create(static_cast<SPRITE*>(node), d, n); }
int32_t parse_frame(void* node, const uint8_t* d, uint32_t n) { return SNAFRAME_Create(static_cast<SNAFRAME*>(node), d, n); }
int32_t parse_animation(void* node, const uint8_t* d, uint32_t n) { return SNAANI_Create(static_cast<SNAANI*>(node), d, n); }
int32_t parse_costume(void* node, const uint8_t* d, uint32_t n) { return COSTUME_Create(static_cast<COSTUME*>(node), d, n); }
int32_t parse_palette(void* node, const uint8_t* d, uint32_t n) { return SNAPAL_Create(static_cast<SNAPAL*>(node), d, n); }

// One kind of pooled object.
struct Kind {
    SPOOL* pool;
    SGRP* groups;
    // Fills a pool node from an entry's bytes and returns nonzero on success.
    int32_t (*parse)(void* node, const uint8_t* data, uint32_t size);
    // Empties this kind's pool and tables; load_object calls it when the pool has no free slot.
    void (*unload_all)();
};

// Bundles each kind's pool, tables, parser and unloader, so that load_object and get_object serve
// every kind with one code path.
const Kind kSprite = {&SNASYS_poolSprite, SNASYS_groupSprite, parse_sprite, SNASYS_UnloadAllSprite};
const Kind kFrame = {&SNASYS_poolFrame, SNASYS_groupFrame, parse_frame, SNASYS_UnloadAllFrame};
const Kind kAnimation = {&SNASYS_poolAnimation, SNASYS_groupAnimation, parse_animation, SNASYS_UnloadAllAnimation};
const Kind kCostume = {&SNASYS_poolCostume, SNASYS_groupCostume, parse_costume, SNASYS_UnloadAllCostume};
const Kind kPalette = {&SNASYS_poolPalette, SNASYS_groupPalette, parse_palette, SNASYS_UnloadAllPalette};

bool valid_pack(int32_t pack) { return pack >= 0 && pack < SNASYS_PACK_COUNT; }

// Memory is low when free memory falls under SNASYS_LOW_MEMORY or MEM_GetChainEmpty reports -1.
// The loaders then drop cached objects before allocating.
bool low_memory() { return MEM_GetFreeMemory() < SNASYS_LOW_MEMORY || MEM_GetChainEmpty() == -1; }

// Index of entry id within its kind's table of the pack; -1 when the id is not of the kind.
int32_t kind_index(const Kind& k, int32_t pack, int32_t id) {
    if (!valid_pack(pack)) return -1;
    const SGRP& g = k.groups[pack];
    // Computed in 64 bits so a negative or huge id cannot wrap into range. Example: with nBase 40
    // and nCount 10, id 45 gives index 5 and id 50 gives -1.
    const int64_t index = static_cast<int64_t>(id) - g.nBase;
    if (g.pSlot == nullptr || index < 0 || index >= g.nCount) return -1;
    return static_cast<int32_t>(index);
}

// The bytes of pack p inside the installed file pack. The file pack stores no lengths; its
// entries are written one after the other, so a pack ends where the next entry starts, or at
// the end of the file pack.
bool locate_pack(int32_t pack, const uint8_t** bytes, uint32_t* size) {
    if (!valid_pack(pack) || FILEPACK_pMem == nullptr || FILEPACK_pOffset == nullptr) return false;
    if (pack >= FILEPACK_nCount || FILEPACK_pOffset[pack] == 0) return false;  // not installed
    // The returned value is used as the pack's start offset within FILEPACK_pMem.
    const uint32_t start = FILEPACK_SeekFromMemory(pack, 0, 0);
    if (start >= FILEPACK_nSize) return false;
    uint32_t end = FILEPACK_nSize;
    // The nearest offset after start bounds the pack. Example: offsets 0x100, 0x400 and 0x250,
    // with start 0x100 and file size 0x800, give end 0x250 and size 0x150.
    for (uint32_t i = 0; i < FILEPACK_nCount; ++i) {
        const uint32_t other = FILEPACK_pOffset[i];
        if (other > start && other < end) end = other;
    }
    *bytes = FILEPACK_pMem + start;
    *size = end - start;
    return true;
}

// Where entry id of a pack of size bytes lies: offset, stored length and the compressed bit.
// Every value is checked against size, so a lying table gives false.
bool locate_entry(const uint8_t* pack, uint32_t size, int32_t id, uint32_t* offset, uint32_t* length, bool* compressed) {
    if (pack == nullptr || size < SNASYS_HEADER_SIZE || id < 0) return false;
    const uint32_t n = MEM_ReadUint32(pack);
    if (static_cast<uint32_t>(id) >= n) return false;
    // After the header comes a table of u24 values, one per entry plus one, and each entry ends
    // where the next value begins. Example: id 2 reads its values at header + 6 and header + 9.
    const uint64_t at = SNASYS_HEADER_SIZE + 3ull * static_cast<uint32_t>(id);
    if (at + 6 > size) return false;
    const uint32_t v0 = MEM_ReadUint24(pack + at), v1 = MEM_ReadUint24(pack + at + 3);
    // The bits above SNASYS_OFFSET_MASK carry flags, and only the first value's SNASYS_COMPRESSED
    // bit counts for the entry.
    const uint32_t o0 = v0 & SNASYS_OFFSET_MASK, o1 = v1 & SNASYS_OFFSET_MASK;
    // Offsets must strictly rise, so an empty entry is refused.
    if (o1 <= o0 || o1 > size) return false;
    *offset = o0;
    *length = o1 - o0;
    *compressed = (v0 & SNASYS_COMPRESSED) != 0;
    return true;
}

// Decodes a container into a new pool block; false for a bad container or an empty result.
bool decode(const uint8_t* container, uint32_t length, uint8_t** out, uint32_t* out_size) {
    void* block = nullptr;
    uint32_t size = 0;
    if (!LZMA_Decode(container, length, &block, &size)) return false;
    // A decode that succeeds but yields nothing still counts as a failure. Its block is freed so
    // that the caller owns nothing when false is returned.
    if (block == nullptr || size == 0) {
        if (block != nullptr) MEM_Free(block);
        return false;
    }
    *out = static_cast<uint8_t*>(block);
    *out_size = size;
    return true;
}

// Loads entry id into a new slot of the kind's pool: the slot, or -1.
int32_t load_object(const Kind& k, int32_t pack, int32_t id) {
    // Checked before any unloading, so a bad id evicts nothing.
    if (kind_index(k, pack, id) < 0) return -1;
    // Under memory pressure the sprite pool is emptied, whatever kind is being loaded.
    if (low_memory()) SNASYS_UnloadAllSprite();
    int32_t slot = SPOOL_AllocateIndex(k.pool);
    // When the pool is full, the whole pool is emptied and the allocation retried once. Every
    // pointer earlier handed out for this kind becomes invalid, and all of this kind's tables are
    // cleared.
    if (slot < 0) {
        k.unload_all();
        slot = SPOOL_AllocateIndex(k.pool);
        if (slot < 0) return -1;
    }
    uint8_t* data = nullptr;
    uint32_t size = 0;
    int32_t built = 0;
    if (SNASYS_LoadPackFormMemory(pack, 0, id, &data, &size)) {
        // data is freed right after parsing, so a parser must keep no pointer into it.
        built = k.parse(SPOOL_AccessNode(k.pool, slot), data, size);
        MEM_Free(data);
    }
    if (!built) {
        // The parser leaves nothing allocated when it fails.
        SPOOL_SetUsedOff(k.pool, slot);
        return -1;
    }
    return slot;
}

// The pooled object of entry id, loading it first when needed.
void* get_object(const Kind& k, int32_t pack, int32_t id, int32_t (*loader)(int32_t, int32_t)) {
    // loader is the matching public SNASYS_Load function, so both paths share load_object.
    const int32_t index = kind_index(k, pack, id);
    if (index < 0) return nullptr;
    SGRP* g = &k.groups[pack];
    int32_t slot = SGRP_GetPoolIndex(g, index);
    if (slot < 0) {
        slot = loader(pack, id);
        if (slot < 0) return nullptr;
        // Only here is the slot recorded in the table. The pointer below stays valid until this
        // kind's pool is next unloaded, including by a later load that finds the pool full.
        g->pSlot[index] = static_cast<uint16_t>(slot);
    }
    return SPOOL_AccessNode(k.pool, slot);
}

void unload_kind(const Kind& k) {
    // Freeing the pool alone would leave tables pointing at slots that get reused, so every pack's
    // table is reset as well.
    SPOOL_FreeAll(k.pool);
    for (int32_t p = 0; p < SNASYS_PACK_COUNT; ++p) SGRP_SetEmptyAll(&k.groups[p]);
}

// Pushes the blend filters of a layer's effects and alpha; the number of pushes.
int32_t push_layer_filters(const FRAMELAYER* layer) {
    // Pushes one filter for each set effect bit, in the order screen, multiply, hard light, then
    // one alpha filter when alpha is below 100 percent. The caller must pop exactly the returned
    // count after drawing.
    int32_t n = 0;
    if (layer->nEffect & FRAMELAYER_EFFECT_SCREEN) {
        GRP_AddFilter(5);
        ++n;
    }
    if (layer->nEffect & FRAMELAYER_EFFECT_MULTIPLY) {
        GRP_AddFilter(1);
        ++n;
    }
    if (layer->nEffect & FRAMELAYER_EFFECT_HARDLIGHT) {
        GRP_AddFilter(12);
        ++n;
    }
    if (layer->nAlpha < 100) {
        GRP_AddAlpha(layer->nAlpha);
        ++n;
    }
    return n;
}

int32_t step_x(int32_t x, int32_t dx, int32_t mirror) {
    // A mirrored step moves the frame the other way horizontally; the sum is taken in 64 bits and
    // clamped. Example: x 100 and dx 20 give 80 mirrored and 120 otherwise.
    const int64_t v = mirror ? static_cast<int64_t>(x) - dx : static_cast<int64_t>(x) + dx;
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// --- pools and tables --------------------------------------------------------------------------

int32_t SNASYS_Create() {
    // Returns 0 at the first pool that fails; the pools created before it stay created.
    if (!SPOOL_Create(&SNASYS_poolSprite, SNASYS_POOL_SPRITE, sizeof(SPRITE))) return 0;
    SNASYS_poolSprite.fpDestroy = sprite_destroy;
    SNASYS_poolSprite.fpInitialize = sprite_initialize;
    if (!SPOOL_Create(&SNASYS_poolFrame, SNASYS_POOL_FRAME, sizeof(SNAFRAME))) return 0;
    SNASYS_poolFrame.fpDestroy = frame_destroy;
    // No initialise hook is set, because SNAFRAME_Create clears count and layers before anything
    // else.
    SNASYS_poolFrame.fpInitialize = nullptr;
    if (!SPOOL_Create(&SNASYS_poolAnimation, SNASYS_POOL_ANIMATION, sizeof(SNAANI))) return 0;
    SNASYS_poolAnimation.fpDestroy = animation_destroy;
    SNASYS_poolAnimation.fpInitialize = nullptr;
    if (!SPOOL_Create(&SNASYS_poolCostume, SNASYS_POOL_COSTUME, sizeof(COSTUME))) return 0;
    SNASYS_poolCostume.fpDestroy = costume_destroy;
    SNASYS_poolCostume.fpInitialize = nullptr;
    if (!SPOOL_Create(&SNASYS_poolPalette, SNASYS_POOL_PALETTE, sizeof(SNAPAL))) return 0;
    SNASYS_poolPalette.fpDestroy = palette_destroy;
    SNASYS_poolPalette.fpInitialize = palette_initialize;
    return 1;
}

int32_t SNASYS_CreateGroupEx2(SGRP* group, uint16_t count, uint16_t base) {
    // A table that already has slots is refused, so a pack's tables are created once until reset.
    // A count of 0 also fails, through SGRP_Create.
    if (group == nullptr || group->pSlot != nullptr) return 0;
    group->nCount = count;
    group->nBase = base;
    return SGRP_Create(group);
}

int32_t SNASYS_ReadObjectCountAll(int32_t pack, uint32_t* sprites, uint32_t* costumes, uint32_t* frames,
                                  uint32_t* animations, uint32_t* palette_groups, uint32_t* palettes) {
    uint32_t counts[6] = {0, 0, 0, 0, 0, 0};
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    // The header holds a u32 entry count, followed by six u16 kind counts starting at byte 4.
    const bool found = locate_pack(pack, &bytes, &size) && size >= SNASYS_HEADER_SIZE;
    if (found) {
        for (int i = 0; i < 6; ++i) counts[i] = MEM_ReadUint16(bytes + 4 + 2 * i);
    }
    uint32_t* outs[6] = {sprites, costumes, frames, animations, palette_groups, palettes};
    for (int i = 0; i < 6; ++i) {
        // Null outputs are skipped, and a missing pack still writes zeros.
        if (outs[i] != nullptr) *outs[i] = counts[i];
    }
    return found ? 1 : 0;
}

int32_t SNASYS_CreateGroup(int32_t pack) {
    if (!valid_pack(pack)) return 0;
    uint32_t c[6];
    if (!SNASYS_ReadObjectCountAll(pack, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5])) return 0;
    // Entry ids run kind after kind in the order sprite, costume, frame, animation, palette group,
    // palette, so each base is the sum of the earlier counts. Example: counts 10, 2, 5, 3, 1, 4
    // give bases 0, 10, 12, 17, and palette base 21.
    uint32_t base = 0;
    // The results of the first four tables are not checked, so only the palette table decides the
    // return value. A kind with count 0 gets no slots, and its ids then resolve to nothing.
    SNASYS_CreateGroupEx2(&SNASYS_groupSprite[pack], static_cast<uint16_t>(c[0]), static_cast<uint16_t>(base));
    base += c[0];
    SNASYS_CreateGroupEx2(&SNASYS_groupCostume[pack], static_cast<uint16_t>(c[1]), static_cast<uint16_t>(base));
    base += c[1];
    SNASYS_CreateGroupEx2(&SNASYS_groupFrame[pack], static_cast<uint16_t>(c[2]), static_cast<uint16_t>(base));
    base += c[2];
    SNASYS_CreateGroupEx2(&SNASYS_groupAnimation[pack], static_cast<uint16_t>(c[3]), static_cast<uint16_t>(base));
    base += c[3];
    base += c[4];  // palette groups have no table here
    return SNASYS_CreateGroupEx2(&SNASYS_groupPalette[pack], static_cast<uint16_t>(c[5]), static_cast<uint16_t>(base));
}

// --- getters and loaders -----------------------------------------------------------------------

SPRITE* SNASYS_GetSprite(int32_t pack, int32_t id) {
    // Each returned pointer lives in a pool slot. It is invalidated by any unload of its kind,
    // including the one that load_object triggers when the pool is full.
    return static_cast<SPRITE*>(get_object(kSprite, pack, id, SNASYS_LoadSprite));
}
SNAFRAME* SNASYS_GetFrame(int32_t pack, int32_t id) {
    return static_cast<SNAFRAME*>(get_object(kFrame, pack, id, SNASYS_LoadFrame));
}
SNAANI* SNASYS_GetAnimation(int32_t pack, int32_t id) {
    return static_cast<SNAANI*>(get_object(kAnimation, pack, id, SNASYS_LoadAnimation));
}
COSTUME* SNASYS_GetCostume(int32_t pack, int32_t id) {
    return static_cast<COSTUME*>(get_object(kCostume, pack, id, SNASYS_LoadCostume));
}
SNAPAL* SNASYS_GetPalette(int32_t pack, int32_t id) {
    return static_cast<SNAPAL*>(get_object(kPalette, pack, id, SNASYS_LoadPalette));
}

// These load without recording the slot in the table, because get_object does that. Calling them
// directly leaves the entry looking unloaded and uses up a slot.
int32_t SNASYS_LoadSprite(int32_t pack, int32_t id) { return load_object(kSprite, pack, id); }
int32_t SNASYS_LoadFrame(int32_t pack, int32_t id) { return load_object(kFrame, pack, id); }
int32_t SNASYS_LoadAnimation(int32_t pack, int32_t id) { return load_object(kAnimation, pack, id); }
int32_t SNASYS_LoadCostume(int32_t pack, int32_t id) { return load_object(kCostume, pack, id); }
int32_t SNASYS_LoadPalette(int32_t pack, int32_t id) { return load_object(kPalette, pack, id); }

// Returns the first entry id of a kind in the pack. Palette groups, unknown kinds and bad packs
// give 0.
int32_t SNASYS_GetOffset(int32_t pack, int32_t kind) {
    if (!valid_pack(pack)) return 0;
    switch (kind) {
        case SNASYS_KIND_SPRITE: return SNASYS_groupSprite[pack].nBase;
        case SNASYS_KIND_COSTUME: return SNASYS_groupCostume[pack].nBase;
        case SNASYS_KIND_FRAME: return SNASYS_groupFrame[pack].nBase;
        case SNASYS_KIND_ANIMATION: return SNASYS_groupAnimation[pack].nBase;
        case SNASYS_KIND_PALETTE: return SNASYS_groupPalette[pack].nBase;
        default: return 0;
    }
}

// --- entry readers -----------------------------------------------------------------------------

bool SNASYS_CheckPack(const uint8_t* pack, uint32_t size) {
    if (pack == nullptr || size < SNASYS_HEADER_SIZE) return false;
    const uint64_t n = MEM_ReadUint32(pack);
    // The offset table holds n + 1 u24 values. The end is computed in 64 bits so that a huge n
    // cannot wrap below size.
    const uint64_t table_end = SNASYS_HEADER_SIZE + 3 * (n + 1);
    if (table_end > size) return false;
    for (uint32_t id = 0; id < n; ++id) {
        uint32_t offset = 0, length = 0;
        bool compressed = false;
        if (!locate_entry(pack, size, static_cast<int32_t>(id), &offset, &length, &compressed)) return false;
        // Entry data may not overlap the header or the offset table.
        if (offset < table_end) return false;
        if (!compressed) continue;
        uint8_t* data = nullptr;
        uint32_t data_size = 0;
        // Each compressed entry is fully decoded to prove that it decompresses, and the result is
        // then freed.
        if (!decode(pack + offset, length, &data, &data_size)) return false;
        MEM_Free(data);
    }
    return true;
}

bool SNASYS_CheckInstalledPack(int32_t pack) {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    return locate_pack(pack, &bytes, &size) && SNASYS_CheckPack(bytes, size);
}

int32_t SNASYS_LoadPackFormMemory(int32_t pack, int32_t kind, int32_t id, uint8_t** out, uint32_t* out_size) {
    (void)kind;
    if (out == nullptr || out_size == nullptr) return 0;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0, offset = 0, length = 0;
    bool compressed = false;
    if (!locate_pack(pack, &bytes, &size) || !locate_entry(bytes, size, id, &offset, &length, &compressed)) return 0;
    // Either path gives the caller a new pool block, which the caller must MEM_Free.
    if (compressed) return decode(bytes + offset, length, out, out_size) ? 1 : 0;
    uint8_t* block = static_cast<uint8_t*>(MEM_Malloc(length));
    if (block == nullptr) return 0;
    std::memcpy(block, bytes + offset, length);
    *out = block;
    *out_size = length;
    return 1;
}

int32_t SNASYS_LoadData(intptr_t file, int32_t kind, int32_t id, uint8_t** out, uint32_t* out_size) {
    (void)kind;
    if (out == nullptr || out_size == nullptr || id < 0) return 0;
    if (file >= -999 && file <= 0) return 0;  // an error code, not a handle
    const uint32_t file_size = FILE_GetSizeFromHandle(file);
    if (file_size < SNASYS_HEADER_SIZE) return 0;
    uint8_t head[6];
    // Uses the handle's shared file position and leaves it wherever the last read stopped.
    if (FILE_Seek(file, 0, 0) < 0 || FILE_Read(file, head, 4) != 4) return 0;
    const uint32_t n = MEM_ReadUint32(head);
    if (static_cast<uint32_t>(id) >= n) return 0;
    const uint64_t at = SNASYS_HEADER_SIZE + 3ull * static_cast<uint32_t>(id);
    if (at + 6 > file_size) return 0;
    // Uses the same table layout as locate_entry, read from the file with two seeks instead of
    // from memory.
    if (FILE_Seek(file, static_cast<int32_t>(at), 0) < 0 || FILE_Read(file, head, 6) != 6) return 0;
    const uint32_t v0 = MEM_ReadUint24(head), v1 = MEM_ReadUint24(head + 3);
    const uint32_t o0 = v0 & SNASYS_OFFSET_MASK, o1 = v1 & SNASYS_OFFSET_MASK;
    if (o1 <= o0 || o1 > file_size) return 0;
    const uint32_t length = o1 - o0;
    if (FILE_Seek(file, static_cast<int32_t>(o0), 0) < 0) return 0;
    uint8_t* block = static_cast<uint8_t*>(MEM_Malloc(length));
    if (block == nullptr) return 0;
    if (FILE_Read(file, block, static_cast<int32_t>(length)) != static_cast<int32_t>(length)) {
        MEM_Free(block);
        return 0;
    }
    // The flag comes from the first value's high bits, as in locate_entry.
    if (v0 & SNASYS_COMPRESSED) {
        const bool ok = decode(block, length, out, out_size);
        MEM_Free(block);
        return ok ? 1 : 0;
    }
    *out = block;
    *out_size = length;
    return 1;
}

int32_t SNASYS_LoadDataFromMemory(const uint8_t* pack, int32_t kind, int32_t id, const uint8_t** out,
                                  uint32_t* out_size, int32_t* copied, uint32_t size) {
    (void)kind;
    if (out == nullptr || out_size == nullptr || copied == nullptr) return 0;
    uint32_t offset = 0, length = 0;
    bool compressed = false;
    if (!locate_entry(pack, size, id, &offset, &length, &compressed)) return 0;
    // copied tells the caller whether out is a new block to free (1) or points into pack (0).
    // Uncompressed entries are not copied at all, so they live only as long as pack.
    if (compressed) {
        uint8_t* block = nullptr;
        if (!decode(pack + offset, length, &block, out_size)) return 0;
        *out = block;
        *copied = 1;
        return 1;
    }
    *out = pack + offset;
    *out_size = length;
    *copied = 0;
    return 1;
}

int32_t SNASYS_LoadSpriteListFromMemory(const uint8_t* pack, SPRITE** out, int32_t first, int32_t count,
                                        uint32_t size) {
    if (pack == nullptr || out == nullptr || count < 1 || first < 0) return 0;
    // Memory pressure here empties every pool, not only the sprite pool, so every pooled pointer
    // becomes invalid.
    if (low_memory()) SNASYS_UnloadAll();
    const uint64_t bytes = static_cast<uint64_t>(count) * sizeof(SPRITE);
    // Refuses a count whose array size does not fit the 32-bit size passed to MEM_Malloc.
    if (bytes > 0xFFFFFFFFull) return 0;
    SPRITE* list = static_cast<SPRITE*>(MEM_Malloc(static_cast<uint32_t>(bytes)));
    if (list == nullptr) return 0;
    // Every record is initialised first, so that SNASYS_UnloadSpriteList can destroy the whole
    // array after a failure part way through.
    for (int32_t i = 0; i < count; ++i) SPR_Initialize(&list[i]);
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = nullptr;
        uint32_t length = 0;
        int32_t copied = 0;
        // Ids are consecutive from first, computed in 64 bits so that first + i cannot overflow.
        const int64_t id = static_cast<int64_t>(first) + i;
        bool ok = id <= INT32_MAX &&
                  SNASYS_LoadDataFromMemory(pack, 0, static_cast<int32_t>(id), &entry, &length, &copied, size);
        if (ok) ok = SPR_Create(&list[i], entry, length) != 0;
        // A decoded copy is freed right after SPR_Create, so the sprite must keep no pointer into
        // entry.
        if (copied) MEM_Free(const_cast<uint8_t*>(entry));
        if (!ok) {
            // On failure the partial list is destroyed and freed, and out is left untouched.
            SNASYS_UnloadSpriteList(&list, count);
            return 0;
        }
    }
    *out = list;
    return 1;
}

void SNASYS_UnloadSpriteList(SPRITE** list, int32_t count) {
    if (list == nullptr || *list == nullptr) return;
    // count must match the count given at load. The pointer is nulled afterwards, so a second call
    // does nothing.
    for (int32_t i = 0; i < count; ++i) SPR_Destroy(&(*list)[i]);
    MEM_Free(*list);
    *list = nullptr;
}

// --- unloading ---------------------------------------------------------------------------------

void SNASYS_UnloadAllSprite() { unload_kind(kSprite); }
void SNASYS_UnloadAllFrame() { unload_kind(kFrame); }
void SNASYS_UnloadAllAnimation() { unload_kind(kAnimation); }
void SNASYS_UnloadAllCostume() { unload_kind(kCostume); }
void SNASYS_UnloadAllPalette() { unload_kind(kPalette); }

void SNASYS_UnloadAll() {
    SNASYS_UnloadAllSprite();
    SNASYS_UnloadAllFrame();
    SNASYS_UnloadAllAnimation();
    SNASYS_UnloadAllCostume();
    SNASYS_UnloadAllPalette();
}

// --- frames and animations ---------------------------------------------------------------------

void SNASYS_DrawFrame(int32_t pack, int32_t id, int32_t x, int32_t y, int32_t mirror) {
    SNAFRAME* frame = SNASYS_GetFrame(pack, id);
    if (frame == nullptr) return;
    for (int32_t i = 0; i < frame->nCount; ++i) {
        const FRAMELAYER* layer = SNAFRAME_GetLayer(frame, i);
        // The index never goes past nCount, so this only guards a frame without a layer array.
        if (layer == nullptr) break;
        const int32_t pushed = push_layer_filters(layer);
        // A costume layer gets a null sprite, and FRAMELAYER_DrawEx returns at once for null. Such
        // layers therefore draw nothing here, though their filters are still pushed and popped.
        const SPRITE* sprite =
            (layer->nFlag & FRAMELAYER_FLAG_COSTUME) ? nullptr : SNASYS_GetSprite(pack, layer->nSpriteID);
        FRAMELAYER_DrawEx(layer, sprite, x, y, mirror);
        GRP_RemoveFilterEx(pushed);
    }
}

void SNASYS_DrawFrameAsPalette(int32_t pack, int32_t id, int32_t x, int32_t y, int32_t mirror, const SNAPAL* palette) {
    SNAFRAME* frame = SNASYS_GetFrame(pack, id);
    if (frame == nullptr) return;
    for (int32_t i = 0; i < frame->nCount; ++i) {
        const FRAMELAYER* layer = SNAFRAME_GetLayer(frame, i);
        if (layer == nullptr) break;
        // Unlike SNASYS_DrawFrame, costume layers and sprites that fail to load are skipped before
        // any filter is pushed.
        if (layer->nFlag & FRAMELAYER_FLAG_COSTUME) continue;
        SPRITE* sprite = SNASYS_GetSprite(pack, layer->nSpriteID);
        if (sprite == nullptr) continue;
        const int32_t pushed = push_layer_filters(layer);
        if (palette != nullptr) {
            // The sprite is the shared pooled one, so its palette is swapped only for this draw
            // and reset right after it.
            SPR_SetPalette(sprite, palette->pColor);
            // The blit reads no more colours than the given palette holds.
            sprite->nColorCount = palette->pColor != nullptr ? palette->nCount : 0;
        }
        FRAMELAYER_DrawEx(layer, sprite, x, y, mirror);
        if (palette != nullptr) SPR_ResetPalette(sprite);
        GRP_RemoveFilterEx(pushed);
    }
}

void SNASYS_DrawAnimationEx(int32_t pack, int32_t id, int32_t step, int32_t x, int32_t y, int32_t mirror) {
    // A missing animation, or a step outside its steps, draws nothing.
    const SNAANIFRAME* s = SNAANI_GetAniFrame(SNASYS_GetAnimation(pack, id), step);
    if (s == nullptr) return;
    const int32_t frame = s->nFrameID, dx = s->nX, dy = s->nY;
    // Only x is mirrored here. The frame also receives mirror, so its layers mirror about the new
    // x. Example: x 100, step dx 20 and mirror set draw the frame at 80.
    SNASYS_DrawFrame(pack, frame, step_x(x, dx, mirror), step_x(y, dy, 0), mirror);
}

void SNASYS_DrawAnimationAsPalette(int32_t pack, int32_t id, int32_t step, int32_t x, int32_t y, int32_t mirror,
                                   const SNAPAL* palette) {
    const SNAANIFRAME* s = SNAANI_GetAniFrame(SNASYS_GetAnimation(pack, id), step);
    if (s == nullptr) return;
    const int32_t frame = s->nFrameID, dx = s->nX, dy = s->nY;
    SNASYS_DrawFrameAsPalette(pack, frame, step_x(x, dx, mirror), step_x(y, dy, 0), mirror, palette);
}

int32_t SNASYS_GetFrameSize(int32_t pack, int32_t id) {
    // Returns the step count of animation id, loading the animation if needed; a negative id or a
    // failed load gives 0.
    if (id < 0) return 0;
    const SNAANI* animation = SNASYS_GetAnimation(pack, id);
    return animation != nullptr ? animation->nCount : 0;
}

int32_t SNASYS_GetSpriteIDFromCostume(int32_t pack, int32_t costume, int32_t part, int32_t index) {
    // The costume is fetched through the pool, which loads it on demand.
    return COSTUMEPARTS_GetSpriteID(COSTUME_GetParts(SNASYS_GetCostume(pack, costume), part), index);
}

void SNASYS_Reset() {
    // Sets every pool and table to its empty value. The tables then have null slots, so
    // SNASYS_CreateGroupEx2 accepts them again.
    SNASYS_poolSprite = SPOOL{};
    SNASYS_poolFrame = SPOOL{};
    SNASYS_poolAnimation = SPOOL{};
    SNASYS_poolCostume = SPOOL{};
    SNASYS_poolPalette = SPOOL{};
    for (int32_t p = 0; p < SNASYS_PACK_COUNT; ++p) {
        SNASYS_groupSprite[p] = SGRP{};
        SNASYS_groupCostume[p] = SGRP{};
        SNASYS_groupFrame[p] = SGRP{};
        SNASYS_groupAnimation[p] = SGRP{};
        SNASYS_groupPalette[p] = SGRP{};
    }
}
