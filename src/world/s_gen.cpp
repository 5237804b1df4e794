// Spawn points and water ripples.
#include "world/s_gen.h"

#include "character/s_character.h"
#include "character/s_character_location.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "world/s_item.h"
#include "world/s_map.h"
#include "world/s_mapitem.h"
#include "world/s_quest.h"

// Fixed table of spawn points. GENSYSTEM_Process and GENSYSTEM_Reset visit only indexes below
// GENSYSTEM_nCount, while GENSYSTEM_Allocate searches all 50 slots.
GEN GENSYSTEM_pData[GENSYSTEM_SIZE];
int32_t GENSYSTEM_nCount;
uint32_t GENSYSTEM_nCheckTime;

namespace {

// GEN_Initialize clears only kUsed and kAlive, so the kind bits outlive a freed point.
// GENSYSTEM_Add overwrites the whole byte.
constexpr uint8_t kUsed = 0x80, kAlive = 0x40, kKindMask = 0x0F;
enum { kKindMonster = 1, kKindQuestMonster = 2, kKindQuestItem = 3 };
// The stored countdown is decremented before it is tested. A stored 60 therefore gives 59 idle
// runs, and the next attempt comes on the 60th.
constexpr uint8_t kRetryRuns = 60;  // a point that could not produce tries again this many runs later

// QUESTGENBASE: +0 quest, +3 monster or item id, +7 tile x, +8 tile y.
constexpr int32_t kQuestGenRow = 9;
// QUESTSYSTEM_pState holds one byte per quest; only this value lets a quest point produce.
constexpr uint8_t kQuestInProgress = 1;

// MONDATABASE: +3 rank (0 ordinary).
constexpr int32_t kMonsterRankRow = 4;
// MAPINFOBASE +2 flags: bit 0 no saving; the special variants by bits 4, 2 and 3.
constexpr int32_t kMapFlagsRow = 3;
// If several bits are set, bit 4 wins over bit 2, which wins over bit 3 (259, then 258, then 257).
constexpr uint8_t kNoSave = 0x01, kVariant258 = 0x04, kVariant257 = 0x08, kVariant259 = 0x10;
// The roll must be strictly below 10, so only results 1 to 9 bring the variant.
constexpr int32_t kVariantOdds = 10;  // a roll of 1-99 below this brings the variant

int32_t Kind(const GEN& g) { return g.nFlags & kKindMask; }
// Tiles are 16 pixels wide, so tile 3 gives pixel 56, its centre. The largest uint8 tile, 255,
// gives 4088, which fits in int16.
int16_t TileCentre(uint32_t tile) { return static_cast<int16_t>(tile * 16 + 8); }

// Returns null when the monster's row lookup fails or CHARSYSTEM_Produce gives nothing. Otherwise
// the character stands at the centre of the tile.
CHARACTER* ProduceAt(int32_t id, uint32_t tx, uint32_t ty) {
    // Data ids come from the map and the quest tables: a monster without its row is not made.
    if (EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, id, kMonsterRankRow) == nullptr) return nullptr;
    CHARACTER* ch = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, id);
    if (ch == nullptr) return nullptr;
    ch->x = TileCentre(tx);
    ch->y = TileCentre(ty);
    ch->nOrigin = 1;
    return ch;
}

