// Sprite packs and the sprite system: group tables from the kind counts, loading on first use,
// the full-pool and low-memory rules, unloading, compressed entries, the entry readers over the
// installed file pack, open files and memory, sprite lists, and packs that lie about their
// entries.
#include <cstring>
#include <string>
#include <vector>

#include "engine/i_file.h"
#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "host/host_paths.h"
#include "platform/RZ_fs.h"
#include "sprite_fixture.h"

namespace i_snasys_test {

using namespace sprtest;
using grptest::rgb;

namespace {

// A 1 x 1 sprite of one colour.
Entry dot(uint16_t color, bool compressed = false) { return {sprite_own(1, 1, 0, 0, {color}, {0}), compressed}; }

// Entry i is a 1 x 1 sprite of colour i + 1, so the colour a loaded sprite draws tells which entry
// was loaded. Colour 0 stays free for the null case in color_of.
std::vector<Entry> dots(int n) {
    std::vector<Entry> v;
    for (int i = 0; i < n; ++i) v.push_back(dot(static_cast<uint16_t>(i + 1)));
    return v;
}

// The colour a pooled 1 x 1 sprite draws.
uint16_t color_of(const SPRITE* s) { return s != nullptr ? reinterpret_cast<const uint16_t*>(s->pPalette)[0] : 0; }

// This counts the table's slots that hold a pool index, which is the number of the pack's entries
// of that kind currently loaded.
int loaded(const SGRP& g) {
    int n = 0;
    for (int i = 0; i < g.nCount; ++i) n += g.pSlot[i] != SGRP_EMPTY;
    return n;
}

class SpriteSystem : public SpriteScreen {
protected:
    // The stored bytes of pack p inside the loaded file pack.
    uint8_t* pack_bytes(int p) { return FILEPACK_pMem + FILEPACK_pOffset[p]; }
};

TEST_F(SpriteSystem, GroupTablesFollowTheKindCounts) {
    Pack p;
    p.sprites = dots(10);
    p.costumes.assign(2, Entry{costume_entry({{0}})});
    p.frames.assign(30, Entry{frame_entry({Layer{}})});
    p.animations.assign(5, Entry{animation_entry({Step{}})});
    p.palettes.assign(3, Entry{palette_entry({1, 2})});
    Pack no_costumes;
    no_costumes.sprites = dots(2);
    no_costumes.frames.assign(1, Entry{frame_entry({})});
    // Pack 0 has every kind except palette groups; pack 1 has only sprites and one frame.
    install({build_pack(p), build_pack(no_costumes)});

    uint32_t c[6];
    // The fifth count is 0, the one kind pack 0 has none of; the others match the pack in the
    // order sprites, costumes, frames, animations, palettes.
    ASSERT_EQ(SNASYS_ReadObjectCountAll(0, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 1);
    EXPECT_EQ(std::vector<uint32_t>(c, c + 6), (std::vector<uint32_t>{10, 2, 30, 5, 0, 3}));
    EXPECT_EQ(SNASYS_GetOffset(0, SNASYS_KIND_SPRITE), 0);
    // Each kind's base is the sum of the counts before it: costumes start at 10, frames at 10 + 2
    // = 12, animations at 12 + 30 = 42, and palettes at 42 + 5 = 47.
    EXPECT_EQ(SNASYS_GetOffset(0, SNASYS_KIND_COSTUME), 10);
    EXPECT_EQ(SNASYS_GetOffset(0, SNASYS_KIND_FRAME), 12);
    EXPECT_EQ(SNASYS_GetOffset(0, SNASYS_KIND_ANIMATION), 42);
    EXPECT_EQ(SNASYS_GetOffset(0, SNASYS_KIND_PALETTE), 47);
    // The palette-group kind, kind 3, and pack 10, which is not installed, all give 0.
    EXPECT_EQ(SNASYS_GetOffset(0, SNASYS_KIND_PALETTEGROUP), 0);
    EXPECT_EQ(SNASYS_GetOffset(0, 3), 0);
    EXPECT_EQ(SNASYS_GetOffset(10, SNASYS_KIND_FRAME), 0);
    EXPECT_EQ(SNASYS_groupPalette[0].nCount, 3);
    EXPECT_EQ(SNASYS_groupFrame[0].nCount, 30);
    // Building the tables loads nothing, so the frame table reports no pool slot yet.
    EXPECT_EQ(SGRP_GetPoolIndex(&SNASYS_groupFrame[0], 0), -1);
    // Every kind's first and last id resolves; the ids either side of a kind do not.
    EXPECT_NE(SNASYS_GetSprite(0, 9), nullptr);
    EXPECT_NE(SNASYS_GetCostume(0, 10), nullptr);
    EXPECT_NE(SNASYS_GetCostume(0, 11), nullptr);
    EXPECT_NE(SNASYS_GetFrame(0, 12), nullptr);
    EXPECT_NE(SNASYS_GetFrame(0, 41), nullptr);
    EXPECT_NE(SNASYS_GetAnimation(0, 46), nullptr);
    EXPECT_NE(SNASYS_GetPalette(0, 47), nullptr);
    EXPECT_NE(SNASYS_GetPalette(0, 49), nullptr);
    EXPECT_EQ(SNASYS_GetSprite(0, 10), nullptr);
    EXPECT_EQ(SNASYS_GetCostume(0, 9), nullptr);
    EXPECT_EQ(SNASYS_GetFrame(0, 42), nullptr);
    EXPECT_EQ(SNASYS_GetAnimation(0, 41), nullptr);
    EXPECT_EQ(SNASYS_GetPalette(0, 50), nullptr);
    EXPECT_EQ(SNASYS_GetPalette(0, 46), nullptr);

    // A kind without entries has no slots and finds nothing; the table keeps its base.
    EXPECT_EQ(SNASYS_groupCostume[1].nCount, 0);
    EXPECT_EQ(SNASYS_groupCostume[1].pSlot, nullptr);
    // Pack 1 has 2 sprites and no costumes, so the costume base is 2, and id 2 is the frame rather
    // than a costume.
    EXPECT_EQ(SNASYS_GetOffset(1, SNASYS_KIND_COSTUME), 2);
    EXPECT_EQ(SNASYS_GetCostume(1, 2), nullptr);
    EXPECT_EQ(SNASYS_GetPalette(1, 3), nullptr);
    EXPECT_NE(SNASYS_GetFrame(1, 2), nullptr);

    // A table that has slots keeps them.
    uint16_t* slots = SNASYS_groupFrame[0].pSlot;
    // For a table that already has slots, both CreateGroupEx2 and CreateGroup return 0 and leave
    // the slot array and base untouched.
    EXPECT_EQ(SNASYS_CreateGroupEx2(&SNASYS_groupFrame[0], 4, 0), 0);
    EXPECT_EQ(SNASYS_CreateGroup(0), 0);
    EXPECT_EQ(SNASYS_groupFrame[0].pSlot, slots);
    EXPECT_EQ(SNASYS_groupFrame[0].nBase, 12);
    // A null table is refused.
    EXPECT_EQ(SNASYS_CreateGroupEx2(nullptr, 4, 0), 0);
    // Packs that are not there.
    EXPECT_EQ(SNASYS_CreateGroup(2), 0);
    // Pack 2 is past the two installed packs, and -1 is negative.
    EXPECT_EQ(SNASYS_CreateGroup(-1), 0);
    EXPECT_EQ(SNASYS_ReadObjectCountAll(5, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5]), 0);
    // c[2] held 30 before this call, so the failed count read has written 0 into the outputs.
    EXPECT_EQ(c[2], 0u);
}

TEST_F(SpriteSystem, TheFirstRequestLoadsAndTheNextIsOneLookup) {
    Pack p;
    p.sprites = dots(50);
    p.sprites[45] = {sprite_own(2, 1, 0, 0, {rgb(255, 0, 0), rgb(0, 0, 255)}, {0, 1}), false};
    std::vector<Bytes> packs(10);
    packs[9] = build_pack(p);
    // Only pack 9 has bytes; packs 0 to 8 are empty entries of the file pack.
    install(packs);
    const int free_before = SNASYS_poolSprite.nFree;
    SPRITE* s = SNASYS_GetSprite(9, 45);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SNASYS_poolSprite.nFree, free_before - 1);
    // The first load takes pool slot 0, the lowest free slot.
    EXPECT_EQ(SGRP_GetPoolIndex(&SNASYS_groupSprite[9], 45), 0);
    SPR_Draw(s, 3, 3);
    EXPECT_EQ(px(3, 3), rgb(255, 0, 0));
    EXPECT_EQ(px(4, 3), rgb(0, 0, 255));

