// Drawing of display-type-5 bosses by family, the boss filter list the casting flashes push and pop,
// the layered act groups of the Dark Devils, and the boss decorations: darkness lines, tails and
// the holy bless sparkles.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "character/s_acttrans.h"
#include "character/s_character.h"
#include "character/s_character_boss.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "world/s_mapview.h"
#include "world/s_simplenotifier.h"

// Draws bosses whose data ids fall in fixed lists, using three global tables: a stack of tone
// filters that notifier callbacks push and pop, a table of layer routines, and per-boss chains of
// layered act groups. CHARBOSS_DrawEx sends the Dark Devils to DrawLayered, which finds the act
// group built from DARKDEVILBASE rows for the animation define and draws each layer under the
// pushed filters. The other listed bosses draw one animation read from their ANIMATIONDEFINEBASE
// row. The filter slots must stay packed from slot 0 upward, because applying them stops at the
// first empty slot. Tails and holy bless sparkles run later, as instant effects and as timed
// notifier callbacks.
CHARBOSSFILTER fpFilterFuncList[CHARBOSS_FILTER_COUNT];
// Routines that a DARKDEVILBASE row picks by index. ACTGROUPSYS_Create and Reset clear them, and a
// layer made while its slot is null keeps a null routine and draws as a plain animation.
ACTGROUPLAYERFUNC fpLayerFuncList[ACTGROUP_LAYERFUNC_COUNT];
// Lookups match entries on nDataID, so characters that share a data id share one entry and its
// group chain. Removal matches the exact character pointer.
CHARACTGROUP g_sCharActGroupList[ACTGROUPSYS_CHAR_COUNT];

