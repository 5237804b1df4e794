/*
 * Drives three kinds of short-lived visuals. Map animations are nodes from a pool of 200 kept on a
 * ground list and a top list, each advanced one frame per process call and freed when its frame
 * count is reached. Floating numbers use a fixed array of 16 entries that rise, fade and clear
 * themselves; a flag spares the loop while none is shown. Callback effects live in an array that
 * grows by 16, filled by round-robin slot search, and run only after INSTANTEFFECT_AddTail clears
 * their pending mark. Create, then initialize for each game, then process before draw each frame.
 */
#include "character/s_effect.h"

#include <cstring>

#include "character/s_nodelist.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui.h"
#include "ui/s_ui_imgfont.h"
#include "world/s_mapview.h"

// The node block and its free list, the two display lists and the damage array with its shown
// flag.
EFFECT* EFFECTPOOL_pPool;
EFFECT* EFFECTPOOL_pListPool;
EFFECT* EFFECTSYSTEM_pGroundList;
EFFECT* EFFECTSYSTEM_pTopList;
EFFECTDAMAGE* EFFECTSYSTEM_pDamage;
uint8_t EFFECTSYSTEM_bDamageOn;
// The callback array with its capacity, the count of entries in use (pending included) and the
// slot where the next search starts.
INSTANTEFFECT* g_pInstantEffectPool;
int32_t g_nInstantEffectPoolMaxSize;
int32_t g_nInstantEffectPoolSize;
int32_t g_nInstantEffectPoolIndex;

namespace {

constexpr int32_t kEffectGroup = 1;
// With the 12-frame lifetime a number stands for frames 0 to 3, then rises 3 pixels a frame, and
// fades by 25 per cent over frames 8 to 11.
constexpr int32_t kRiseFrom = 4;       // a number stands still for this many frames
constexpr int32_t kRiseStep = 3;       // pixels a frame
constexpr int32_t kFadeFrames = 4;     // the last frames fade
constexpr int32_t kFadeStep = 25;      // per cent a frame
// Alignment code passed to UI_DrawNumber.
constexpr int32_t kCentred = 2;

// Only kinds 1 to 4 have digits and a lifetime; any other kind is cleared on the next process
// call.
bool ShownKind(int32_t kind) { return kind >= 1 && kind <= 4; }

// Callers pass only entries in use, so the count drops once per entry.
void FreeInstant(INSTANTEFFECT* e) {
    e->nGroup = -1;
    e->bPending = 1;
    --g_nInstantEffectPoolSize;
}

}  // namespace

// ---- The effect pool and lists ----

void EFFECT_Initialize(EFFECT* node) {
    if (node == nullptr) return;
    *node = EFFECT{};
    // Every node from the pool starts with these values, because Allocate and Free both run this.
    node->nGroup = kEffectGroup;
    node->nID = -1;
    node->nAnimation = -1;
}

void EFFECTPOOL_Create() { EFFECTPOOL_pPool = nodelist::Create(EFFECTPOOL_SIZE, &EFFECTPOOL_pListPool, EFFECT_Initialize); }

void EFFECTPOOL_Initialize() { nodelist::Fill(EFFECTPOOL_pPool, EFFECTPOOL_SIZE, &EFFECTPOOL_pListPool, EFFECT_Initialize); }

void EFFECTPOOL_Reset() {
    EFFECTPOOL_pPool = nullptr;
    EFFECTPOOL_pListPool = nullptr;
}

EFFECT* EFFECTPOOL_Allocate() { return nodelist::Allocate(&EFFECTPOOL_pListPool, EFFECT_Initialize); }

EFFECT* EFFECTPOOL_MakeNode(int32_t group, int32_t animation, int32_t x, int32_t y) {
    const int32_t count = SNASYS_GetFrameSize(group, animation);
    // An animation with no frames gives no node; the count is capped at 255 to fit nFrameCount.
    if (count <= 0) return nullptr;
    EFFECT* node = EFFECTPOOL_Allocate();
    if (node == nullptr) return nullptr;
    node->nGroup = static_cast<int8_t>(group);
    node->nAnimation = static_cast<int16_t>(animation);
    node->nFrameCount = static_cast<uint8_t>(count > 255 ? 255 : count);
    node->x = static_cast<int16_t>(x);
    node->y = static_cast<int16_t>(y);
    return node;
}
void EFFECTPOOL_Free(EFFECT* node) { nodelist::Free(&EFFECTPOOL_pListPool, node, EFFECT_Initialize); }
void EFFECTPOOL_FreeList(EFFECT* head) { nodelist::FreeList(head, EFFECTPOOL_Free); }
void EFFECTLIST_AddHead(EFFECT** list, EFFECT* node) { nodelist::AddHead(list, node); }
EFFECT* EFFECTLIST_PopHead(EFFECT** list) { return nodelist::PopHead(list); }