    // The pack is not read again: spoil its entry and ask once more.
    uint8_t* bytes = pack_bytes(9);
    // The low 23 bits of the table value give the entry's start within the pack.
    const uint32_t start = entry_value(packs[9], 45) & 0x7FFFFF;
    std::memset(bytes + start, 0xFF, 8);
    // The same pointer and the same free count show the table lookup answered without reading the
    // pack.
    EXPECT_EQ(SNASYS_GetSprite(9, 45), s);
    EXPECT_EQ(SNASYS_poolSprite.nFree, free_before - 1);
    // Unloaded, the spoilt entry no longer builds (255 x 255 pixels are not there) and its slot
    // is free again.
    SNASYS_UnloadAllSprite();
    EXPECT_EQ(SNASYS_GetSprite(9, 45), nullptr);
    // UnloadAllSprite frees every sprite slot, and the failed rebuild takes none.
    EXPECT_EQ(SNASYS_poolSprite.nFree, SNASYS_POOL_SPRITE);
}

TEST_F(SpriteSystem, AFullPoolIsEmptiedAndTheRequestTakesSlotZero) {
    Pack p;
    p.sprites = dots(513);
    install({build_pack(p)});
    // Each colour check proves that entry i was the one loaded; the 512 loads fill the pool
    // exactly.
    for (int i = 0; i < 512; ++i) ASSERT_EQ(color_of(SNASYS_GetSprite(0, i)), i + 1) << i;
    EXPECT_EQ(SNASYS_poolSprite.nFree, 0);
    EXPECT_EQ(loaded(SNASYS_groupSprite[0]), 512);
    // With no free slot, the request unloads all 512 sprites and then loads into slot 0, leaving
    // one loaded and 511 free.
    SPRITE* last = SNASYS_GetSprite(0, 512);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(color_of(last), 513);
    EXPECT_EQ(SGRP_GetPoolIndex(&SNASYS_groupSprite[0], 512), 0);
    EXPECT_EQ(loaded(SNASYS_groupSprite[0]), 1);
    EXPECT_EQ(SNASYS_poolSprite.nFree, 511);
    // The others come back on demand, in the lowest free slots.
    EXPECT_EQ(color_of(SNASYS_GetSprite(0, 7)), 8);
    // Sprite 7 gets slot 1, the lowest free slot, not its old slot 7.
    EXPECT_EQ(SGRP_GetPoolIndex(&SNASYS_groupSprite[0], 7), 1);
}

TEST_F(SpriteSystem, LowMemoryDropsLoadedSpritesButKeepsOtherKinds) {
    Pack p;
    p.sprites = dots(3);
    p.frames = {Entry{frame_entry({Layer{}})}, Entry{frame_entry({Layer{}, Layer{}})}};
    p.animations = {Entry{animation_entry({Step{}})}};
    // The ids are sprites 0 to 2, frames 3 and 4, and animation 5.
    install({build_pack(p)});
    ASSERT_NE(SNASYS_GetSprite(0, 0), nullptr);
    ASSERT_NE(SNASYS_GetSprite(0, 1), nullptr);
    SNAFRAME* f = SNASYS_GetFrame(0, 3);
    ASSERT_NE(f, nullptr);

    // Leave fewer than 102,400 free bytes in the pool.
    void* hog = MEM_Malloc(MEM_GetFreeMemory() - 102399);
    ASSERT_NE(hog, nullptr);
    ASSERT_LT(MEM_GetFreeMemory(), 102400u);
    // With the pool below the limit, loading frame 4 first drops every loaded sprite and then
    // builds the frame. Frame 3, already loaded, stays and keeps its pointer.
    SNAFRAME* g = SNASYS_GetFrame(0, 4);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->nCount, 2);
    EXPECT_EQ(loaded(SNASYS_groupSprite[0]), 0);
    EXPECT_EQ(SNASYS_poolSprite.nFree, SNASYS_POOL_SPRITE);
    EXPECT_EQ(SNASYS_GetFrame(0, 3), f);
    EXPECT_EQ(loaded(SNASYS_groupFrame[0]), 2);
    // Every kind's loader applies the rule; a sprite request too drops the sprites first.
    ASSERT_NE(SNASYS_GetSprite(0, 2), nullptr);
    ASSERT_NE(SNASYS_GetAnimation(0, 5), nullptr);
    EXPECT_EQ(loaded(SNASYS_groupSprite[0]), 0);
    // A sprite load drops the others and keeps only itself, so one sprite is loaded afterwards.
    ASSERT_NE(SNASYS_GetSprite(0, 0), nullptr);
    EXPECT_EQ(loaded(SNASYS_groupSprite[0]), 1);
    MEM_Free(hog);
    // With the hog freed the limit no longer applies, and sprite 1 joins sprite 0.
    ASSERT_NE(SNASYS_GetSprite(0, 1), nullptr);
    EXPECT_EQ(loaded(SNASYS_groupSprite[0]), 2);
}