namespace {

constexpr int32_t kDefineRow = 8;  // bytes of an ANIMATIONDEFINEBASE row read here (pack +5, animation +6)
constexpr int32_t kEffectRow = 5;  // bytes of an EFFECTINFOBASE row read here (pack +4)

// Boss data ids grouped by drawing family. CHARBOSS_DrawEx checks the Dark Devils first, then
// dragons, filtered bosses, the snake and spirits, in that order.
constexpr int32_t kDragons[] = {186, 296, 424, 443};
constexpr int32_t kFilteredBosses[] = {10,  46,  56,  135, 184, 434, 435, 440,
                                       442, 451, 464, 465, 466, 476, 478, 480};
constexpr int32_t kSnake = 316;
constexpr int32_t kSpirits[] = {314, 317};
constexpr int32_t kDarkDevils[] = {297, 313, 436, 447};

constexpr uint32_t kStatusSpiritHold = 18;  // the spirit holds its hero
constexpr uint32_t kStatusDarkness = 20;    // the shadow clone's link to its hero
// A filter and an alpha are pushed together for a spirit, and the two GRP_RemoveFilter calls after
// its draw undo them.
constexpr uint8_t kSpiritFilter = 12;
constexpr uint32_t kSpiritAlpha = 75;
constexpr int32_t kSpiritLift = 4;
// Gamma applied to each layer whose shade byte is 0. GRP_RemoveColorTone undoes it after that
// layer.
constexpr int32_t kShadeGamma = -50;

// Filter placed around each tail sprite draw.
constexpr uint8_t kTailFilter = 5;
// kTailLife is passed to INSTANTEFFECT_Create. kTailFrames is the frame at which the shrinking
// tail scale reaches 0.
constexpr int32_t kTailLife = 100;
constexpr int32_t kTailFrames = 10;
constexpr int32_t kSmallTailActs[] = {94, 99, 158, 160};
constexpr int32_t kLargeTailActs[] = {128, 129, 130};

// The acts that set off sparkles, the ticks of the sparkle bursts, and the later tick of the
// callback that frees the copy. The end tick comes after every burst tick.
constexpr int32_t kBlessActs[] = {128, 129, 130};
constexpr uint32_t kBlessTicks[] = {1, 2, 4, 5, 7, 8};
constexpr uint32_t kBlessEndTick = 9;
constexpr int32_t kBlessAnimation = 1437;

// Linear search of a fixed id list.
template <size_t N>
bool Listed(const int32_t (&ids)[N], int32_t id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The boss's palette in a pack; null while it has none.
const SNAPAL* BossPalette(const CHARACTER* boss, int32_t pack) {
    const int32_t id = CHAR_GetPaletteID(boss);
    // A negative id gives null, which sends CHARBOSS_DrawAnimationEx down its unpaletted path.
    return id >= 0 ? SNASYS_GetPalette(pack, id) : nullptr;
}

// The hero linked to a status on the character; null when the status is off or holds nobody.
CHARACTER* LinkedHero(const CHARACTER* ch, uint32_t status) {
    if (!CHAR_HasStatus(ch, status)) return nullptr;
    const CHARSTATE* node = CHAR_FindCharState(ch, static_cast<int32_t>(status));
    return node != nullptr ? node->pLinked : nullptr;
}

// Draws a Dark Devil as the layers of the act group whose define matches, in layer order, with the
// boss filters added once around the whole loop. Nothing is drawn if the boss's data id has no
// entry, if the define is negative, or if no group matches.
void DrawLayered(CHARACTER* boss, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame) {
    const CHARACTGROUP* entry = ACTGROUPSYS_FindChar(boss);
    if (entry == nullptr || define < 0) return;
    const ACTGROUP* group = ACTGROUP_Find(entry->pGroupList, static_cast<uint32_t>(define));
    if (group == nullptr) return;
    // Each layer's base animation is offset by the facing frame, as for the single-animation
    // bosses.
    const int32_t facing = UTIL_GetDirectionFrame(direction);
    CHARBOSS_AddFilter();
    for (int32_t i = 0; i < group->nLayerCount; ++i) {
        ACTGROUPLAYER* layer = group->pLayers[i];
        // Darkened only while nothing else tones the boss: a casting flash shows alone.
        const bool shade = layer->nShade == 0 && GRP_nColorToneCount == 0;
        if (shade) GRP_SetGamma(kShadeGamma);
        const int32_t animation = static_cast<int32_t>(layer->nAnimation) + facing;
        const int32_t count = SNASYS_GetFrameSize(layer->nPack, animation);
        // The frame wraps per layer, because layers may differ in length: frame 13 on a 5-frame
        // layer shows frame 3. A count of 0 or less leaves the frame as given.
        const int32_t shown = count > 0 ? frame % count : frame;
        const SNAPAL* palette = BossPalette(boss, layer->nPack);
        // A layer routine receives the unwrapped frame and does its own drawing.
        if (layer->fpFunc != nullptr) {
            layer->fpFunc(boss, layer, direction, frame, x, y, palette);
        } else {
            CHARBOSS_DrawAnimationEx(layer->nPack, animation, shown, x, y, layer->bMirror, palette);
        }
        // Undoes only the tone this layer set, so the pushed boss filters stay in place for the
        // next layer.
        if (shade) GRP_RemoveColorTone();
    }
    CHARBOSS_RemoveFilter();
}

// Frees a layer and gives its action record back.
void ReleaseLayer(ACTGROUPLAYER* layer) {
    if (layer == nullptr) return;
    ACTPOOL_Free(layer->pAct);
    MEM_Free(layer);
}

// The layer of a DARKDEVILBASE row, or null (no memory, a missing animation or an exhausted pool).
ACTGROUPLAYER* MakeLayer(const uint8_t* row, int32_t act, uint32_t define) {
    // Reads a DARKDEVILBASE row: pack at +2, animation at +3, value at +5, mirror at +6, shade at
    // +7 and routine index at +8.
    auto* layer = static_cast<ACTGROUPLAYER*>(MEM_Malloc(sizeof(ACTGROUPLAYER)));
    if (layer == nullptr) return nullptr;
    *layer = ACTGROUPLAYER{};
    layer->nValue = static_cast<uint16_t>(MEM_ReadUint8(row + 5));
    layer->nPack = static_cast<int16_t>(MEM_ReadUint8(row + 2));
    layer->bMirror = MEM_ReadUint8(row + 6) != 0 ? 1 : 0;
    // The shade is widened from a signed byte. DrawLayered darkens the layer only when this value
    // is 0.
    layer->nShade = static_cast<uint32_t>(MEM_ReadInt8(row + 7));
    const int32_t animation = MEM_ReadInt16(row + 3);
    layer->nAnimation = static_cast<uint32_t>(animation);
    // Only the five routines of the table can be chosen; any other index draws as an animation.
    const int32_t func = MEM_ReadInt8(row + 8);
    if (func >= 0 && func < ACTGROUP_LAYERFUNC_COUNT) layer->fpFunc = fpLayerFuncList[func];
    const SNAANI* ani = SNASYS_GetAnimation(layer->nPack, animation);
    // An action record is taken only when the animation exists. Either failure frees the layer and
    // returns null, which makes ACTGROUP_Create stop collecting layers.
    ACT* record = ani != nullptr ? ACTPOOL_Allocate() : nullptr;
    if (record == nullptr) {
        MEM_Free(layer);
        return nullptr;
    }
    record->nID = static_cast<uint16_t>(act);
    record->nLevel = 1;
    record->nAniDefine = static_cast<int16_t>(define);
    // The record's frame count comes from the animation and is narrowed to 8 bits.
    record->nFrameCount = static_cast<int8_t>(ani->nCount);
    layer->pAct = record;
    return layer;
}

// Frees the memory of groups an earlier game left behind. Their action records are not given back:
// the game start has already emptied the action pool.
void ForgetGroups(ACTGROUP* group) {
    while (group != nullptr) {
        ACTGROUP* next = group->pNext;
        for (int32_t i = 0; i < group->nLayerCount; ++i) MEM_Free(group->pLayers[i]);
        MEM_Free(group->pLayers);
        MEM_Free(group);
        group = next;
    }
}

// Creates a tail at a map point, gives it CHARBOSS_AddArrowTailFunc as its draw routine, then adds
// it to the tail list.
INSTANTEFFECT* MakeTail(int32_t pack, uint32_t sprite, int32_t scale, int32_t x, int32_t y) {
    INSTANTEFFECT* tail = INSTANTEFFECT_Create(pack, sprite, scale, 0, 0, 0, kTailLife, x, y);
    INSTANTEFFECT_SetFunc(tail, CHARBOSS_AddArrowTailFunc);
    INSTANTEFFECT_AddTail(tail);
    return tail;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Notifier records

uint32_t CHARBOSS_GetNotifierParam(const NOTIFIER* record) {
    // The parameter is the first four bytes of the record's user data. A null record gives 0.
    return record != nullptr ? MEM_ReadUint32(record->userData) : 0;
}

// Reads the pointer stored bytewise at the start of the user data, where
// CHARBOSS_AddEffectHolyBless writes it. A null record gives null.
void* CHARBOSS_GetNotifierPointer(const NOTIFIER* record) {
    void* p = nullptr;
    if (record != nullptr) std::memcpy(&p, record->userData, sizeof p);
    return p;
}

// ---------------------------------------------------------------------------------------------
// The boss filter list

void CHARBOSS_PushFilter(void (*apply)(uint32_t), uint32_t parameter, void (*remove)()) {
    // A slot without an apply routine counts as free: such a push would only leave a stray remove.
    if (apply == nullptr) return;
    // Fills the lowest free slot. When every slot is taken, the push is dropped silently.
    for (CHARBOSSFILTER& slot : fpFilterFuncList) {
        if (slot.fpApply != nullptr) continue;
        slot.nParam = parameter;
        slot.fpApply = apply;
        slot.fpRemove = remove;
        return;
    }
}

// Clears the highest used slot, so pushes and pops pair like a stack and the used slots stay
// packed from slot 0.
void CHARBOSS_PopFilter() {
    for (int32_t i = CHARBOSS_FILTER_COUNT - 1; i >= 0; --i) {
        CHARBOSSFILTER& slot = fpFilterFuncList[i];
        if (slot.fpApply == nullptr) continue;
        slot.fpApply = nullptr;
        slot.fpRemove = nullptr;
        return;
    }
}

// Applies the pushed filters from slot 0 upward and stops at the first free slot, which is why the
// slots must stay packed.
void CHARBOSS_AddFilter() {
    for (const CHARBOSSFILTER& slot : fpFilterFuncList) {
        if (slot.fpApply == nullptr) break;
        slot.fpApply(slot.nParam);
    }
}

// Runs the remove routines from the last slot down, so tones come off in reverse order of
// application. It does not stop at a free slot, but PopFilter and the resets leave free slots with
// no remove routine.
void CHARBOSS_RemoveFilter() {
    for (int32_t i = CHARBOSS_FILTER_COUNT - 1; i >= 0; --i) {
        if (fpFilterFuncList[i].fpRemove != nullptr) fpFilterFuncList[i].fpRemove();
    }
}

// Turns a percent parameter into a gamma offset: 100 gives 0, 150 gives +50 and 60 gives -40.
void CHARBOSS_SetGamma(uint32_t value) { GRP_SetGamma(static_cast<int32_t>(value) - 100); }

// Pushes a gamma tone built from the record's parameter. CHARBOSS_DeleteGammaFilter pops whichever
// push is most recent, so adds and deletes must be scheduled in pairs.
void CHARBOSS_AddGammaFilter(NOTIFIER* record) {
    if (record == nullptr) return;
    CHARBOSS_PushFilter(CHARBOSS_SetGamma, CHARBOSS_GetNotifierParam(record), GRP_RemoveColorTone);
}

void CHARBOSS_DeleteGammaFilter(NOTIFIER*) { CHARBOSS_PopFilter(); }

// ---------------------------------------------------------------------------------------------
// Drawing

void CHARBOSS_DrawAnimationEx(int32_t pack, int32_t animation, int32_t frame, int32_t x, int32_t y, int32_t mirror,
                              const SNAPAL* palette) {
    // With a palette the animation is drawn recoloured through it; with null it is drawn plain.
    if (palette != nullptr) {
        SNASYS_DrawAnimationAsPalette(pack, animation, frame, x, y, mirror, palette);
    } else {
        SNASYS_DrawAnimationEx(pack, animation, frame, x, y, mirror);
    }
}

// Draws one boss according to its data id family. An id found in no list draws nothing.
void CHARBOSS_DrawEx(CHARACTER* boss, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame) {
    if (boss == nullptr) return;
    const int32_t id = boss->nDataID;
    if (Listed(kDarkDevils, id)) {
        DrawLayered(boss, x, y, direction, define, frame);
        return;
    }
    // The non-layered families read the pack at +5 and the base animation at +6 of the define's
    // row.
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ANIMATIONDEFINEBASE, define, kDefineRow);
    if (row == nullptr) return;
    const int32_t pack = static_cast<int32_t>(MEM_ReadUint8(row + 5));
    const int32_t base = static_cast<int32_t>(MEM_ReadUint16(row + 6));
    const int32_t animation = base + UTIL_GetDirectionFrame(direction);
    // Only a boss facing left is mirrored.
    const int32_t mirror = direction == UTIL_DIR_LEFT ? 1 : 0;
    // Dragons draw the base animation under the boss filters, unmirrored and without any facing
    // offset.
    if (Listed(kDragons, id)) {
        CHARBOSS_AddFilter();
        CHARBOSS_DrawAnimationEx(pack, base, frame, x, y, 0, BossPalette(boss, pack));
        CHARBOSS_RemoveFilter();
    } else if (Listed(kFilteredBosses, id)) {
        CHARBOSS_AddFilter();
        CHARBOSS_DrawAnimationEx(pack, animation, frame, x, y, mirror, BossPalette(boss, pack));
        CHARBOSS_RemoveFilter();
    } else if (id == kSnake) {
        CHARBOSS_DrawAnimationEx(pack, animation, frame, x, y, mirror, BossPalette(boss, pack));
    } else if (Listed(kSpirits, id)) {
        // A spirit that holds a hero is drawn over that hero instead of at its own point, offset
        // by kSpiritLift in map y.
        if (const CHARACTER* hero = LinkedHero(boss, kStatusSpiritHold); hero != nullptr) {
            x = MAP_GetScreenX(hero->x);
            y = MAP_GetScreenY(hero->y + kSpiritLift);
        }
        GRP_AddFilter(kSpiritFilter);
        GRP_AddAlpha(kSpiritAlpha);
        CHARBOSS_DrawAnimationEx(pack, animation, frame, x, y, mirror, BossPalette(boss, pack));
        // Two removals, matching the two additions above.
        GRP_RemoveFilter();
        GRP_RemoveFilter();
    }
}

// Draws three jittered grey lines from a character to the hero linked by its darkness status. Each
// line end moves by -2 to 2 pixels on every call. Nothing is drawn without a linked hero, and the
// line colour stays set in GRP_nColor afterwards.
void CHARBOSS_DrawInternalDarkness(CHARACTER* ch) {
    if (ch == nullptr) return;
    const CHARACTER* hero = LinkedHero(ch, kStatusDarkness);
    if (hero == nullptr) return;
    GRP_nColor = GRP_GetPixelFromRGB(64, 64, 64);
    const int32_t x0 = MAP_GetScreenX(ch->x), y0 = MAP_GetScreenY(ch->y);
    const int32_t x1 = MAP_GetScreenX(hero->x), y1 = MAP_GetScreenY(hero->y);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t ax = x0 + MATH_GetRandom(-2, 2);
        const int32_t ay = y0 + MATH_GetRandom(-2, 2);
        const int32_t bx = x1 + MATH_GetRandom(-2, 2);
        const int32_t by = y1 + MATH_GetRandom(-2, 2);
        GRP_DrawLine(ax, ay, bx, by);
    }
}

// ---------------------------------------------------------------------------------------------
// Layered act groups

int32_t ACTGROUPSYS_Create() {
    for (ACTGROUPLAYERFUNC& f : fpLayerFuncList) f = nullptr;
    for (CHARBOSSFILTER& slot : fpFilterFuncList) slot = CHARBOSSFILTER{};
    for (CHARACTGROUP& entry : g_sCharActGroupList) {
        ForgetGroups(entry.pGroupList);
        entry = CHARACTGROUP{};
    }
    return 1;
}

// Frees every group chain together with its layers and action records, then clears each entry.
void ACTGROUPSYS_Destroy() {
    for (CHARACTGROUP& entry : g_sCharActGroupList) {
        ACTGROUP_Destroy(entry.pGroupList);
        entry = CHARACTGROUP{};
    }
}

// Clears the three tables without freeing anything the entries hold.
void ACTGROUPSYS_Reset() {
    for (ACTGROUPLAYERFUNC& f : fpLayerFuncList) f = nullptr;
    for (CHARBOSSFILTER& slot : fpFilterFuncList) slot = CHARBOSSFILTER{};
    for (CHARACTGROUP& entry : g_sCharActGroupList) entry = CHARACTGROUP{};
}

// Matches on data id rather than pointer, so any character of the same boss kind finds the entry.
CHARACTGROUP* ACTGROUPSYS_FindChar(const CHARACTER* ch) {
    if (ch == nullptr) return nullptr;
    for (CHARACTGROUP& entry : g_sCharActGroupList) {
        if (entry.pChar != nullptr && entry.pChar->nDataID == ch->nDataID) return &entry;
    }
    return nullptr;
}

CHARACTGROUP* ACTGROUPSYS_GetEmptyCharSlot() {
    for (CHARACTGROUP& entry : g_sCharActGroupList) {
        if (entry.pChar == nullptr) return &entry;
    }
    return nullptr;
}

// Matches the exact pointer, unlike FindChar, and frees only the chain of the first matching
// entry.
void ACTGROUPSYS_Remove(const CHARACTER* ch) {
    if (ch == nullptr) return;
    for (CHARACTGROUP& entry : g_sCharActGroupList) {
        if (entry.pChar != ch) continue;
        ACTGROUP_Destroy(entry.pGroupList);
        entry = CHARACTGROUP{};
        return;
    }
}

// Notifier callback whose record's user data holds the character pointer.
void CHARBOSS_RemoveActGroupSys(NOTIFIER* record) {
    ACTGROUPSYS_Remove(static_cast<const CHARACTER*>(CHARBOSS_GetNotifierPointer(record)));
}

// Finds the character's entry by data id, or claims a free one. It then returns an existing group
// with this act id, or creates a new group and appends it. It returns null when the table is full
// or creation fails; a newly claimed entry stays claimed even when creation fails.
ACTGROUP* ACTGROUP_AddGroupbyActID(CHARACTER* ch, int32_t act) {
    if (ch == nullptr) return nullptr;
    CHARACTGROUP* entry = ACTGROUPSYS_FindChar(ch);
    if (entry == nullptr) {
        entry = ACTGROUPSYS_GetEmptyCharSlot();
        if (entry == nullptr) return nullptr;
        entry->pChar = ch;
    }
    if (ACTGROUP* known = ACTGROUP_FindByID(entry->pGroupList, act); known != nullptr) return known;
    // The group is built for the entry's stored character, which may be a different character with
    // the same data id.
    ACTGROUP* group = ACTGROUP_Create(entry->pChar, act);
    if (group == nullptr) return nullptr;
    ACTGROUP_AddTail(&entry->pGroupList, group);
    return group;
}

// Builds a group for an act's animation define from every DARKDEVILBASE row whose first 16-bit
// field equals that define, in row order, up to ACTGROUP_LAYER_MAX layers. The first layer that
// cannot be made ends the scan. It returns null when the act has no define or memory runs out, but
// a group with zero layers is still returned.
ACTGROUP* ACTGROUP_Create(CHARACTER* ch, int32_t act) {
    if (ch == nullptr) return nullptr;
    const int32_t define = CHAR_FindAnimationDefine(ch, act);
    if (define < 0) return nullptr;
    auto* group = static_cast<ACTGROUP*>(MEM_Malloc(sizeof(ACTGROUP)));
    if (group == nullptr) return nullptr;
    *group = ACTGROUP{};
    group->nActID = static_cast<uint16_t>(act);
    group->nAniDefine = static_cast<uint32_t>(define);
    group->pOwner = ch;
    ACTGROUPLAYER* made[ACTGROUP_LAYER_MAX] = {};
    int32_t count = 0;
    for (int32_t r = 0; r < DARKDEVILBASE_nRecordCount && count < ACTGROUP_LAYER_MAX; ++r) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_DARKDEVILBASE, r, DARKDEVILBASE_ROW_SIZE);
        if (row == nullptr) break;
        if (MEM_ReadInt16(row) != define) continue;
        ACTGROUPLAYER* layer = MakeLayer(row, act, group->nAniDefine);
        if (layer == nullptr) break;
        made[count++] = layer;
    }
    if (count > 0) {
        group->pLayers = static_cast<ACTGROUPLAYER**>(MEM_Malloc(sizeof(ACTGROUPLAYER*) * count));
        if (group->pLayers == nullptr) {
            // Without room for the array the layers cannot be kept: the group draws nothing.
            for (int32_t i = 0; i < count; ++i) ReleaseLayer(made[i]);
            count = 0;
        } else {
            // Layers are collected on the stack first, so the array is allocated once at its exact
            // size.
            std::memcpy(group->pLayers, made, sizeof(ACTGROUPLAYER*) * count);
        }
    }
    // Narrowed to 8 bits; ACTGROUP_LAYER_MAX bounds the count.
    group->nLayerCount = static_cast<uint8_t>(count);
    return group;
}