EFFECT* EFFECTLIST_RemoveNode(EFFECT** list, EFFECT* previous, EFFECT* node) {
    return nodelist::RemoveNode(list, previous, node, EFFECTPOOL_Free);
}

// ---- Placed effects ----

void EFFECTSYSTEM_Create() {
    EFFECTPOOL_Create();
    EFFECTSYSTEM_CreateDamage();
    EFFECTSYSTEM_pGroundList = EFFECTSYSTEM_pTopList = nullptr;
}

void EFFECTSYSTEM_initialize() {
    EFFECTSYSTEM_pGroundList = EFFECTSYSTEM_pTopList = nullptr;
    EFFECTPOOL_Initialize();
    EFFECTSYSTEM_InitializeDamage();
}

void EFFECTSYSTEM_RemoveAll() {
    EFFECTPOOL_FreeList(EFFECTSYSTEM_pGroundList);
    EFFECTPOOL_FreeList(EFFECTSYSTEM_pTopList);
    EFFECTSYSTEM_pGroundList = EFFECTSYSTEM_pTopList = nullptr;
}

bool EFFECTSYSTEM_AddEffectWithGroup(int32_t group, int32_t animation, int32_t x, int32_t y, int32_t layer,
                                     bool mirrored) {
    // Layers 0 and 3 are the only ones; 1 and 2 are refused like any other value.
    if (layer != EFFECT_LAYER_TOP && layer != EFFECT_LAYER_GROUND) return false;
    EFFECT* node = EFFECTPOOL_MakeNode(group, animation, x, y);
    if (node == nullptr) return false;
    node->nFlags = mirrored ? 1 : 0;
    EFFECTLIST_AddHead(layer == EFFECT_LAYER_TOP ? &EFFECTSYSTEM_pTopList : &EFFECTSYSTEM_pGroundList, node);
    return true;
}

bool EFFECTSYSTEM_AddEffect(int32_t animation, int32_t x, int32_t y, int32_t layer, bool mirrored) {
    return EFFECTSYSTEM_AddEffectWithGroup(kEffectGroup, animation, x, y, layer, mirrored);
}

bool EFFECTSYSTEM_AddEffectWithEffectID(int32_t id, int32_t x, int32_t y, int32_t layer, bool mirrored) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, id, 5);
    if (row == nullptr) return false;
    // The row holds the animation as int16 at byte 0 and the group as int8 at byte 4.
    if (!EFFECTSYSTEM_AddEffectWithGroup(MEM_ReadInt8(row + 4), MEM_ReadInt16(row), x, y, layer, mirrored)) return false;
    (layer == EFFECT_LAYER_TOP ? EFFECTSYSTEM_pTopList : EFFECTSYSTEM_pGroundList)->nID = static_cast<int16_t>(id);
    return true;
}

void EFFECTSYSTEM_ProcessList(EFFECT** list) {
    EFFECT* previous = nullptr;
    EFFECT* node = *list;
    while (node != nullptr) {
        // The frame moves first, so a node lasts nFrameCount process calls; removal returns the
        // next node and leaves previous in place.
        ++node->nFrame;
        if (node->nFrame >= node->nFrameCount) {
            node = EFFECTLIST_RemoveNode(list, previous, node);
        } else {
            previous = node;
            node = node->pNext;
        }
    }
}

void EFFECTSYSTEM_Process() {
    EFFECTSYSTEM_ProcessList(&EFFECTSYSTEM_pGroundList);
    EFFECTSYSTEM_ProcessList(&EFFECTSYSTEM_pTopList);
    // The damage loop runs only while a number is shown.
    if (EFFECTSYSTEM_bDamageOn) EFFECTSYSTEM_ProcessDamage();
}