TEST_F(SpriteSystem, UnloadAllEmptiesEveryPoolAndTableAndGivesTheMemoryBack) {
    Pack p;
    p.sprites = dots(4);
    p.costumes = {Entry{costume_entry({{0, 1}, {2}})}};
    p.frames = {Entry{frame_entry({Layer{}})}};
    p.animations = {Entry{animation_entry({Step{0, 5}})}};
    p.palettes = {Entry{palette_entry({1, 2, 3})}};
    // The same pack is installed twice, so both packs have sprites 0 to 3, costume 4, frame 5,
    // animation 6 and palette 7.
    install({build_pack(p), build_pack(p)});
    // Pool use is measured after install and before any load, so all pool and table memory taken
    // from here on must be given back.
    const uint32_t base = MEM_GetUsedPoolSize();
    for (int pack = 0; pack < 2; ++pack) {
        for (int i = 0; i < 4; ++i) ASSERT_NE(SNASYS_GetSprite(pack, i), nullptr);
        ASSERT_NE(SNASYS_GetCostume(pack, 4), nullptr);
        ASSERT_NE(SNASYS_GetFrame(pack, 5), nullptr);
        ASSERT_NE(SNASYS_GetAnimation(pack, 6), nullptr);
        ASSERT_NE(SNASYS_GetPalette(pack, 7), nullptr);
    }
    EXPECT_GT(MEM_GetUsedPoolSize(), base);
    // One call empties all five pools and the tables of both packs.
    SNASYS_UnloadAll();
    EXPECT_EQ(MEM_GetUsedPoolSize(), base);
    EXPECT_EQ(SNASYS_poolSprite.nFree, SNASYS_POOL_SPRITE);
    EXPECT_EQ(SNASYS_poolFrame.nFree, SNASYS_POOL_FRAME);
    EXPECT_EQ(SNASYS_poolAnimation.nFree, SNASYS_POOL_ANIMATION);
    EXPECT_EQ(SNASYS_poolCostume.nFree, SNASYS_POOL_COSTUME);
    EXPECT_EQ(SNASYS_poolPalette.nFree, SNASYS_POOL_PALETTE);
    for (int pack = 0; pack < 2; ++pack) {
        EXPECT_EQ(loaded(SNASYS_groupSprite[pack]), 0);
        EXPECT_EQ(loaded(SNASYS_groupCostume[pack]), 0);
        EXPECT_EQ(loaded(SNASYS_groupFrame[pack]), 0);
        EXPECT_EQ(loaded(SNASYS_groupAnimation[pack]), 0);
        EXPECT_EQ(loaded(SNASYS_groupPalette[pack]), 0);
    }
    // Reloaded on the next request.
    const SNAANI* a = SNASYS_GetAnimation(1, 6);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->pFrame[0].nFrameID, 5);
    EXPECT_EQ(SNASYS_GetPalette(1, 7)->nCount, 3);
}

