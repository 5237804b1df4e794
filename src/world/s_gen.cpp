// Least forms until this module lands.
#include "world/s_gen.h"

#include "character/s_character_system.h"
#include "host/host_trace.h"

GEN GENSYSTEM_pData[GENSYSTEM_SIZE];
int32_t GENSYSTEM_nCount;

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

GEN* GENSYSTEM_GetSlot(int32_t i) { return i >= 0 && i < GENSYSTEM_SIZE ? &GENSYSTEM_pData[i] : nullptr; }

GOBJ* GOBJPOOL_pListUsed;

namespace {
GOBJ g_ripples[GOBJPOOL_SIZE];
GOBJ* g_freeRipples;
}  // namespace

// Least form until water ripples land: the records and lists, no ageing or drawing.
void GOBJSYSTEM_Create() { GOBJPOOL_Initialize(); }
// Least form until water ripples land.
void GOBJPOOL_Initialize() {
    g_freeRipples = GOBJPOOL_pListUsed = nullptr;
    for (GOBJ& g : g_ripples) {
        g = GOBJ{};
        GOBJLIST_AddHead(&g_freeRipples, &g);
    }
}
// Least form until water ripples land.
GOBJ* GOBJPOOL_Allocate() {
    host::trace("GOBJPOOL_Allocate");
    GOBJ* g = g_freeRipples;
    if (g == nullptr) return nullptr;
    g_freeRipples = g->pNext;
    *g = GOBJ{};
    return g;
}
// Least form until water ripples land.
void GOBJLIST_AddHead(GOBJ** list, GOBJ* record) {
    if (list == nullptr || record == nullptr) return;
    record->pNext = *list;
    *list = record;
}
void DROPSYSTEM_Create() {}