void EFFECT_Draw(const EFFECT* effect) {
    if (effect == nullptr || effect->nAnimation < 0) return;
    // Map pixels go to the screen through the map view; bit 0 of the flags mirrors the animation.
    SNASYS_DrawAnimationEx(effect->nGroup, effect->nAnimation, effect->nFrame, MAP_GetScreenX(effect->x),
                           MAP_GetScreenY(effect->y), effect->nFlags & 1);
}

void EFFECTSYSTEM_DrawList(const EFFECT* list) {
    for (const EFFECT* node = list; node != nullptr; node = node->pNext) EFFECT_Draw(node);
}

void EFFECTSYSTEM_DrawGround() { EFFECTSYSTEM_DrawList(EFFECTSYSTEM_pGroundList); }

void EFFECTSYSTEM_DrawTop() {
    EFFECTSYSTEM_DrawList(EFFECTSYSTEM_pTopList);
    // Numbers come after the top list, so they appear over every effect.
    if (EFFECTSYSTEM_bDamageOn) EFFECTSYSTEM_DrawDamage();
}

// ---- Damage numbers ----

void EFFECTDAMAGE_Initialize(EFFECTDAMAGE* entry) {
    // Kind 0 marks the entry free; alpha 100 is fully opaque.
    if (entry != nullptr) *entry = EFFECTDAMAGE{0, 0, 0, 0, 0, 0, 100};
}

void EFFECTSYSTEM_CreateDamage() {
    EFFECTSYSTEM_pDamage =
        static_cast<EFFECTDAMAGE*>(MEM_Malloc(sizeof(EFFECTDAMAGE) * EFFECTSYSTEM_DAMAGE_COUNT));
    // The array comes from MEM_Malloc; InitializeDamage returns early when it is null.
    EFFECTSYSTEM_InitializeDamage();
}

void EFFECTSYSTEM_InitializeDamage() {
    EFFECTSYSTEM_bDamageOn = 0;
    if (EFFECTSYSTEM_pDamage == nullptr) return;
    for (int32_t i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) EFFECTDAMAGE_Initialize(&EFFECTSYSTEM_pDamage[i]);
}

EFFECTDAMAGE* EFFECTSYSTEM_AllocateDamage() {
    if (EFFECTSYSTEM_pDamage == nullptr) return nullptr;
    EFFECTDAMAGE* oldest = nullptr;
    for (int32_t i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) {
        EFFECTDAMAGE* e = &EFFECTSYSTEM_pDamage[i];
        // The first free entry wins; otherwise the entry with the highest frame is reused, and
        // entries still at frame 0 are passed over, so null comes back only when all 16 are at
        // frame 0.
        if (e->nKind == 0) return e;
        if (e->nFrame > 0 && (oldest == nullptr || e->nFrame > oldest->nFrame)) oldest = e;
    }
    EFFECTDAMAGE_Initialize(oldest);
    return oldest;
}

bool EFFECTSYSTEM_AddDamage(int32_t kind, int32_t value, int32_t x, int32_t y) {
    EFFECTDAMAGE* e = EFFECTSYSTEM_AllocateDamage();
    if (e == nullptr) return false;
    // Clears the entry again, because a free slot returned by AllocateDamage may still hold an old
    // value.
    EFFECTDAMAGE_Initialize(e);
    e->nKind = static_cast<int8_t>(kind);
    e->nValue = value;
    e->x = static_cast<int16_t>(x);
    e->y = static_cast<int16_t>(y);
    // A kind outside 1 to 4 gets lifetime 0 and is cleared on the next process call without being
    // drawn.
    e->nLifetime = ShownKind(kind) ? EFFECTDAMAGE_LIFETIME : 0;
    EFFECTSYSTEM_bDamageOn = 1;
    return true;
}

void EFFECTDAMAGE_Process(EFFECTDAMAGE* entry) {
    if (ShownKind(entry->nKind)) {
        if (entry->nFrame >= kRiseFrom) entry->y = static_cast<int16_t>(entry->y - kRiseStep);
        // With lifetime 12 this runs for frames 8 to 11: alpha goes 75, 50, 25, 0, and the frame
        // then reaches 12 so the entry is cleared.
        if (entry->nFrame >= entry->nLifetime - kFadeFrames)
            entry->nAlpha = static_cast<uint8_t>(entry->nAlpha > kFadeStep ? entry->nAlpha - kFadeStep : 0);
    }
    ++entry->nFrame;
}