TEST_F(SpriteSystem, CompressedEntriesDecodeAndABrokenContainerFreesItsSlot) {
    const Bytes big = sprite_own(40, 30, 0, 0, {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255)},
                                 std::vector<uint8_t>(1200, 2));
    Pack p;
    // Every entry is stored compressed: sprites 0 to 2, costume 3, frame 4, animation 5 and
    // palette 6. Entry 1 is then spoilt below.
    p.sprites = {{big, true}, {big, true}, dot(5, true)};
    p.costumes = {{costume_entry({{1, 2}}), true}};
    p.frames = {{frame_entry({Layer{0, 9, 100, 2}}), true}};
    p.animations = {{animation_entry({Step{0, 4, 1, 2}}), true}};
    p.palettes = {{palette_entry({7, 8}), true}};
    Bytes pack = build_pack(p);
    // Entry 1's container promises a megabyte its stream does not hold.
    const uint32_t o = entry_value(pack, 1) & 0x7FFFFF;
    pack[o + 8] = 0x10;
    install({pack});
    const SPRITE* s = SNASYS_GetSprite(0, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nWidth, 40);
    SPR_Draw(s, 0, 0);
    // 1200 indices of 2 fill all 40 x 30 pixels, so the far corner shows the third colour, blue.
    EXPECT_EQ(px(39, 29), rgb(0, 0, 255));
    EXPECT_EQ(color_of(SNASYS_GetSprite(0, 2)), 5);
    EXPECT_EQ(SNASYS_GetSpriteIDFromCostume(0, 3, 0, 1), 2);
    // Layer{0, 9, 100, 2} stores rotation 9, which reads back as the angle 90.
    EXPECT_EQ(SNASYS_GetFrame(0, 4)->pLayer[0].nAngle, 90);
    EXPECT_EQ(SNASYS_GetAnimation(0, 5)->pFrame[0].nX, 1);
    EXPECT_EQ(SNASYS_GetPalette(0, 6)->nCount, 2);

    const int free_before = SNASYS_poolSprite.nFree;
    const uint32_t used = MEM_GetUsedPoolSize();
    // The broken container fails the load: the slot it took is returned, no memory is kept, and
    // the table shows no slot for entry 1.
    EXPECT_EQ(SNASYS_GetSprite(0, 1), nullptr);
    EXPECT_EQ(SNASYS_poolSprite.nFree, free_before);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    EXPECT_EQ(SGRP_GetPoolIndex(&SNASYS_groupSprite[0], 1), -1);
    // The slot left free is the next one handed out.
    EXPECT_EQ(SNASYS_LoadSprite(0, 2), 2);
}