// The quest monster or item of a quest point, while its quest is in progress.
void* ProduceForQuest(const GEN& g) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_QUESTGENBASE, g.nID, kQuestGenRow);
    // A point whose id has no QUESTGENBASE row produces nothing and is retried by
    // GENSYSTEM_Process.
    if (row == nullptr) return nullptr;
    const uint32_t quest = MEM_ReadUint16(row);
    // A quest number at or past the record count is refused before it is used to index the state
    // array.
    if (QUESTSYSTEM_pState == nullptr || quest >= QUESTINFOBASE_nRecordCount ||
        QUESTSYSTEM_pState[quest] != kQuestInProgress) {
        return nullptr;
    }
    const int32_t id = static_cast<int32_t>(MEM_ReadUint16(row + 3));
    const uint32_t tx = MEM_ReadUint8(row + 7), ty = MEM_ReadUint8(row + 8);
    // Any kind other than quest monster is treated as a quest item here; GENSYSTEM_Process only
    // calls this for kinds 2 and 3.
    if (Kind(g) == kKindQuestMonster) return ProduceAt(id, tx, ty);
    ITEM* item = ITEMSYSTEM_CreateItem(static_cast<uint32_t>(id));
    if (item == nullptr) return nullptr;
    // The item is placed on the map and its pointer is returned as the product, so a later
    // GENSYSTEM_Reset(1, item) can find this point.
    MAPITEMSYSTEM_Add(item, TileCentre(tx), TileCentre(ty));
    return item;
}

}  // namespace

void GENSYSTEM_Create() { GENSYSTEM_Initialize(); }

// Every one of the 50 slots is cleared, not only those counted as in use.
void GENSYSTEM_Initialize() {
    GENSYSTEM_nCount = 0;
    GENSYSTEM_nCheckTime = 0;
    for (GEN& g : GENSYSTEM_pData) GEN_Initialize(&g);
}

void GEN_Initialize(GEN* point) {
    if (point == nullptr) return;
    point->nFlags = static_cast<uint8_t>(point->nFlags & ~(kUsed | kAlive));
    point->nDelay = 0;
    point->nCount = 0;
    point->pProduct = nullptr;
}

// Takes the lowest slot without kUsed, which may lie below a slot that is still in use.
GEN* GENSYSTEM_Allocate() {
    for (GEN& g : GENSYSTEM_pData) {
        if ((g.nFlags & kUsed) != 0) continue;
        GEN_Initialize(&g);
        g.nFlags |= kUsed;
        ++GENSYSTEM_nCount;
        return &g;
    }
    return nullptr;
}

// The point is not checked for kUsed, so freeing an unused point still lowers the count, though
// never below 0.
void GENSYSTEM_Free(GEN* point) {
    if (point == nullptr) return;
    GEN_Initialize(point);
    if (GENSYSTEM_nCount > 0) --GENSYSTEM_nCount;
}

int32_t GENSYSTEM_Add(int32_t kind, int32_t id, int32_t tx, int32_t ty, int32_t delay) {
    GEN* g = GENSYSTEM_Allocate();
    if (g == nullptr) return 0;
    g->nFlags = static_cast<uint8_t>(kUsed | (kind & kKindMask));
    g->nID = static_cast<uint16_t>(id);
    g->nTileX = static_cast<uint8_t>(tx);
    g->nTileY = static_cast<uint8_t>(ty);
    // A countdown of 0 makes the next GENSYSTEM_Process run try at once, because 0 is not
    // decremented.
    g->nDelay = static_cast<uint8_t>(delay);
    g->nCount = 0;
    return 1;
}

GEN* GENSYSTEM_GetSlot(int32_t i) { return i >= 0 && i < GENSYSTEM_SIZE ? &GENSYSTEM_pData[i] : nullptr; }

CHARACTER* GENSYSTEM_ProduceMonster(GEN* point) {
    if (point == nullptr || Kind(*point) != kKindMonster) return nullptr;
    int32_t id = point->nID;
    const uint8_t* map = EXCELDATA_GetRowSized(EXCELDATA_MAPINFOBASE, MAP_nID, kMapFlagsRow);
    // A map without a MAPINFOBASE row is read as no-save, which rules out the variant.
    const uint8_t flags = map != nullptr ? MEM_ReadUint8(map + 2) : kNoSave;
    const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, id, kMonsterRankRow);
    // A map that names no variant draws no number: the random sequence of its fights stays as it
    // was, and the outcome is the same (no variant).
    const int32_t variant = (flags & kVariant259) != 0 ? 259 : (flags & kVariant258) != 0 ? 258 : (flags & kVariant257) != 0 ? 257 : -1;
    // The conditions are tested left to right, so the random number is drawn only after the save,
    // rank and variant tests pass. The location lookup comes last.
    if ((flags & kNoSave) == 0 && monster != nullptr && MEM_ReadUint8(monster + 3) == 0 && variant >= 0 &&
        MATH_GetRandom(1, 99) < kVariantOdds && CHARLOCSYSTEM_Find(CHAR_KIND_MONSTER, id) < 0) {
        id = variant;
    }
    return ProduceAt(id, point->nTileX, point->nTileY);
}

