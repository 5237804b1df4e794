// Sprite packs through the sprite system: the packs installed in the file pack, every kind of
// entry loaded on first use into its pool and drawn (sprites through every blitter, frames with
// their layers, animations step by step, with and without a pack palette), costume lookups,
// sprite lists from memory and from a bundle file, and the entry readers over an open pack file
// (palettes and palette groups of the map).
//
// Input: up to three packs, separated by @part@.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/i_file.h"
#include "engine/i_filepack.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/i_palette.h"
#include "graphics/i_snasys.h"
#include "platform/RZ_fs.h"
#include "support/fuzz_home.h"
#include "support/fuzz_sprites.h"

namespace {

// Caps how many ids of each kind are walked, whatever count the pack claims; the open-file readers
// walk up to twice this.
constexpr int32_t kMaxPerKind = 48;

void DrawSprites(int32_t pack, uint32_t count) {
    const int32_t base = SNASYS_GetOffset(pack, SNASYS_KIND_SPRITE);
    // Runs from one below the first id to one past the last, so both neighbours of the range are
    // asked for too: a count of 3 gives ids base-1 through base+3.
    for (int32_t k = -1; k <= static_cast<int32_t>(std::min<uint32_t>(count, kMaxPerKind)); ++k) {
        SPRITE* s = SNASYS_GetSprite(pack, base + k);
        // An id that gives no sprite is skipped; only loaded sprites reach the blitters.
        if (s == nullptr) continue;
        SPR_Draw(s, 100, 80);
        // k & 3 walks the flip argument through 0 to 3 as k rises.
        SPR_DrawFlip(s, 3, 250, k & 3);
        SPR_DrawRotate(s, 380, 10, 90 * k + 45);
        SPR_DrawEx(s, 200, 120, 1, 30, 250);
        SPR_DrawPattern(s, 10, 10, 40, 30);
    }
}

void Costumes(int32_t pack, uint32_t count) {
    const int32_t base = SNASYS_GetOffset(pack, SNASYS_KIND_COSTUME);
    // Volatile so that the summed lookups count as used and are not dropped.
    volatile int32_t sum = 0;
    for (int32_t k = -1; k <= static_cast<int32_t>(std::min<uint32_t>(count, kMaxPerKind)); ++k)
        for (int32_t part = -1; part < 4; ++part)
            for (int32_t index = -1; index < 4; ++index) sum = sum + SNASYS_GetSpriteIDFromCostume(pack, base + k, part, index);
}

void DrawFramesAndAnimations(int32_t pack, const uint32_t* c) {
    const int32_t frames = SNASYS_GetOffset(pack, SNASYS_KIND_FRAME);
    const int32_t animations = SNASYS_GetOffset(pack, SNASYS_KIND_ANIMATION);
    // The pack's first palette entry, handed as it comes to both palette draws below.
    const SNAPAL* palette = SNASYS_GetPalette(pack, SNASYS_GetOffset(pack, SNASYS_KIND_PALETTE));
    for (int32_t k = -1; k <= static_cast<int32_t>(std::min<uint32_t>(c[2], kMaxPerKind)); ++k) {
        SNASYS_DrawFrame(pack, frames + k, 190, 130, k & 1);
        SNASYS_DrawFrameAsPalette(pack, frames + k, 0, 0, 0, palette);
    }
    for (int32_t k = -1; k <= static_cast<int32_t>(std::min<uint32_t>(c[3], kMaxPerKind)); ++k) {
        // At most 16 steps; step then runs from -1 to one past that, so both ends outside the
        // frame range are drawn too.
        const int32_t steps = std::min(SNASYS_GetFrameSize(pack, animations + k), 16);
        for (int32_t step = -1; step <= steps; ++step) {
            SNASYS_DrawAnimationEx(pack, animations + k, step, 190, 200, step & 1);
            SNASYS_DrawAnimationAsPalette(pack, animations + k, step, 50, 50, 0, palette);
        }
    }
}

void SpriteLists(int32_t pack, uint32_t sprites, std::string_view bytes) {
    // One more than the sprite count, held to at most 17: a count of 0 asks for 1 sprite, a count
    // of 40 asks for 17.
    const int32_t count = static_cast<int32_t>(std::min<uint32_t>(sprites, 16)) + 1;
    SPRITE* list = nullptr;
    // The pack index and its offset are checked before FILEPACK_pMem is offset into.
    if (pack < FILEPACK_nCount && FILEPACK_pOffset[pack] != 0 &&
        SNASYS_LoadSpriteListFromMemory(FILEPACK_pMem + FILEPACK_pOffset[pack], &list, 0, count,
                                        static_cast<uint32_t>(bytes.size())))
        SNASYS_UnloadSpriteList(&list, count);
    // The same pack bytes go through the bundle loader as well.
    fuzzsupport::PutBundle("list.dat", bytes);
    if (UTIL_LoadSpriteListFromResource("list.dat", &list, 0, count)) SNASYS_UnloadSpriteList(&list, count);
}

// The readers over an open pack file: raw entries, map palettes and palette groups.
void OpenFileReaders(std::string_view bytes, uint32_t entries) {
    fuzzsupport::PutDocument("pack.dat", bytes);
    const intptr_t h = FILE_Open("pack.dat", RZ_FS_READ, 1);
    if (FILE_IsError(h)) return;
    volatile int32_t sum = 0;
    for (int32_t id = -1; id <= static_cast<int32_t>(std::min<uint32_t>(entries, 2 * kMaxPerKind)); ++id) {
        uint8_t* out = nullptr;
        uint32_t size = 0;
        // Only a successful load hands back a block, and only then is it freed.
        if (SNASYS_LoadData(h, 0, id, &out, &size)) MEM_Free(out);
        PALETTE palette;
        PALETTE_Initialize(&palette);
        if (PALETTE_Load(&palette, h, id)) PALETTE_Destroy(&palette);
        // Starts empty so that a failed load leaves nothing to free.
        PALETTEGROUP group{0, nullptr};
        if (PALETTEGROUP_Load(&group, h, id)) {
            sum = sum + PALETTEGROUP_IsInclude(&group, id);
            MEM_Free(group.pID);
        }
    }
    FILE_Close(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer opens the screen once per process, not on every input.
    static const bool screen = (fuzzsupport::OpenScreen(), true);
    (void)screen;
    const auto packs = fuzzsupport::SplitParts(data, size, 3);
    fuzzsupport::FreshHome();
    fuzzsupport::FreshPool();
    FILEPACK_Reset();
    SNASYS_Reset();
    // The parts are packed into one file pack and written where FILEPACK_LoadMemory reads it.
    const std::vector<char> file = fuzzsupport::FilePackOf(packs);
    fuzzsupport::PutDocument("i_pack.dat", std::string_view(file.data(), file.size()));
    if (FILEPACK_LoadMemory() && fuzzsupport::CreateSpriteSystem()) {
        for (int32_t p = 0; p < static_cast<int32_t>(packs.size()); ++p) {
            uint32_t c[6];
            // Six counts per pack; c[0] sprites, c[1] costumes, c[2] frames and c[3] animations
            // are used below.
            if (!SNASYS_ReadObjectCountAll(p, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5])) continue;
            DrawSprites(p, c[0]);
            Costumes(p, c[1]);
            DrawFramesAndAnimations(p, c);
            SpriteLists(p, c[0], packs[p]);
        }
    }
    // Torn down whether or not it was created, before the file readers run alone.
    fuzzsupport::DestroySpriteSystem();
    FILEPACK_Destroy();
    FILEPACK_Reset();
    // The first four bytes of pack 0 give how many ids to walk, or 0 when it is shorter.
    if (!packs[0].empty()) OpenFileReaders(packs[0], packs[0].size() >= 4 ? MEM_ReadUint32(packs[0].data()) : 0);
    // Every pool block taken above must be given back by here.
    fuzzsupport::ExpectPoolEmpty("the sprite system");
    return 0;
}