TEST_F(SpriteSystem, LookupsOfIdsAndEntriesOutsideThePackFindNothing) {
    // Pack 0 is sound; the others lie in one way each.
    Pack p;
    p.sprites = dots(3);
    p.frames = {Entry{frame_entry({Layer{}})}};
    // Pack 0 holds sprites 0 to 2 and frame 3, so N is 4 entries.
    const Bytes good = build_pack(p);

    Bytes counts_past_n = good;  // the counts say 6 sprites, N says 4
    counts_past_n[4] = 6;
    Bytes end_past_pack = good;  // entry 1 ends far beyond the pack
    // Table value i is entry i's start, and value i + 1 is also entry i's end, so changing value 2
    // moves where entry 1 ends.
    set_entry_value(end_past_pack, 2, 0x7FFFF0);
    Bytes end_before_start = good;  // entry 1 ends before it starts
    set_entry_value(end_before_start, 2, entry_value(good, 1) - 1);
    Bytes empty_entry = good;  // entry 1 has no bytes
    // Setting entry 1's end equal to its start leaves it 0 bytes long.
    set_entry_value(empty_entry, 2, entry_value(good, 1));
    Bytes table_cut = Bytes(good.begin(), good.begin() + 20);  // the table runs past the pack
    Bytes header_cut = Bytes(good.begin(), good.begin() + 9);   // not even a header

    // Packs are numbered by their place in this list. The empty Bytes makes pack 5 a pack with no
    // data.
    install({good, counts_past_n, end_past_pack, end_before_start, empty_entry, Bytes(), header_cut, table_cut});
    // The file pack ends with the cut table: nothing past its end is read (ASan would say).
    struct Case {
        const char* what;
        int pack, id;
        bool sprite;
    };
    const Case cases[] = {
        {"frame id as sprite", 0, 3, true},
        {"sprite id as frame", 0, 2, false},
        {"negative id", 0, -1, true},
        {"id far past the kind", 0, 70000, true},
        {"pack 10", 10, 0, true},
        {"pack -1", -1, 0, true},
        {"id past N", 1, 4, true},
        {"id past N and the table", 1, 5, true},
        {"end past the pack", 2, 1, true},
        {"end before start", 3, 1, true},
        {"empty entry", 4, 1, true},
        {"pack not installed", 5, 0, true},
        {"header cut", 6, 0, true},
        {"table cut", 7, 0, true},
        {"table cut frame", 7, 3, false},
    };
    // Each lookup must give null without reading past the pack or the file pack.
    for (const Case& c : cases) {
        if (c.sprite) {
            EXPECT_EQ(SNASYS_GetSprite(c.pack, c.id), nullptr) << c.what;
        } else {
            EXPECT_EQ(SNASYS_GetFrame(c.pack, c.id), nullptr) << c.what;
        }
    }
    // The sound entries of the lying packs still load.
    EXPECT_NE(SNASYS_GetSprite(1, 0), nullptr);
    EXPECT_NE(SNASYS_GetSprite(2, 0), nullptr);
    EXPECT_NE(SNASYS_GetSprite(3, 0), nullptr);
    EXPECT_NE(SNASYS_GetSprite(0, 2), nullptr);
    EXPECT_EQ(SNASYS_GetSprite(2, 2), nullptr);  // starts where entry 1 was said to end
    // Loaders called directly refuse ids of another kind too.
    EXPECT_EQ(SNASYS_LoadFrame(0, 0), -1);
    EXPECT_EQ(SNASYS_LoadSprite(0, 3), -1);
    uint8_t* out = nullptr;
    uint32_t size = 0;
    // The last entry runs to the end of the pack, so its size is the pack size minus its start.
    EXPECT_EQ(SNASYS_LoadPackFormMemory(0, 0, 3, &out, &size), 1);
    EXPECT_EQ(size, good.size() - (entry_value(good, 3) & 0x7FFFFF));
    MEM_Free(out);
    // Id 4 equals N, one past the last entry.
    EXPECT_EQ(SNASYS_LoadPackFormMemory(0, 0, 4, &out, &size), 0);
}

TEST_F(SpriteSystem, GettersFindNothingBeforeThePoolsAndTablesExist) {
    EXPECT_EQ(SNASYS_GetSprite(0, 0), nullptr);
    EXPECT_EQ(SNASYS_GetPalette(0, 0), nullptr);
    // With no pools and no tables yet, LoadSprite fails with -1.
    EXPECT_EQ(SNASYS_LoadSprite(0, 0), -1);
    // UnloadAll with nothing created is tolerated.
    SNASYS_UnloadAll();
    Pack p;
    p.sprites = dots(1);
    write_doc("i_pack.dat", build_file_pack({build_pack(p)}));
    // The file pack is in memory now, but a sprite cannot be had without tables and pools.
    ASSERT_TRUE(FILEPACK_LoadMemory());
    EXPECT_EQ(SNASYS_GetSprite(0, 0), nullptr);  // no tables yet
    ASSERT_EQ(SNASYS_CreateGroup(0), 0);         // the palette table: no palettes
    EXPECT_EQ(SNASYS_GetSprite(0, 0), nullptr);  // no pools yet
    // Once SNASYS_Create builds the pools, the same request succeeds.
    ASSERT_EQ(SNASYS_Create(), 1);
    EXPECT_NE(SNASYS_GetSprite(0, 0), nullptr);
}