void EFFECTSYSTEM_ProcessDamage() {
    if (EFFECTSYSTEM_pDamage == nullptr) return;
    bool any = false;
    for (int32_t i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) {
        EFFECTDAMAGE* e = &EFFECTSYSTEM_pDamage[i];
        if (e->nKind == 0) continue;
        EFFECTDAMAGE_Process(e);
        // The frame was already advanced, so an entry at its lifetime is freed here; when none
        // remains the flag goes off and the loop stops running.
        if (e->nFrame >= e->nLifetime) {
            EFFECTDAMAGE_Initialize(e);
        } else {
            any = true;
        }
    }
    if (!any) EFFECTSYSTEM_bDamageOn = 0;
}

void EFFECTDAMAGE_Draw(const EFFECTDAMAGE* entry) {
    SPRITE* digits = nullptr;
    // Kinds 1 and 2 and kinds 3 and 4 use different digit sprites; a free entry or any other kind
    // draws nothing.
    switch (entry->nKind) {
    case 1: digits = IMGFONT_GetCombatNumberSY(); break;
    case 2: digits = IMGFONT_GetCombatNumberBY(); break;
    case 3:
    case 4: digits = IMGFONT_GetCombatNumberSR(); break;
    default: return;
    }
    if (entry->nAlpha == 0) return;
    // The alpha filter is pushed only while fading and removed right after the number.
    const bool faded = entry->nAlpha < 100;
    if (faded) GRP_AddAlpha(entry->nAlpha);
    UI_DrawNumber(static_cast<uint32_t>(entry->nValue), MAP_GetScreenX(entry->x),
                  MAP_GetScreenY(entry->y), kCentred, digits);
    if (faded) GRP_RemoveFilter();
}

void EFFECTSYSTEM_DrawDamage() {
    if (EFFECTSYSTEM_pDamage == nullptr) return;
    for (int32_t i = 0; i < EFFECTSYSTEM_DAMAGE_COUNT; ++i) EFFECTDAMAGE_Draw(&EFFECTSYSTEM_pDamage[i]);
}

// ---- Sun ray ----

void EFFECTSYSTEM_DrawSunRay(int32_t frame) {
    uint32_t alpha = 0;
    // Only frames 8 to 12 draw, at 25, 25, 50, 75 and 50 per cent over the full display in
    // COLOR_nValue[0].
    switch (frame) {
    case 8:
    case 9: alpha = 25; break;
    case 10:
    case 12: alpha = 50; break;
    case 11: alpha = 75; break;
    default: return;
    }
    GRP_nColor = COLOR_nValue[0];
    GRP_AddAlpha(alpha);
    GRP_FillRect(0, 0, GRP_nDisplayW, GRP_nDisplayH);
    GRP_RemoveFilter();
}

// ---- Instant effects ----

bool INSTANTEFFECT_CheckCapacity(int32_t n) {
    // Grows 16 entries at a time until n more fit: capacity 16 with 16 in use and n = 1 becomes
    // 32; if MEM_Malloc fails the old array stays in place.
    while (g_nInstantEffectPoolSize + n > g_nInstantEffectPoolMaxSize) {
        const int32_t capacity = g_nInstantEffectPoolMaxSize + INSTANTEFFECT_GROWTH;
        auto* grown = static_cast<INSTANTEFFECT*>(MEM_Malloc(sizeof(INSTANTEFFECT) * static_cast<uint32_t>(capacity)));
        if (grown == nullptr) return false;
        if (g_pInstantEffectPool != nullptr) {
            std::memcpy(static_cast<void*>(grown), g_pInstantEffectPool,
                        sizeof(INSTANTEFFECT) * static_cast<size_t>(g_nInstantEffectPoolMaxSize));
            MEM_Free(g_pInstantEffectPool);
        }
        // New entries start free and pending, as FreeInstant leaves them.
        for (int32_t i = g_nInstantEffectPoolMaxSize; i < capacity; ++i) {
            grown[i] = INSTANTEFFECT{};
            grown[i].nGroup = -1;
            grown[i].bPending = 1;
        }
        g_pInstantEffectPool = grown;
        g_nInstantEffectPoolMaxSize = capacity;
    }
    return true;
}