// A point is skipped while it is unused or its product is alive. For example, a stored count of 3
// becomes 2, then 1, and the third run attempts production.
void GENSYSTEM_Process() {
    for (int32_t i = 0; i < GENSYSTEM_nCount && i < GENSYSTEM_SIZE; ++i) {
        GEN& g = GENSYSTEM_pData[i];
        if ((g.nFlags & kUsed) == 0 || (g.nFlags & kAlive) != 0) continue;
        uint8_t c = g.nCount;
        if (c > 0) --c;
        void* product = nullptr;
        if (c == 0) {
            switch (Kind(g)) {
            case kKindMonster: {
                CHARACTER* ch = GENSYSTEM_ProduceMonster(&g);
                // Only ordinary monster points record their index on the character; quest products
                // do not.
                if (ch != nullptr) ch->nGenIndex = static_cast<uint16_t>(i);
                product = ch;
                break;
            }
            case kKindQuestMonster:
            case kKindQuestItem: product = ProduceForQuest(g); break;
            default: break;
            }
            // This value is written back only on failure. On success nCount keeps its old value,
            // and the kAlive bit stops further runs.
            c = kRetryRuns;
        }
        // Once kAlive is set, the point stays idle until GENSYSTEM_Reset reports its product gone.
        if (product != nullptr) {
            g.nFlags |= kAlive;
            g.pProduct = product;
        } else {
            g.nCount = c;
        }
    }
}

// Only the first point whose product matches the pointer and the kind group is changed. A pointer
// that matches no point, or a null pointer, is ignored.
void GENSYSTEM_Reset(int32_t what, void* product) {
    if (product == nullptr) return;
    for (int32_t i = 0; i < GENSYSTEM_nCount && i < GENSYSTEM_SIZE; ++i) {
        GEN& g = GENSYSTEM_pData[i];
        if ((g.nFlags & (kUsed | kAlive)) != (kUsed | kAlive) || g.pProduct != product) continue;
        const int32_t kind = Kind(g);
        // A what of 0 matches monster and quest-monster points; any other value matches quest-item
        // points only.
        if (what == 0 ? (kind != kKindMonster && kind != kKindQuestMonster) : kind != kKindQuestItem) continue;
        if (g.nDelay > 0) {
            g.nFlags = static_cast<uint8_t>(g.nFlags & ~kAlive);
            g.pProduct = nullptr;
            // The delay is stored as the countdown. Since GENSYSTEM_Process decrements before
            // testing, a delay of 5 produces again on the 5th run.
            g.nCount = g.nDelay;
        } else {
            GENSYSTEM_Free(&g);
        }
        return;
    }
}

namespace {
GOBJ g_ripples[GOBJPOOL_SIZE];
constexpr int32_t kRipplePack = 9, kFirstRippleSprite = 156;
constexpr uint8_t kRippleLife = 13;  // drawn at ages 0 to 12
}  // namespace

GOBJ* GOBJPOOL_pListPool;
GOBJ* GOBJPOOL_pListUsed;

void GOBJSYSTEM_Create() { GOBJPOOL_Initialize(); }