TEST_F(SpriteSystem, EntriesOfAnOpenPackFile) {
    Pack p;
    p.sprites = {dot(11), dot(12, true)};
    // The ids are sprites 0 and 1, palette group 2, and palette 3, which is stored compressed.
    p.groups = {Entry{palette_group_entry({0, 1})}};
    p.palettes = {Entry{palette_entry({1, 2, 3}), true}};
    const Bytes pack = build_pack(p);
    write_doc("i_tile.dat", pack);
    Bytes lying = pack;
    // Entry 1's start is set to the largest 23-bit value, so entry 0 ends past the file and entry
    // 1 starts past it.
    set_entry_value(lying, 1, 0x7FFFFF);
    write_doc("lying.dat", lying);
    // Only the first 18 bytes of the pack are kept, which is too few to read entry 0.
    Bytes cut(pack.begin(), pack.begin() + 18);
    write_doc("cut.dat", cut);

    const intptr_t f = FILE_Open("i_tile.dat", RZ_FS_READ, 1);
    ASSERT_GT(f, 0);
    uint8_t* out = nullptr;
    uint32_t size = 0;
    for (int id : {0, 1}) {
        // LoadData returns a buffer the caller frees with MEM_Free. The compressed entry 1 comes
        // back decoded, equal to the plain bytes.
        ASSERT_EQ(SNASYS_LoadData(f, 0, id, &out, &size), 1) << id;
        const Bytes want = dot(static_cast<uint16_t>(11 + id)).data;
        EXPECT_EQ(Bytes(out, out + size), want) << id;
        MEM_Free(out);
    }
    // Entry 3, the compressed palette, is read with 16 as the second argument and comes back as
    // the plain palette entry.
    ASSERT_EQ(SNASYS_LoadData(f, 16, 3, &out, &size), 1);
    EXPECT_EQ(Bytes(out, out + size), palette_entry({1, 2, 3}));
    MEM_Free(out);
    const uint32_t used = MEM_GetUsedPoolSize();
    // Id 4 is past the four entries, -1 is negative, and -3 is no open file; none of them
    // allocates anything.
    EXPECT_EQ(SNASYS_LoadData(f, 0, 4, &out, &size), 0);
    EXPECT_EQ(SNASYS_LoadData(f, 0, -1, &out, &size), 0);
    EXPECT_EQ(SNASYS_LoadData(-3, 0, 0, &out, &size), 0);
    FILE_Close(f);
    const intptr_t l = FILE_Open("lying.dat", RZ_FS_READ, 1);
    EXPECT_EQ(SNASYS_LoadData(l, 0, 0, &out, &size), 0);
    EXPECT_EQ(SNASYS_LoadData(l, 0, 1, &out, &size), 0);
    FILE_Close(l);
    const intptr_t c = FILE_Open("cut.dat", RZ_FS_READ, 1);
    EXPECT_EQ(SNASYS_LoadData(c, 0, 0, &out, &size), 0);
    FILE_Close(c);
    // Pool use matches the value before the failures, so each refused read freed what it took.
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
}

TEST_F(SpriteSystem, EntriesOfAPackInMemoryAreUsedInPlaceUnlessCompressed) {
    Pack p;
    p.sprites = {dot(11), dot(12, true)};
    const Bytes pack = build_pack(p);
    const uint8_t* out = nullptr;
    uint32_t size = 0;
    int32_t copied = -1;
    // An uncompressed entry is returned as a pointer into the pack itself, with copied set to 0,
    // and must not be freed; entry 0 is 11 bytes.
    ASSERT_EQ(SNASYS_LoadDataFromMemory(pack.data(), 0, 0, &out, &size, &copied, static_cast<uint32_t>(pack.size())), 1);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(out, pack.data() + (entry_value(pack, 0) & 0x7FFFFF));
    EXPECT_EQ(size, 11u);
    // A compressed entry is decoded into a new buffer, with copied set to 1, and the caller frees
    // it.
    ASSERT_EQ(SNASYS_LoadDataFromMemory(pack.data(), 0, 1, &out, &size, &copied, static_cast<uint32_t>(pack.size())), 1);
    EXPECT_EQ(copied, 1);
    EXPECT_EQ(Bytes(out, out + size), dot(12).data);
    MEM_Free(const_cast<uint8_t*>(out));
    // The size given bounds every read.
    EXPECT_EQ(SNASYS_LoadDataFromMemory(pack.data(), 0, 1, &out, &size, &copied, static_cast<uint32_t>(pack.size() - 1)), 0);
    EXPECT_EQ(SNASYS_LoadDataFromMemory(pack.data(), 0, 0, &out, &size, &copied, 15), 0);
    EXPECT_EQ(SNASYS_LoadDataFromMemory(nullptr, 0, 0, &out, &size, &copied, 100), 0);
}