INSTANTEFFECT* INSTANTEFFECT_GetNewSlot() {
    const int32_t capacity = g_nInstantEffectPoolMaxSize;
    if (capacity <= 0) return nullptr;
    // Searches from where the last search stopped, wrapping round once; null when capacity is 0 or
    // every slot has a group of 0 or more.
    int32_t index = g_nInstantEffectPoolIndex % capacity;
    for (int32_t probe = 0; probe < capacity; ++probe, index = (index + 1) % capacity) {
        INSTANTEFFECT* e = &g_pInstantEffectPool[index];
        if (e->nGroup >= 0) continue;
        g_nInstantEffectPoolIndex = (index + 1) % capacity;
        ++g_nInstantEffectPoolSize;
        return e;
    }
    return nullptr;
}

INSTANTEFFECT* INSTANTEFFECT_Create(int32_t group, uint32_t sprite, int32_t size, int32_t angle, int32_t mirrorX,
                                    int32_t mirrorY, int32_t duration, int32_t x, int32_t y) {
    if (!INSTANTEFFECT_CheckCapacity(1)) return nullptr;
    INSTANTEFFECT* e = INSTANTEFFECT_GetNewSlot();
    if (e == nullptr) return nullptr;
    // Slots from GetNewSlot are free, and free slots are always pending, so the fields are set
    // here and the callback cleared.
    if (e->bPending == 1) {
        e->nGroup = static_cast<int16_t>(group);
        e->nSize = static_cast<uint16_t>(size);
        e->nSprite = sprite;
        e->nAngle = static_cast<uint16_t>(angle);
        e->nDuration = static_cast<uint16_t>(duration);
        e->x = static_cast<uint32_t>(x);
        e->y = static_cast<uint32_t>(y);
        e->nMirrorX = static_cast<uint8_t>(mirrorX);
        e->nMirrorY = static_cast<uint8_t>(mirrorY);
        e->nFrame = 0;
        e->fpFunc = nullptr;
    }
    return e;
}

void INSTANTEFFECT_SetFunc(INSTANTEFFECT* entry, INSTANTEFFECT_FUNC func) {
    if (entry != nullptr) entry->fpFunc = func;
}

bool INSTANTEFFECT_AddTail(INSTANTEFFECT* entry) {
    if (entry == nullptr) return false;
    // Clearing pending is what lets INSTANTEFFECT_ProcessAndDraw run the entry.
    entry->bPending = 0;
    return true;
}

void INSTANTEFFECT_Remove(INSTANTEFFECT* entry) {
    // A free entry is ignored so the in-use count is not lowered twice.
    if (entry == nullptr || entry->nGroup < 0) return;
    FreeInstant(entry);
}

void INSTANTEFFECT_RemoveAll() {
    for (int32_t i = 0; i < g_nInstantEffectPoolMaxSize; ++i) {
        INSTANTEFFECT* e = &g_pInstantEffectPool[i];
        e->nGroup = -1;
        e->bPending = 1;
    }
    // Resets every slot as free and pending and the count to zero, whatever was running.
    g_nInstantEffectPoolSize = 0;
}

bool INSTANTEFFECT_IsEmpty() { return g_nInstantEffectPoolSize <= 0; }

int32_t INSTANTEFFECT_ProcessAndDraw() {
    int32_t visited = 0;
    for (int32_t i = 0; i < g_nInstantEffectPoolMaxSize; ++i) {
        INSTANTEFFECT* e = &g_pInstantEffectPool[i];
        // Pending entries are counted in use but skipped here until INSTANTEFFECT_AddTail.
        if (e->bPending != 0 || e->nGroup < 0) continue;
        ++visited;
        // The callback runs nDuration times; duration 3 runs it on frames 0, 1 and 2, and the
        // fourth call frees the entry, which still counts as visited.
        if (e->nFrame < e->nDuration) {
            if (e->fpFunc != nullptr) e->fpFunc(e);
            ++e->nFrame;
        } else {
            FreeInstant(e);
        }
    }
    return visited;
}

// Clears the pointers and counts only; no memory is handed back.
void EFFECTSYSTEM_Reset() {
    EFFECTPOOL_Reset();
    EFFECTSYSTEM_pGroundList = EFFECTSYSTEM_pTopList = nullptr;
    EFFECTSYSTEM_pDamage = nullptr;
    EFFECTSYSTEM_bDamageOn = 0;
    g_pInstantEffectPool = nullptr;
    g_nInstantEffectPoolMaxSize = g_nInstantEffectPoolSize = g_nInstantEffectPoolIndex = 0;
}