// Records are pushed from last to first, so the free list starts at g_ripples[0] and runs in array
// order.
void GOBJPOOL_Initialize() {
    GOBJPOOL_pListPool = GOBJPOOL_pListUsed = nullptr;
    for (int32_t i = GOBJPOOL_SIZE - 1; i >= 0; --i) {
        GOBJ_Initialize(&g_ripples[i]);
        GOBJLIST_AddHead(&GOBJPOOL_pListPool, &g_ripples[i]);
    }
}

// Returns null once the free list is empty. The ripple is not linked into GOBJPOOL_pListUsed; the
// caller must do that.
GOBJ* GOBJPOOL_Allocate() {
    GOBJ* ripple = GOBJLIST_PopHead(&GOBJPOOL_pListPool);
    GOBJ_Initialize(ripple);
    return ripple;
}

void GOBJPOOL_Free(GOBJ* ripple) {
    if (ripple == nullptr) return;
    GOBJ_Destroy(ripple);
    GOBJLIST_AddHead(&GOBJPOOL_pListPool, ripple);
}

void GOBJ_Initialize(GOBJ* ripple) {
    if (ripple != nullptr) *ripple = GOBJ{};
}

void GOBJ_Destroy(GOBJ*) {}

void GOBJLIST_AddHead(GOBJ** list, GOBJ* ripple) {
    if (list == nullptr || ripple == nullptr) return;
    ripple->pNext = *list;
    *list = ripple;
}

GOBJ* GOBJLIST_PopHead(GOBJ** list) {
    if (list == nullptr || *list == nullptr) return nullptr;
    GOBJ* head = *list;
    *list = head->pNext;
    head->pNext = nullptr;
    return head;
}

// The caller must pass the node that precedes the ripple, or null when the ripple is the head. No
// search is made.
GOBJ* GOBJLIST_RemoveNode(GOBJ** list, GOBJ* previous, GOBJ* ripple) {
    if (list == nullptr || ripple == nullptr) return nullptr;
    GOBJ* next = ripple->pNext;
    if (previous == nullptr) {
        *list = next;
    } else {
        previous->pNext = next;
    }
    GOBJPOOL_Free(ripple);
    return next;
}

// Only kind 0 with an age below 12 is drawn. Ages 0-3, 4-7 and 8-11 use sprites 156, 157 and 158
// with alpha values 75, 50 and 25.
void GOBJ_Draw(const GOBJ* ripple, int32_t sx, int32_t sy, int32_t mirrored) {
    if (ripple == nullptr || ripple->nKind != 0 || ripple->nAge >= 12) return;
    const int32_t step = ripple->nAge / 4;  // 0-3, 4-7, 8-11
    const SPRITE* sprite = SNASYS_GetSprite(kRipplePack, kFirstRippleSprite + step);
    if (sprite == nullptr) return;
    GRP_AddAlpha(static_cast<uint32_t>(75 - 25 * step));
    SPR_DrawFlip(sprite, sx, sy, mirrored ? 2 : 0);
    // The alpha filter is removed after every draw, so it does not carry over to later sprites.
    GRP_RemoveFilter();
}

// Each pass removes the current head, so null is always the right predecessor.
void GOBJSYSTEM_RemoveAll() {
    while (GOBJPOOL_pListUsed != nullptr) GOBJLIST_RemoveNode(&GOBJPOOL_pListUsed, nullptr, GOBJPOOL_pListUsed);
}

void DROPSYSTEM_Create() {}

void GOBJSYSTEM_Process() {
    GOBJ* previous = nullptr;
    for (GOBJ* ripple = GOBJPOOL_pListUsed; ripple != nullptr;) {
        // The age is raised before the test, so a ripple reaching 13 is removed on that run.
        // previous is left unchanged on removal, so the link past the removed node stays correct.
        if (++ripple->nAge < kRippleLife) {
            previous = ripple;
            ripple = ripple->pNext;
        } else {
            ripple = GOBJLIST_RemoveNode(&GOBJPOOL_pListUsed, previous, ripple);
        }
    }
}