ACTGROUP* ACTGROUP_FindByID(ACTGROUP* list, int32_t act) {
    for (ACTGROUP* g = list; g != nullptr; g = g->pNext) {
        if (g->nActID == act) return g;
    }
    return nullptr;
}

// DrawLayered looks groups up by define, so when two acts share a define, the one appended first
// is found.
ACTGROUP* ACTGROUP_Find(ACTGROUP* list, uint32_t define) {
    for (ACTGROUP* g = list; g != nullptr; g = g->pNext) {
        if (g->nAniDefine == define) return g;
    }
    return nullptr;
}

// Walks to the last link and appends there. The group's own next link is cleared first, so a
// reused group cannot drag a stale chain into the list.
void ACTGROUP_AddTail(ACTGROUP** head, ACTGROUP* group) {
    if (head == nullptr || group == nullptr) return;
    group->pNext = nullptr;
    ACTGROUP** at = head;
    while (*at != nullptr) at = &(*at)->pNext;
    *at = group;
}

// Frees the whole chain from the given group onward, freeing each group's layers before the group
// itself.
void ACTGROUP_Destroy(ACTGROUP* group) {
    while (group != nullptr) {
        ACTGROUP* next = group->pNext;
        for (int32_t i = 0; i < group->nLayerCount; ++i) ReleaseLayer(group->pLayers[i]);
        MEM_Free(group->pLayers);
        MEM_Free(group);
        group = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Tails and the holy bless

void CHARBOSS_AddEffectTail(ACTTRANS* slot, int32_t x, int32_t y) {
    if (slot == nullptr) return;
    // The effect row supplies the tail's pack at +4. Without the row, no tail is made.
    const uint8_t* effect = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, slot->nEffectID, kEffectRow);
    if (effect == nullptr) return;
    uint32_t sprite = 0;
    int32_t scale = 100;
    switch (slot->nEffectID) {
    case 28:
    case 61:
        sprite = 118;
        if (Listed(kSmallTailActs, slot->nActID)) scale = 50;
        if (Listed(kLargeTailActs, slot->nActID)) scale = 200;
        break;
    case 93: sprite = 98; break;
    case 96: sprite = 401; break;
    default: return;
    }
    // The flight hands over its screen point; the tail keeps the map point so it stays put while
    // the view scrolls.
    const int32_t mapX = x - MAP_GetScreenX(0), mapY = y - MAP_GetScreenY(0);
    MakeTail(MEM_ReadInt8(effect + 4), sprite, scale, mapX, mapY);
}

// Draws a tail at its map point each frame, shrinking it linearly. With size 100 the scale is 100
// at frame 0, 70 at frame 3 and 0 at frame 10, where the tail ends itself by setting its frame to
// its duration.
void CHARBOSS_AddArrowTailFunc(INSTANTEFFECT* tail) {
    if (tail == nullptr) return;
    const int32_t scale = (kTailFrames - static_cast<int32_t>(tail->nFrame)) * static_cast<int32_t>(tail->nSize) / 10;
    if (scale < 1) {
        tail->nFrame = tail->nDuration;
        return;
    }
    const SPRITE* sprite = SNASYS_GetSprite(tail->nGroup, static_cast<int32_t>(tail->nSprite));
    if (sprite == nullptr) return;
    GRP_AddFilter(kTailFilter);
    // Mirror flags are packed into bit 0 for x and bit 1 for y.
    SPR_DrawEx(sprite, MAP_GetScreenX(static_cast<int32_t>(tail->x)), MAP_GetScreenY(static_cast<int32_t>(tail->y)),
               (tail->nMirrorX != 0 ? 1 : 0) | (tail->nMirrorY != 0 ? 2 : 0), tail->nAngle, scale);
    GRP_RemoveFilter();
}

// For the listed acts only, copies the act's state, then schedules sparkle bursts at six ticks and
// a final callback that frees the copy. Each notifier carries the copy's pointer in its user data.
void CHARBOSS_AddEffectHolyBless(ACTTRANS* slot) {
    if (slot == nullptr || !Listed(kBlessActs, slot->nActID)) return;
    auto* copy = static_cast<ACTTRANS*>(MEM_Malloc(sizeof(ACTTRANS)));
    if (copy == nullptr) return;
    *copy = *slot;
    uint8_t data[8] = {};
    std::memcpy(data, &copy, sizeof copy);
    // The copy is freed by the last callback: without it scheduled, the sparkles would read a copy
    // nobody frees, so it is scheduled first and nothing is when it cannot be.
    if (SIMPLENOTIFIER_Add(kBlessEndTick, CHARBOSS_DeleteHolyBless, data) == 0) {
        MEM_Free(copy);
        return;
    }
    // The results of these adds are not checked; the free at kBlessEndTick is already scheduled in
    // any case.
    for (uint32_t tick : kBlessTicks) SIMPLENOTIFIER_Add(tick, CHARBOSS_ActiveHolyBless, data);
}

// Adds 1 to 3 sparkles on the top layer, within -60 to 60 in x and -30 to 30 in y of the point the
// copy holds from the moment of the cast.
void CHARBOSS_ActiveHolyBless(NOTIFIER* record) {
    const auto* copy = static_cast<const ACTTRANS*>(CHARBOSS_GetNotifierPointer(record));
    if (copy == nullptr) return;
    const int32_t count = MATH_GetRandom(1, 3);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = copy->x + MATH_GetRandom(-60, 60);
        const int32_t y = copy->y + MATH_GetRandom(-30, 30);
        EFFECTSYSTEM_AddEffect(kBlessAnimation, x, y, EFFECT_LAYER_TOP, false);
    }
}

// The last callback of a bless, which frees the copy the bursts read.
void CHARBOSS_DeleteHolyBless(NOTIFIER* record) {
    void* copy = CHARBOSS_GetNotifierPointer(record);
    if (copy != nullptr) MEM_Free(copy);
}