TEST_F(SpriteSystem, SpriteListsFromMemory) {
    Pack p;
    p.sprites = {dot(1), dot(2, true), {sprite_own(2, 2, 1, 1, {rgb(9, 9, 9), rgb(200, 0, 0)}, {0, 1, 1, 0}), false}, dot(4)};
    Bytes pack = build_pack(p);
    const uint32_t used = MEM_GetUsedPoolSize();
    SPRITE* list = nullptr;
    {
        // The pack bytes may go as soon as the list is built.
        Bytes copy = pack;
        // Entries 1 to 3 are built into an array of three sprites. Overwriting the source right
        // after shows that the sprites do not depend on the pack bytes.
        ASSERT_EQ(SNASYS_LoadSpriteListFromMemory(copy.data(), &list, 1, 3, static_cast<uint32_t>(copy.size())), 1);
        std::fill(copy.begin(), copy.end(), 0xEE);
    }
    ASSERT_NE(list, nullptr);
    // list[0] is entry 1, the compressed dot of colour 2.
    EXPECT_EQ(color_of(&list[0]), 2);
    EXPECT_EQ(list[1].nWidth, 2);
    // The 2 x 2 sprite has origin (1, 1), so when drawn at (10, 10) its pixel (1, 0), index 1,
    // lands at (10, 9).
    SPR_Draw(&list[1], 10, 10);
    EXPECT_EQ(px(10, 9), rgb(200, 0, 0));
    // Unload destroys the sprites, frees the array and nulls the pointer; calling it again with
    // null does nothing.
    SNASYS_UnloadSpriteList(&list, 3);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);
    SNASYS_UnloadSpriteList(&list, 3);

    // Any entry that cannot be built fails the whole list and keeps nothing.
    SPRITE* keep = reinterpret_cast<SPRITE*>(0x1);
    SPRITE* none = keep;
    // Start 2 with count 3 runs past the four entries, and a size one short cuts off the last
    // entry.
    EXPECT_EQ(SNASYS_LoadSpriteListFromMemory(pack.data(), &none, 2, 3, static_cast<uint32_t>(pack.size())), 0);
    EXPECT_EQ(SNASYS_LoadSpriteListFromMemory(pack.data(), &none, 0, 4, static_cast<uint32_t>(pack.size() - 1)), 0);
    Bytes spoilt = pack;
    spoilt[(entry_value(pack, 3) & 0x7FFFFF) + 1] = 9;  // the last sprite claims 9 pixels a row
    EXPECT_EQ(SNASYS_LoadSpriteListFromMemory(spoilt.data(), &none, 0, 4, static_cast<uint32_t>(spoilt.size())), 0);
    // A count of 0 is refused.
    EXPECT_EQ(SNASYS_LoadSpriteListFromMemory(pack.data(), &none, 0, 0, static_cast<uint32_t>(pack.size())), 0);
    EXPECT_EQ(none, keep);
    EXPECT_EQ(MEM_GetUsedPoolSize(), used);

    // Through a bundle resource, as the image font loads.
    const std::string bundle = host::app_paths().bundle;
    tmp.write("bundle/i_imgfont.dat", std::string(pack.begin(), pack.end()));
    // The file written under bundle/ in the temporary directory is found by its name alone.
    ASSERT_EQ(UTIL_LoadSpriteListFromResource("i_imgfont.dat", &list, 0, 4), 1);
    EXPECT_EQ(color_of(&list[3]), 4);
    SNASYS_UnloadSpriteList(&list, 4);
    // Five sprites from a four-entry pack, or a missing file, fail and leave list null.
    EXPECT_EQ(UTIL_LoadSpriteListFromResource("i_imgfont.dat", &list, 0, 5), 0);
    EXPECT_EQ(UTIL_LoadSpriteListFromResource("missing.dat", &list, 0, 1), 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(SpriteSystem, SpriteListsUnloadEverythingWhenMemoryIsLow) {
    Pack p;
    p.sprites = dots(2);
    const Bytes pack = build_pack(p);
    install({pack});
    ASSERT_NE(SNASYS_GetSprite(0, 0), nullptr);
    // This leaves about 100,000 free bytes, below 102,400, so building the list first drops the
    // pooled sprites.
    void* hog = MEM_Malloc(MEM_GetFreeMemory() - 100000);
    ASSERT_NE(hog, nullptr);
    SPRITE* list = nullptr;
    ASSERT_EQ(SNASYS_LoadSpriteListFromMemory(pack.data(), &list, 0, 2, static_cast<uint32_t>(pack.size())), 1);
    EXPECT_EQ(loaded(SNASYS_groupSprite[0]), 0);
    SNASYS_UnloadSpriteList(&list, 2);
    MEM_Free(hog);
}

// --- pools and tables ------------------------------------------------------------------------------
int g_inits = 0, g_destroys = 0;
void count_init(void*) { ++g_inits; }
void count_destroy(void*) { ++g_destroys; }

TEST_F(SpriteSystem, PoolsHandOutTheLowestFreeSlot) {
    SPOOL pool{};
    // A pool needs both a node count and a node size; zero in either refuses it.
    EXPECT_EQ(SPOOL_Create(&pool, 0, 8), 0);
    EXPECT_EQ(SPOOL_Create(&pool, 4, 0), 0);
    // This pool has 20 nodes of 16 bytes, and pUsed is a bitmap with one bit per node, eight to a
    // byte.
    ASSERT_EQ(SPOOL_Create(&pool, 20, 16), 1);
    EXPECT_EQ(pool.nFree, 20);
    pool.fpInitialize = count_init;
    pool.fpDestroy = count_destroy;
    g_inits = g_destroys = 0;
    // Allocation hands out 0 to 19 in order and calls fpInitialize once for each; a 21st request
    // gives -1.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(SPOOL_AllocateIndex(&pool), i);
    EXPECT_EQ(SPOOL_AllocateIndex(&pool), -1);
    EXPECT_EQ(g_inits, 20);
    // Byte 0 holds nodes 0 to 7, all set, and byte 2 holds nodes 16 to 19 in its low four bits,
    // 0x0F.
    EXPECT_EQ(pool.pUsed[0], 255);
    EXPECT_EQ(pool.pUsed[2], 0x0F);
    // Node 17 freed twice is destroyed once and node 9 once. Indices 20 and -1 are outside the
    // pool and ignored, which leaves two destroys and two free nodes.
    SPOOL_FreeIndex(&pool, 17);
    SPOOL_FreeIndex(&pool, 17);
    SPOOL_FreeIndex(&pool, 9);
    SPOOL_FreeIndex(&pool, 20);
    SPOOL_FreeIndex(&pool, -1);
    EXPECT_EQ(g_destroys, 2);
    EXPECT_EQ(pool.nFree, 2);
    EXPECT_EQ(SPOOL_AllocateIndex(&pool), 9);  // byte 0 is full and skipped
    EXPECT_EQ(SPOOL_AllocateIndex(&pool), 17);
    // Turning a node off twice changes the free count once, and so does turning it on twice; 99 is
    // out of range and ignored.
    SPOOL_SetUsedOff(&pool, 3);
    SPOOL_SetUsedOff(&pool, 3);
    EXPECT_EQ(pool.nFree, 1);
    SPOOL_SetUsedOn(&pool, 3);
    SPOOL_SetUsedOn(&pool, 3);
    SPOOL_SetUsedOn(&pool, 99);
    EXPECT_EQ(pool.nFree, 0);
    // AccessNode(2) is 32 bytes past pNode, two 16-byte nodes in; index 20 is past the pool and
    // gives null.
    EXPECT_EQ(SPOOL_AccessNode(&pool, 2), pool.pNode + 32);
    EXPECT_EQ(SPOOL_AccessNode(&pool, 20), nullptr);
    g_destroys = 0;
    // FreeAll destroys every node in use, all 20 here, and leaves every node free.
    SPOOL_FreeAll(&pool);
    EXPECT_EQ(g_destroys, 20);
    EXPECT_EQ(pool.nFree, 20);
    // The test frees the pool's two arrays directly with MEM_Free.
    MEM_Free(pool.pNode);
    MEM_Free(pool.pUsed);

    SGRP g{};
    SGRP_Initialize(&g);
    // A table of zero entries refuses to be created and has no slot to look up.
    EXPECT_EQ(SGRP_Create(&g), 0);
    EXPECT_EQ(SGRP_GetPoolIndex(&g, 0), -1);
    g.nCount = 3;
    // Slots start empty, and a stored pool index is returned as it is. Indices outside 0 to 2 give
    // -1.
    ASSERT_EQ(SGRP_Create(&g), 1);
    g.pSlot[1] = 7;
    EXPECT_EQ(SGRP_GetPoolIndex(&g, 1), 7);
    EXPECT_EQ(SGRP_GetPoolIndex(&g, 0), -1);
    EXPECT_EQ(SGRP_GetPoolIndex(&g, 3), -1);
    EXPECT_EQ(SGRP_GetPoolIndex(&g, -1), -1);
    // SetEmptyAll clears every slot without freeing the array.
    SGRP_SetEmptyAll(&g);
    EXPECT_EQ(SGRP_GetPoolIndex(&g, 1), -1);
    MEM_Free(g.pSlot);
}

}  // namespace

}  // namespace i_snasys_test
