// Least forms until this module lands.
#include "world/s_gen.h"

#include "character/s_character_system.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "host/host_trace.h"

GEN GENSYSTEM_pData[GENSYSTEM_SIZE];
int32_t GENSYSTEM_nCount;
uint32_t GENSYSTEM_nCheckTime;

void GENSYSTEM_Create() { GENSYSTEM_Initialize(); }

void GENSYSTEM_Initialize() {
    for (GEN& g : GENSYSTEM_pData) g = GEN{};
    GENSYSTEM_nCount = 0;
}

// Least form until spawn points land: a monster point produces its monster once, at the tile
// centre, as it is added; nothing respawns.
int32_t GENSYSTEM_Add(int32_t kind, int32_t id, int32_t tx, int32_t ty, int32_t delay) {
    host::trace("GENSYSTEM_Add", kind, id, tx, ty, delay);
    for (GEN& g : GENSYSTEM_pData) {
        if (g.nFlags & 0x80) continue;
        g = GEN{static_cast<uint8_t>(0x80 | (kind & 0x0F)), static_cast<uint16_t>(id), static_cast<uint8_t>(tx),
                static_cast<uint8_t>(ty), static_cast<uint8_t>(delay), 0, nullptr};
        ++GENSYSTEM_nCount;
        if (kind == 1) {
            CHARACTER* ch = CHARSYSTEM_Produce(1, id);
            if (ch != nullptr) {
                ch->x = static_cast<int16_t>(tx * 16 + 8);
                ch->y = static_cast<int16_t>(ty * 16 + 8);
                ch->nOrigin = 1;
                ch->nGenIndex = static_cast<uint16_t>(&g - GENSYSTEM_pData);
                g.pProduct = ch;
                g.nFlags |= 0x40;
            }
        }
        return 1;
    }
    return 0;
}

// Least form until spawn points land: recorded; the point forgets its product and arms again, or
// is freed without a delay.
void GENSYSTEM_Reset(int32_t what, void* product) {
    host::trace("GENSYSTEM_Reset", what);
    for (int32_t i = 0; i < GENSYSTEM_nCount && i < GENSYSTEM_SIZE; ++i) {
        GEN& g = GENSYSTEM_pData[i];
        const int32_t kind = g.nFlags & 0x0F;
        if ((g.nFlags & 0xC0) != 0xC0 || g.pProduct != product) continue;
        if (what == 0 ? (kind != 1 && kind != 2) : kind != 3) continue;
        g.pProduct = nullptr;
        if (g.nDelay > 0) {
            g.nFlags = static_cast<uint8_t>(g.nFlags & ~0x40);
            g.nCount = g.nDelay;
        } else {
            g.nFlags = static_cast<uint8_t>(g.nFlags & ~0xC0);
            if (GENSYSTEM_nCount > 0) --GENSYSTEM_nCount;
        }
        return;
    }
}

GEN* GENSYSTEM_GetSlot(int32_t i) { return i >= 0 && i < GENSYSTEM_SIZE ? &GENSYSTEM_pData[i] : nullptr; }

// Least form until the ripples land: the pool and lists, and the drawing of one ripple.
namespace {
GOBJ g_ripples[GOBJPOOL_SIZE];
constexpr int32_t kRipplePack = 9, kFirstRippleSprite = 156;
}  // namespace

GOBJ* GOBJPOOL_pListPool;
GOBJ* GOBJPOOL_pListUsed;

void GOBJSYSTEM_Create() { GOBJPOOL_Initialize(); }

void GOBJPOOL_Initialize() {
    GOBJPOOL_pListPool = GOBJPOOL_pListUsed = nullptr;
    for (int32_t i = GOBJPOOL_SIZE - 1; i >= 0; --i) GOBJLIST_AddHead(&GOBJPOOL_pListPool, &g_ripples[i]);
}

GOBJ* GOBJPOOL_Allocate() {
    GOBJ* ripple = GOBJPOOL_pListPool;
    if (ripple == nullptr) return nullptr;
    GOBJPOOL_pListPool = ripple->pNext;
    *ripple = GOBJ{};
    return ripple;
}

void GOBJLIST_AddHead(GOBJ** list, GOBJ* ripple) {
    if (list == nullptr || ripple == nullptr) return;
    ripple->pNext = *list;
    *list = ripple;
}

void GOBJ_Draw(const GOBJ* ripple, int32_t sx, int32_t sy, int32_t mirrored) {
    if (ripple == nullptr || ripple->nKind != 0 || ripple->nAge >= 12) return;
    const int32_t step = ripple->nAge / 4;  // 0-3, 4-7, 8-11
    const SPRITE* sprite = SNASYS_GetSprite(kRipplePack, kFirstRippleSprite + step);
    if (sprite == nullptr) return;
    GRP_AddAlpha(static_cast<uint32_t>(75 - 25 * step));
    SPR_DrawFlip(sprite, sx, sy, mirrored ? 2 : 0);
    GRP_RemoveFilter();
}
void DROPSYSTEM_Create() {}
// Least form until this module lands.
void GENSYSTEM_Process() { host::trace("GENSYSTEM_Process"); }
// Least form until the ripples land: each ripple ages a play frame and goes at age 13.
void GOBJSYSTEM_Process() {
    host::trace("GOBJSYSTEM_Process");
    for (GOBJ** link = &GOBJPOOL_pListUsed; *link != nullptr;) {
        GOBJ* ripple = *link;
        if (++ripple->nAge < 13) {
            link = &ripple->pNext;
            continue;
        }
        *link = ripple->pNext;
        GOBJLIST_AddHead(&GOBJPOOL_pListPool, ripple);
    }
}
