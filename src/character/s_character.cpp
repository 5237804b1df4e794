#include "character/s_character.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_attr.h"
#include "character/s_character_ai.h"
#include "character/s_character_boss.h"
#include "character/s_character_combat.h"
#include "character/s_character_move.h"
#include "character/s_character_skill.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "host/host_trace.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "world/s_event.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_mapview.h"
#include "world/s_npc.h"
#include "world/s_party.h"
#include "world/s_player.h"
#include "world/s_quest.h"

namespace {
constexpr int32_t kDeathEffectRow = 84;      // EFFECTINFOBASE row of the ground effect of a death
constexpr int32_t kHeroNameRow = 42;         // TEXTDATABASE row of the hero's default name
constexpr int32_t kHiddenNameRow = 81;       // SYMBOLBASE row shown for a hidden name
constexpr uint32_t kNoSound = 65535;
constexpr int32_t kGroundLayer = 3;

// Row sizes of the tables read here (act rows up to their flags at +10).
constexpr int32_t kMonsterRow = 37, kNPCRow = 9, kTypeRow = 9, kDefineRow = 10, kAreaRow = 8, kCostumeRow = 10,
                  kGroupRow = 5, kMonsterCostumeRow = 3, kEffectRow = 5, kActiveRow = 7, kActRow = 11, kBuffRow = 8,
                  kStateRow = 1, kItemRow = 17;

// Act ids with fixed roles.
constexpr int32_t kActStand = 0, kActWalk = 1, kActMelee = 2, kActBow = 4, kActFlinch = 5, kActDoubleAttack = 11,
                  kActDash = 14, kActMultiShot = 62;

// Attribute of the hits of the multi-hit skills.
constexpr int32_t kAttrHits = 81;

// Sprite groups and ids drawn with characters.
constexpr int32_t kObjectGroup = 7, kEffectGroup = 1, kMarkGroup = 9;
constexpr int32_t kWaterMark = 155, kGaugeFrame = 77, kMainPlayerMark = 76;
constexpr int32_t kReviveAnimation = 1545, kLyingDefine = 117;
// The act id of the lying rows: no act has it, only the fallen are drawn in it.
constexpr int32_t kActLying = 255;

// Status bits read by the drawing.
constexpr uint32_t kStatusAlpha = 6, kStatusSlow = 10, kStatusControlled = 11, kStatusSummoned = 12,
                   kStatusToxic = 14, kStatusBlood = 16, kStatusDestruction = 17, kStatusDarkness = 20;

const uint8_t* Row(int32_t table, int32_t row, int32_t bytes) { return EXCELDATA_GetRowSized(table, row, bytes); }
const uint8_t* MonsterRow(const CHARACTER* ch) { return Row(EXCELDATA_MONDATABASE, ch->nDataID, kMonsterRow); }
const uint8_t* NPCRow(const CHARACTER* ch) { return Row(EXCELDATA_NPCINFOBASE, ch->nDataID, kNPCRow); }
const uint8_t* ActRow(int32_t act) { return Row(EXCELDATA_ACTDATABASE, act, kActRow); }
const uint8_t* DefineRow(int32_t define) { return Row(EXCELDATA_ANIMATIONDEFINEBASE, define, kDefineRow); }

// The learned act of the id, without learning anything.
ACT* KnownAction(const CHARACTER* ch, int32_t id) {
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        if (act->nID == id) return act;
    }
    return nullptr;
}

// Data id of an item record, -1 for none.
int32_t ItemID(const ITEM* item) { return item == nullptr ? -1 : static_cast<int32_t>(ITEM_GetItemData(item)); }
// Costume index (+13) or second costume index (+14) of an item data id; -1 when the row is missing.
int32_t ItemCostume(int32_t id, bool second) {
    const uint8_t* row = Row(EXCELDATA_ITEMDATABASE, id, kItemRow);
    return row == nullptr ? -1 : static_cast<int32_t>(MEM_ReadUint8(row + (second ? 14 : 13)));
}
int32_t ItemHeadCover(const ITEM* item) {
    const uint8_t* row = Row(EXCELDATA_ITEMDATABASE, ItemID(item), kItemRow);
    return row == nullptr ? 0 : MEM_ReadInt8(row + 16);
}

// The text of the u16 text id at the start of a table row; null when the row is missing.
const char* RowText(int32_t table, int32_t row) {
    const uint8_t* r = EXCELDATA_GetRowSized(table, row, 2);
    return r != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(r))) : nullptr;
}
}  // namespace

void CHAR_Initialize(CHARACTER* ch) {
    if (ch == nullptr) return;
    const uint8_t situation = ch->nSituation;
    std::memset(static_cast<void*>(ch), 0, sizeof(CHARACTER));
    ch->nSituation = situation;
    ch->nLevel = 1;
    ch->nControl = CHAR_CONTROL_AI;
    ch->nSide = CHAR_SIDE_NEUTRAL;
    ch->nDisplayType = -2;
    ch->nDisplayInfo = -2;
    ch->nInfoState = 1;
    ch->nMercenarySlot = -1;
    ch->nAreaType = -1;
    ch->nGammaFlash = -1;
    ch->bShowHelmet = 1;
    ch->x = 2048;
    ch->y = 2048;
    ch->nStatStale = (1u << CHAR_STAT_COUNT) - 1;
    ch->nAISetting = 1;  // skill usage 1, auto attack 0
}

void CHAR_Destroy(CHARACTER* ch) {
    if (ch == nullptr) return;
    ACTPOOL_FreeList(ch->pActList);
    ch->pActList = nullptr;
    // The act pointers point into the list just returned.
    ch->pAction = nullptr;
    ch->pNextAction = nullptr;
    ch->pDefaultAttack = nullptr;
    PATHPOOL_FreeList(ch->pPathList);
    ch->pPathList = nullptr;
    BUFFPOOL_FreeList(ch->pBuffList);
    ch->pBuffList = nullptr;
    CHARSTATEPOOL_FreeList(ch->pStateList);
    ch->pStateList = nullptr;
    EFFECTPOOL_FreeList(ch->pEffectList);
    ch->pEffectList = nullptr;
    CHAR_RemoveEquipItemAll(ch);
}

void CHAR_RemoveEquipItemAll(CHARACTER* ch) {
    if (ch == nullptr) return;
    for (ITEM*& item : ch->pEquip) {
        if (item == nullptr) continue;
        ITEMPOOL_Free(item);
        item = nullptr;
    }
}

bool CHAR_IsNormalDying(const CHARACTER* ch) {
    if (ch == nullptr) return true;
    return !(ch->nKind == CHAR_KIND_MONSTER && ch->nDataID >= 257 && ch->nDataID <= 259);
}

void CHAR_SetSituation(CHARACTER* ch, int32_t situation) {
    if (ch == nullptr) return;
    ch->nSituation = static_cast<uint8_t>(situation);
    ch->nSituationFrame = 0;
    if (situation != CHAR_SITUATION_DYING) return;
    if (CHAR_IsNormalDying(ch)) {
        const uint8_t* effect = EXCELDATA_GetRowSized(EXCELDATA_EFFECTINFOBASE, kDeathEffectRow, 2);
        if (effect != nullptr) EFFECTSYSTEM_AddEffect(MEM_ReadInt16(effect), ch->x, ch->y, kGroundLayer, false);
    }
    if (ch->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* monster = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, 37);
        if (monster != nullptr) {
            const uint32_t sound = MEM_ReadUint16(monster + 35);
            if (sound < kNoSound) SOUNDSYSTEM_Play(static_cast<int32_t>(sound));
        }
    }
}

ITEM* CHAR_GetEquipItem(const CHARACTER* ch, int32_t slot) {
    if (ch == nullptr || ch->nKind < 0 || ch->nKind > 2 || slot < 0 || slot >= CHAR_EQUIP_COUNT) return nullptr;
    return ch->pEquip[slot];
}

uint8_t CHAR_GetShortcutType(const CHARACTER* ch, int32_t i) {
    if (ch == nullptr || i < 0 || i >= CHAR_SHORTCUT_COUNT) return 0;
    return ch->pShortcutType[i];
}

uint16_t CHAR_GetShortcutID(const CHARACTER* ch, int32_t i) {
    if (ch == nullptr || i < 0 || i >= CHAR_SHORTCUT_COUNT) return 0;
    return ch->pShortcutID[i];
}

void CHAR_SetShortcutType(CHARACTER* ch, int32_t i, int32_t type) {
    if (ch == nullptr || i < 0 || i >= CHAR_SHORTCUT_COUNT) return;
    ch->pShortcutType[i] = static_cast<uint8_t>(type);
}

void CHAR_SetShortcutID(CHARACTER* ch, int32_t i, int32_t id) {
    if (ch == nullptr || i < 0 || i >= CHAR_SHORTCUT_COUNT) return;
    ch->pShortcutID[i] = static_cast<uint16_t>(id);
}

const char* CHAR_GetName(const CHARACTER* ch) {
    if (ch == nullptr) return nullptr;
    if (NAMEHIDESYSTEM_Find(ch->nKind, ch->nDataID) >= 0) return RowText(EXCELDATA_SYMBOLBASE, kHiddenNameRow);
    switch (ch->nKind) {
    case CHAR_KIND_HERO: return RowText(EXCELDATA_TEXTDATABASE, kHeroNameRow);
    case CHAR_KIND_MONSTER: return RowText(EXCELDATA_MONDATABASE, ch->nDataID);
    case CHAR_KIND_NPC: return RowText(EXCELDATA_NPCINFOBASE, ch->nDataID);
    default: return nullptr;
    }
}

void CHAR_SetName(CHARACTER*, const char*) {}

// ---------------------------------------------------------------------------------------------
// Display types, costume parts and animation lookups

int32_t CHAR_GetAnimationType(const CHARACTER* ch) {
    if (ch == nullptr) return -1;
    const uint8_t* row = nullptr;
    switch (ch->nKind) {
    case CHAR_KIND_HERO: return 0;
    case CHAR_KIND_MONSTER:
        row = MonsterRow(ch);
        return row == nullptr ? -1 : static_cast<int32_t>(MEM_ReadUint16(row + 25));
    case CHAR_KIND_NPC:
        row = NPCRow(ch);
        return row == nullptr ? -1 : static_cast<int32_t>(MEM_ReadUint16(row + 5));
    default: return -1;
    }
}

int32_t CHAR_GetPaletteID(const CHARACTER* ch) {
    if (ch == nullptr) return -1;
    const uint8_t* row = nullptr;
    if (ch->nKind == CHAR_KIND_MONSTER) {
        row = MonsterRow(ch);
        return row == nullptr ? -1 : MEM_ReadInt16(row + 29);
    }
    if (ch->nKind == CHAR_KIND_NPC) {
        row = NPCRow(ch);
        return row == nullptr ? -1 : MEM_ReadInt16(row + 7);
    }
    return -1;
}

void CHAR_MakeDisplayInfo(CHARACTER* ch) {
    if (ch == nullptr) return;
    int32_t type = -1, info = -1;
    const uint8_t* row = nullptr;
    if (ch->nKind == CHAR_KIND_HERO) {
        type = CHAR_DISPLAY_HERO;
        info = 0;
    } else if (ch->nKind == CHAR_KIND_MONSTER && (row = MonsterRow(ch)) != nullptr) {
        type = MEM_ReadInt8(row + 23);
        info = static_cast<int32_t>(MEM_ReadUint8(row + 24));
    } else if (ch->nKind == CHAR_KIND_NPC && (row = NPCRow(ch)) != nullptr) {
        type = MEM_ReadInt8(row + 3);
        info = static_cast<int32_t>(MEM_ReadUint8(row + 4));
    }
    ch->nDisplayType = static_cast<int8_t>(type);
    ch->nDisplayInfo = static_cast<int16_t>(info);
}

int32_t CHAR_GetDisplayType(CHARACTER* ch) {
    if (ch == nullptr) return -1;
    if (ch->nDisplayType == -2) CHAR_MakeDisplayInfo(ch);
    return ch->nDisplayType;
}

int32_t CHAR_GetDisplayInfo(CHARACTER* ch) {
    if (ch == nullptr) return -1;
    if (ch->nDisplayInfo == -2) CHAR_MakeDisplayInfo(ch);
    return ch->nDisplayInfo;
}

namespace {

// Part 2 of a costume row: the alternative index (+3), or the base index (+2) when it has none.
int32_t AlternativeHead(const uint8_t* row) {
    const int32_t alt = MEM_ReadInt8(row + 3);
    return alt != -1 ? alt : MEM_ReadInt8(row + 2);
}

// Parts 0 and 1 from the costume row's own item (+4): -1 gives index 0.
int32_t RowItemPart(const uint8_t* row, int32_t part) {
    const int32_t item = MEM_ReadInt16(row + 4);
    return item == -1 ? 0 : ItemCostume(item, part == 1);
}

// True when the item class is allowed on a costume group's part.
bool InGroupMask(const uint8_t* group, int32_t itemClass) {
    return itemClass >= 0 && itemClass < 32 && ((MEM_ReadUint32(group + 1) >> itemClass) & 1u) != 0;
}

// The general rule of a hero costume: the part follows the equipment slot of its group.
int32_t EquipmentPart(CHARACTER* ch, const uint8_t* row, int32_t part) {
    const uint8_t* group = Row(EXCELDATA_CHARACTERCOSTUMEGROUPBASE, part, kGroupRow);
    if (group == nullptr) return -1;
    const int32_t slot = MEM_ReadInt8(group);
    // A slot outside the eight equipment slots dresses nothing.
    if (slot < 0 || slot >= CHAR_EQUIP_COUNT) return -1;
    const ITEM* item = ch->pEquip[slot];
    if (item != nullptr) {
        const int32_t id = ItemID(item);
        if (!InGroupMask(group, ITEMDATABASE_GetClass(id))) return -1;
        return ItemCostume(id, part == 1);
    }
    if (part == 2) return AlternativeHead(row);
    if (part == 0 || part == 1) return RowItemPart(row, part);
    if (slot == 6 || slot == 7) {
        const int32_t fallback = MEM_ReadInt16(row + (slot == 6 ? 6 : 8));
        if (fallback >= 0 && InGroupMask(group, ITEMDATABASE_GetClass(fallback))) return ItemCostume(fallback, false);
    }
    return -1;
}

int32_t HeroPart(CHARACTER* ch, int32_t info, int32_t part) {
    const uint8_t* row = Row(EXCELDATA_CHARACTERCOSTUMEBASE, info, kCostumeRow);
    if (row == nullptr) return -1;
    const uint32_t flags = MEM_ReadUint8(row);
    const bool fixedHead = (flags & 1u) != 0;
    const bool ownItem = (flags & 2u) != 0;
    const bool helmet = (ch->bShowHelmet & 1u) != 0;
    const ITEM* head = ch->pEquip[0];
    switch (part) {
    case 0:
    case 1:
        if (ownItem) return RowItemPart(row, part);
        break;
    case 2:
        if (fixedHead) return AlternativeHead(row);
        if (!helmet) return MEM_ReadInt8(row + 2);
        if (head != nullptr && ItemHeadCover(head) == 1) return AlternativeHead(row);
        break;
    case 3:
        if (fixedHead || !helmet || head == nullptr || ItemHeadCover(head) != 1) return -1;
        return ItemCostume(ItemID(head), false);
    case 4:
    case 13:
        if (!fixedHead && helmet && head != nullptr && ItemHeadCover(head) == 2) return -1;
        return static_cast<int32_t>(MEM_ReadUint8(row + 1));
    default: break;
    }
    return EquipmentPart(ch, row, part);
}

int32_t MonsterPart(int32_t info, int32_t part) {
    const uint8_t* row = Row(EXCELDATA_MONSTERCOSTUMEBASE, info, kMonsterCostumeRow);
    if (row == nullptr) return -1;
    if (part == 0) return MEM_ReadInt8(row + 2);
    if (part == 1 || (part >= 4 && part <= 10)) return MEM_ReadInt8(row + 1);
    if (part == 2) return MEM_ReadInt8(row);
    if (part == 3) return MEM_ReadUint8(row + 2) < 255 ? 5 : -1;
    return -1;
}

}  // namespace

int32_t CHAR_CalculateCostumePartsIndex(CHARACTER* ch, int32_t part) {
    if (ch == nullptr || part < 0 || part >= CHAR_COSTUME_PART_COUNT) return -1;
    int32_t info = CHAR_GetDisplayInfo(ch);
    if (info < 0) info = 0;
    switch (CHAR_GetDisplayType(ch)) {
    case CHAR_DISPLAY_COSTUME: return info;
    case CHAR_DISPLAY_MONSTER: return MonsterPart(info, part);
    case CHAR_DISPLAY_HERO: return HeroPart(ch, info, part);
    default: return -1;
    }
}

void CHAR_UpdateCostumePartsIndex(CHARACTER* ch) {
    if (ch == nullptr) return;
    for (uint8_t& p : ch->pCostumeParts) p = 255;
    const int32_t type = CHAR_GetDisplayType(ch);
    if (type != CHAR_DISPLAY_COSTUME && type != CHAR_DISPLAY_MONSTER && type != CHAR_DISPLAY_HERO) return;
    for (int32_t part = 0; part < CHAR_COSTUME_PART_COUNT; ++part) {
        ch->pCostumeParts[part] = static_cast<uint8_t>(CHAR_CalculateCostumePartsIndex(ch, part));
    }
}

int32_t CHAR_GetCostumePartsIndex(const CHARACTER* ch, int32_t part) {
    if (ch == nullptr || part < 0 || part >= CHAR_COSTUME_PART_COUNT) return -1;
    return static_cast<int8_t>(ch->pCostumeParts[part]);
}

void CHAR_SetShowHelmet(CHARACTER* ch, bool show) {
    if (ch == nullptr) return;
    ch->bShowHelmet = static_cast<uint8_t>((ch->bShowHelmet & ~1u) | (show ? 1u : 0u));
    CHAR_UpdateCostumePartsIndex(ch);
}

namespace {
// A condition mask passes when it is 0 or the condition of any of its set bits holds.
bool MaskHolds(CHARACTER* ch, uint32_t mask) {
    if (mask == 0) return true;
    for (int32_t bit = 0; bit < 16; ++bit) {
        if (((mask >> bit) & 1u) != 0 && CHAR_CheckCondition(ch, bit)) return true;
    }
    return false;
}
}  // namespace

int32_t CHAR_FindAnimationDefine(CHARACTER* ch, int32_t animation) {
    const uint8_t* type = Row(EXCELDATA_ANIMATIONTYPEBASE, CHAR_GetAnimationType(ch), kTypeRow);
    if (type == nullptr) return -1;
    const int32_t first = static_cast<int32_t>(MEM_ReadUint16(type));
    const int32_t count = static_cast<int32_t>(MEM_ReadUint8(type + 2));
    for (int32_t r = first; r < first + count; ++r) {
        const uint8_t* define = DefineRow(r);
        if (define == nullptr) return -1;
        if (static_cast<int32_t>(MEM_ReadUint8(define)) != animation) continue;
        if (MaskHolds(ch, MEM_ReadUint16(define + 1)) && MaskHolds(ch, MEM_ReadUint16(define + 3))) return r;
    }
    return -1;
}

void CHAR_SetAreaType(CHARACTER* ch) {
    if (ch == nullptr) return;
    const int32_t type = CHAR_GetAnimationType(ch);
    int32_t area = -1;
    if (CHAR_GetDisplayType(ch) != CHAR_DISPLAY_ANIMATION) {
        area = type;
    } else {
        for (int32_t r = 0;; ++r) {
            const uint8_t* row = Row(EXCELDATA_ANIMATIONAREABASE, r, kAreaRow);
            if (row == nullptr) break;
            if (static_cast<int32_t>(MEM_ReadUint16(row)) == type) {
                area = r;
                break;
            }
        }
    }
    // The record keeps a signed byte; a row it cannot hold counts as none.
    ch->nAreaType = static_cast<int8_t>(area >= -1 && area <= 127 ? area : -1);
}

int32_t CHAR_GetAreaType(const CHARACTER* ch) { return ch == nullptr ? -1 : ch->nAreaType; }

bool CHAR_GetFaceOffset(CHARACTER* ch, int32_t* x, int32_t* y) {
    int32_t fx = 0, fy = 10;
    bool found = false;
    if (ch != nullptr && ch->nAreaType >= 0) {
        const bool object = CHAR_GetDisplayType(ch) == CHAR_DISPLAY_ANIMATION;
        const uint8_t* row = object ? Row(EXCELDATA_ANIMATIONAREABASE, ch->nAreaType, kAreaRow)
                                    : Row(EXCELDATA_ANIMATIONTYPEBASE, ch->nAreaType, kTypeRow);
        if (row != nullptr) {
            const int32_t at = object ? 2 : 3;
            fx = static_cast<int32_t>(MEM_ReadUint8(row + at));
            fy = static_cast<int32_t>(MEM_ReadUint8(row + at + 1));
            found = true;
        }
    }
    if (x != nullptr) *x = fx;
    if (y != nullptr) *y = fy;
    return found;
}

void CHAR_SetDefaultInfo(CHARACTER* ch) {
    if (ch == nullptr) return;
    CHAR_SetAreaType(ch);
    CHAR_UpdateActionInfoAll(ch);
    CHAR_MakeDefaultAttack(ch);
    CHAR_UpdateCostumePartsIndex(ch);
    CHAR_SetActionID(ch, kActStand, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

struct Rate {
    int32_t r, g, b;
};
constexpr Rate kToxic[3] = {{84, 135, 60}, {69, 176, 19}, {74, 121, 73}};
constexpr Rate kBlood[3] = {{120, 56, 53}, {195, 10, 0}, {129, 68, 65}};
constexpr Rate kDestruction[3] = {{56, 68, 138}, {2, 30, 192}, {74, 2, 192}};
constexpr int32_t kDarkness[4] = {-40, -50, -60, -50};

constexpr int32_t kShadowlessBosses[] = {46, 186, 296, 297, 313, 314, 317, 424, 434, 436, 443, 447, 451, 464, 476};
// Bosses that hold the first frame of their act once it has run out.
constexpr int32_t kFrozenBosses[] = {297, 313, 436, 447};

bool IsMonsterOf(const CHARACTER* ch, const int32_t* first, const int32_t* last) {
    if (ch->nKind != CHAR_KIND_MONSTER) return false;
    for (const int32_t* id = first; id != last; ++id) {
        if (*id == ch->nDataID) return true;
    }
    return false;
}

void SetRate(const Rate& r) { GRP_SetColorRate(r.r, r.g, r.b); }

// The layered drawing of display types 1, 3 and 4: costume layers show the character's part.
void DrawCostume(CHARACTER* ch, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame) {
    const uint8_t* row = DefineRow(define);
    if (row == nullptr) return;
    const int32_t pack = static_cast<int32_t>(MEM_ReadUint8(row + 5));
    const int32_t animation = static_cast<int32_t>(MEM_ReadUint16(row + 6)) + UTIL_GetDirectionFrame(direction);
    const SNAANIFRAME* step = SNAANI_GetAniFrame(SNASYS_GetAnimation(pack, animation), frame);
    if (step == nullptr) return;
    const int32_t dx = step->nX, dy = step->nY;
    const bool mirrored = (direction == UTIL_DIR_LEFT) != ((step->nFlag & 0x40u) != 0);
    SNAFRAME* f = SNASYS_GetFrame(pack, step->nFrameID);
    if (f == nullptr) return;
    const int32_t costumeBase = SNASYS_GetOffset(pack, SNASYS_KIND_COSTUME);
    for (int32_t i = 0; i < f->nCount; ++i) {
        const FRAMELAYER* layer = SNAFRAME_GetLayer(f, i);
        if (layer == nullptr) break;
        int32_t spriteID = layer->nSpriteID;
        if ((layer->nFlag & FRAMELAYER_FLAG_COSTUME) != 0) {
            // A part past the character's 20 parts is skipped like a part that is not drawn.
            const int32_t part = layer->nSpriteID >> 8;
            const int32_t index = CHAR_GetCostumePartsIndex(ch, part);
            if (index == -1) continue;
            spriteID = SNASYS_GetSpriteIDFromCostume(pack, costumeBase + part, index, layer->nSpriteID & 255);
            if (spriteID < 0) continue;
        }
        const SPRITE* sprite = SNASYS_GetSprite(pack, spriteID);
        if (mirrored) {
            FRAMELAYER_DrawEx(layer, sprite, x + dx, y + dy, 1);
        } else {
            FRAMELAYER_Draw(layer, sprite, x + dx, y + dy);
        }
    }
}

// The animation of an EFFECTINFOBASE row at a frame, placed at the foot point or at face height.
struct EffectArt {
    int32_t group = 0, animation = -1, count = 0;
    bool face = false;
};
EffectArt EffectOf(int32_t id) {
    EffectArt art;
    if (id < 0) return art;
    const uint8_t* row = Row(EXCELDATA_EFFECTINFOBASE, id, kEffectRow);
    if (row == nullptr) return art;
    art.animation = MEM_ReadInt16(row);
    art.face = (MEM_ReadUint8(row + 2) & 0x10u) != 0;
    art.group = MEM_ReadInt8(row + 4);
    art.count = SNASYS_GetFrameSize(art.group, art.animation);
    return art;
}

int32_t EffectY(bool face, int32_t y, int32_t faceY) { return face ? y - (faceY - 18) : y; }

// A looping effect at a frame of elapsed time; nothing for a missing effect or animation.
void DrawLoopEffect(int32_t id, int32_t elapsed, int32_t x, int32_t y, int32_t faceY) {
    const EffectArt art = EffectOf(id);
    if (art.count <= 0) return;
    SNASYS_DrawAnimationEx(art.group, art.animation, elapsed % art.count, x, EffectY(art.face, y, faceY), 0);
}

// After-images of the dash: two copies at the offsets, half transparent.
void DrawAfterImages(CHARACTER* ch, int32_t x, int32_t y, int32_t define, int32_t frame, int32_t dx, int32_t dy) {
    GRP_AddAlpha(50);
    CHAR_DrawEx(ch, x + dx * 2, y + dy * 2, ch->nDir, define, frame);
    CHAR_DrawEx(ch, x + dx, y + dy, ch->nDir, define, frame);
    GRP_RemoveFilter();
}

}  // namespace

void CHAR_SetToxicFilter(uint32_t frame) { SetRate(kToxic[frame % 3]); }
void CHAR_SetBloodFilter(uint32_t frame) { SetRate(kBlood[frame % 3]); }
void CHAR_SetDestructionFilter(uint32_t frame) { SetRate(kDestruction[frame % 3]); }
void CHAR_SetInternalDarknessFilter(uint32_t frame) { GRP_SetGamma(kDarkness[frame % 4]); }
void CHAR_RemoveBloodFilter() { GRP_RemoveColorTone(); }
void CHAR_RemoveDestructionFilter() { GRP_RemoveColorTone(); }
void CHAR_RemoveInternalDarknessFilter() { GRP_RemoveColorTone(); }

bool CHAR_IsAlpha(const CHARACTER* ch) {
    if (ch == nullptr) return false;
    if (CHAR_HasStatus(ch, kStatusAlpha)) return true;
    if (ch->nKind == CHAR_KIND_NPC) {
        const uint8_t* row = NPCRow(ch);
        return row != nullptr && (MEM_ReadUint8(row + 2) & 0x10u) != 0;
    }
    if (ch->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* row = MonsterRow(ch);
        return row != nullptr && (MEM_ReadUint8(row + 27) & 0x08u) != 0;
    }
    return false;
}

int32_t CHAR_GetPartyIndex(const CHARACTER* ch) {
    if (ch == nullptr) return -1;
    for (int32_t i = 0; i < 3; ++i) {
        if (PARTY_pChar[i] == ch) return i;
    }
    return -1;
}

bool CHAR_IsDrawShadow(const CHARACTER* ch) {
    return ch == nullptr || !IsMonsterOf(ch, std::begin(kShadowlessBosses), std::end(kShadowlessBosses));
}

void CHAR_DrawEx(CHARACTER* ch, int32_t x, int32_t y, int32_t direction, int32_t define, int32_t frame) {
    if (ch == nullptr) return;
    switch (CHAR_GetDisplayType(ch)) {
    case CHAR_DISPLAY_ANIMATION:
        SNASYS_DrawAnimationEx(kObjectGroup, CHAR_GetAnimationType(ch), ch->nFrame, x, y, 0);
        break;
    case CHAR_DISPLAY_PALETTE: {
        const uint8_t* row = DefineRow(define);
        if (row == nullptr) break;
        const int32_t pack = static_cast<int32_t>(MEM_ReadUint8(row + 5));
        const int32_t animation = static_cast<int32_t>(MEM_ReadUint16(row + 6)) + UTIL_GetDirectionFrame(direction);
        const int32_t palette = CHAR_GetPaletteID(ch);
        const SNAPAL* pal = palette >= 0 ? SNASYS_GetPalette(pack, palette) : nullptr;
        SNASYS_DrawAnimationAsPalette(pack, animation, frame, x, y, direction == UTIL_DIR_LEFT ? 1 : 0, pal);
        break;
    }
    case CHAR_DISPLAY_COSTUME:
    case CHAR_DISPLAY_MONSTER:
    case CHAR_DISPLAY_HERO: DrawCostume(ch, x, y, direction, define, frame); break;
    case CHAR_DISPLAY_BOSS: CHARBOSS_DrawEx(ch, x, y, direction, define, frame); break;
    default: break;
    }
}

void CHAR_Draw(CHARACTER* ch, int32_t x, int32_t y) {
    if (ch == nullptr) return;
    // 1. The define row and frame to show.
    int32_t define = -1, frame = 0, actID = -1;
    ACT* act = ch->pAction;
    if (act != nullptr) {
        actID = act->nID;
        define = act->nAniDefine;
        if (ch->nFrame < act->nFrameCount) {
            frame = CHAR_GetAnimationFrame(ch);
        } else if (IsMonsterOf(ch, std::begin(kFrozenBosses), std::end(kFrozenBosses))) {
            frame = 0;
        } else if (ACT* stand = KnownAction(ch, kActStand); stand != nullptr) {
            define = stand->nAniDefine;
            frame = stand->nFrameCount > 0 ? ch->nFrame % stand->nFrameCount : 0;
        } else {
            frame = CHAR_GetAnimationFrame(ch);
        }
    }
    const bool dash = actID == kActDash && ch->nFrame == 2;
    // 2. After-images behind a dash, unless facing up.
    if (dash && ch->nDir != UTIL_DIR_UP) {
        const int32_t dx = ch->nDir == UTIL_DIR_LEFT ? 10 : ch->nDir == UTIL_DIR_RIGHT ? -10 : 0;
        DrawAfterImages(ch, x, y, define, frame, dx, ch->nDir == UTIL_DIR_DOWN ? -10 : 0);
    }
    // 3. Filters.
    const bool gamma = ch->nGammaFlash > 0;
    const bool alpha = CHAR_IsAlpha(ch);
    const bool slow = CHAR_HasStatus(ch, kStatusSlow), toxic = CHAR_HasStatus(ch, kStatusToxic);
    const bool blood = CHAR_HasStatus(ch, kStatusBlood), destruction = CHAR_HasStatus(ch, kStatusDestruction);
    const bool flash = (ch->bHitFlash & 1u) != 0, darkness = CHAR_HasStatus(ch, kStatusDarkness);
    if (gamma) GRP_SetGamma(ch->nGammaFlash);
    if (alpha) GRP_AddAlpha(50);
    if (slow) GRP_SetGamma(-50);
    if (toxic) CHAR_SetToxicFilter(g_nGlobalFrame);
    if (blood) CHAR_SetBloodFilter(g_nGlobalFrame);
    if (destruction) CHAR_SetDestructionFilter(g_nGlobalFrame);
    if (flash) GRP_SetGamma(50);
    if (darkness) {
        CHARBOSS_DrawInternalDarkness(ch);
        CHAR_SetInternalDarknessFilter(g_nGlobalFrame);
    }
    // 4. The character.
    CHAR_DrawEx(ch, x, y, ch->nDir, define, frame);
    // 5. Filters undone in reverse.
    if (darkness) CHAR_RemoveInternalDarknessFilter();
    if (flash) {
        ch->bHitFlash = static_cast<uint8_t>(ch->bHitFlash & ~1u);
        GRP_RemoveColorTone();
    }
    if (destruction) CHAR_RemoveDestructionFilter();
    if (blood) CHAR_RemoveBloodFilter();
    if (toxic) GRP_RemoveColorTone();
    if (slow) GRP_RemoveColorTone();
    if (alpha) GRP_RemoveFilter();
    if (gamma) {
        GRP_RemoveColorTone();
        ch->nGammaFlash = static_cast<int8_t>(ch->nGammaFlash - 18);
    }
    // 6. After-images in front of a dash facing up.
    if (dash && ch->nDir == UTIL_DIR_UP) {
        GRP_AddAlpha(50);
        CHAR_DrawEx(ch, x, y + 10, ch->nDir, define, frame);
        CHAR_DrawEx(ch, x, y + 20, ch->nDir, define, frame);
        GRP_RemoveFilter();
    }
    // 7. Standing in water.
    if (ch->bOnWater != 0) {
        GRP_AddAlpha(50);
        SPR_Draw(SNASYS_GetSprite(kMarkGroup, kWaterMark), x, y);
        GRP_RemoveFilter();
    }
    int32_t faceX = 0, faceY = 0;
    CHAR_GetFaceOffset(ch, &faceX, &faceY);
    // 8. Gauges of the player's side.
    if (actID != kActBow && (ch->nSide == CHAR_SIDE_PLAYER || PARTY_IsMember(ch))) {
        const int32_t gx = x - (faceX + 9), gy = y - (faceY + 20);
        SPR_Draw(SNASYS_GetSprite(kMarkGroup, kGaugeFrame), gx, gy);
        UI_DrawLeftGauge(gx + 1, gy + 1, 16, 2, ch->nLife, CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE), COLOR_nValue[4]);
        const CHARSTATE* bond = nullptr;
        if (ch->nKind == CHAR_KIND_MONSTER) {
            bond = CHAR_FindCharState(ch, kStatusSummoned);
            if (bond == nullptr) bond = CHAR_FindCharState(ch, kStatusControlled);
        }
        if (bond != nullptr) {
            UI_DrawLeftGauge(gx + 1, gy + 4, 16, 2, bond->nDuration - bond->nElapsed, bond->nDuration, COLOR_nValue[6]);
        } else {
            UI_DrawLeftGauge(gx + 1, gy + 4, 16, 2, ch->nMana, CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA), COLOR_nValue[5]);
        }
        // The main player's mark (its picture sits over the middle of the gauge, clear of the gauge of
        // a member resting beside it).
        if (ch == PLAYER_pMainPlayer) SPR_Draw(SNASYS_GetSprite(kMarkGroup, kMainPlayerMark), gx - 8, gy - 1);
    }
    // 9. The quest marker over an NPC.
    if (ch->nKind == CHAR_KIND_NPC && GAMESTATE_nState != GAMESTATE_EVENT) {
        static const int32_t kMarker[6] = {-1, -1, 1548, 1546, 1556, 1547};
        const int32_t state = CHAR_GetInfoState(ch);
        const int32_t animation = state >= 0 && state < 6 ? kMarker[state] : -1;
        const int32_t count = SNASYS_GetFrameSize(kEffectGroup, animation);
        if (count > 0) {
            SNASYS_DrawAnimationEx(kEffectGroup, animation, static_cast<int32_t>(g_nGlobalFrame % count), x - faceX,
                                   y - (faceY + 20), 0);
        }
    }
    // 10. The character's own effects, each advanced by a frame and dropped when played out.
    EFFECT* previous = nullptr;
    for (EFFECT* e = ch->pEffectList; e != nullptr;) {
        const EffectArt art = EffectOf(e->nID);
        SNASYS_DrawAnimationEx(e->nGroup, e->nAnimation, e->nFrame, x, EffectY(art.face, y, faceY), e->nFlags & 1);
        e->nFrame = static_cast<uint8_t>(e->nFrame + 1);
        const int32_t count = e->nAnimation >= 0 ? SNASYS_GetFrameSize(e->nGroup, e->nAnimation) : 0;
        if (count <= 0 || e->nFrame >= count) {
            e = EFFECTLIST_RemoveNode(&ch->pEffectList, previous, e);
        } else {
            previous = e;
            e = e->pNext;
        }
    }
    // 11. Buffs: the loop effect once the start effect has played.
    for (const BUFF* b = ch->pBuffList; b != nullptr; b = b->pNext) {
        const uint8_t* row = Row(EXCELDATA_BUFFDATABASE, b->nID, kBuffRow);
        if (row == nullptr) continue;
        const EffectArt start = EffectOf(MEM_ReadInt8(row + 6));
        if (b->nElapsed <= (start.count > 0 ? start.count : 0)) continue;
        DrawLoopEffect(MEM_ReadInt8(row + 7), b->nElapsed, x, y, faceY);
    }
    // 12. Statuses.
    for (const CHARSTATE* st = ch->pStateList; st != nullptr; st = st->pNext) {
        const uint8_t* row = Row(EXCELDATA_CHARACTERSTATEBASE, st->nID, kStateRow);
        if (row == nullptr || st->nElapsed < 0) continue;
        DrawLoopEffect(MEM_ReadInt8(row), st->nElapsed, x, y, faceY);
    }
}

int32_t CHAR_GetLyingDefine(CHARACTER* ch) {
    const int32_t own = CHAR_FindAnimationDefine(ch, kActLying);
    return own >= 0 ? own : kLyingDefine;
}

void CHAR_DrawRevive(CHARACTER* ch, int32_t x, int32_t y, int32_t frame) {
    if (ch == nullptr) return;
    const int32_t count = SNASYS_GetFrameSize(kEffectGroup, kReviveAnimation);
    if (frame < 0 || frame >= count) {
        CHAR_Draw(ch, x, y);
        return;
    }
    if (frame < 30) {
        SNASYS_DrawAnimationEx(kEffectGroup, kReviveAnimation, frame, x, y, 0);
        GRP_SetGamma(frame * 10 < 100 ? frame * 10 : 100);
        CHAR_DrawEx(ch, x, y - frame / 2 + 6, UTIL_DIR_DOWN, CHAR_GetLyingDefine(ch), 0);
        GRP_RemoveColorTone();
        return;
    }
    CHAR_Draw(ch, x, y);
    SNASYS_DrawAnimationEx(kEffectGroup, kReviveAnimation, frame, x, y, 0);
}

void CHAR_DrawAction(CHARACTER* ch, int32_t x, int32_t y, int32_t act) {
    if (ch == nullptr) return;
    const ACT* a = KnownAction(ch, act);
    if (a == nullptr || a->nAniDefine < 0 || a->nFrameCount <= 0) return;
    CHAR_DrawEx(ch, x, y, UTIL_DIR_DOWN, a->nAniDefine, static_cast<int32_t>(g_nGlobalFrame % a->nFrameCount));
}

void CHAR_DrawStand(CHARACTER* ch, int32_t x, int32_t y) { CHAR_DrawAction(ch, x, y, kActStand); }

int32_t CHAR_GetAnimationFrame(CHARACTER* ch) {
    if (ch == nullptr || ch->pAction == nullptr) return -1;
    if (ch->bFrameChanged == 0) return ch->nShowFrame;
    const ACT* act = ch->pAction;
    int32_t n = ch->nFrame;
    const int32_t count = act->nFrameCount;
    int32_t length = count;
    if (CHAR_IsDefaultAttack(ch, act)) {
        const int32_t limit = CHAR_GetAttr(ch, CHAR_ATTR_ATTACK_FRAME);
        int32_t hit = count;
        if (const uint8_t* define = DefineRow(act->nAniDefine); define != nullptr) {
            const uint8_t* active = Row(EXCELDATA_ACTIVEANIMATIONBASE, MEM_ReadInt16(define + 8), kActiveRow);
            if (active != nullptr) hit = MEM_ReadInt8(active) + 1;
        }
        const int32_t speed = CHAR_GetAttr(ch, CHAR_ATTR_ATTACK_SPEED);
        int32_t skip = speed == 1000 ? 0 : limit * speed / 1000;
        if (limit - skip < hit) skip = limit - hit;
        length = limit - skip;
    } else {
        if (ACTDATA_IsSkill(act->nID)) length = count + 5;
        if (act->nID == kActMultiShot && n > 9 && n <= (CHAR_GetAttr(ch, kAttrHits) - 1) * 2 + 9) n = (n % 2 != 0) ? 9 : 8;
    }
    if (n >= length) return -1;
    ch->nShowFrame = static_cast<int8_t>(n >= count ? count - 1 : n);
    ch->bFrameChanged = 0;
    return ch->nShowFrame;
}

uint32_t CHAR_GetTargetColor(const CHARACTER* viewer, const CHARACTER* target) {
    if (viewer == nullptr || target == nullptr || GRP_procGetPixelFromRGB == nullptr) return 0;
    const int32_t d = static_cast<int32_t>(target->nLevel) - static_cast<int32_t>(viewer->nLevel);
    if (d >= 8) return GRP_GetPixelFromRGB(168, 0, 255);
    if (d >= 5) return GRP_GetPixelFromRGB(255, 0, 0);
    if (d >= 2) return GRP_GetPixelFromRGB(255, 198, 0);
    if (d >= -1) return GRP_GetPixelFromRGB(255, 255, 255);
    if (d >= -4) return GRP_GetPixelFromRGB(0, 255, 102);
    if (d >= -7) return GRP_GetPixelFromRGB(0, 168, 255);
    return GRP_GetPixelFromRGB(128, 128, 128);
}

void CHAR_SetInfoState(CHARACTER* ch, int32_t state) {
    if (ch != nullptr && state > ch->nInfoState) ch->nInfoState = static_cast<uint8_t>(state);
}

void CHAR_UpdateInfoState(CHARACTER* npc) {
    if (npc == nullptr) return;
    npc->nInfoState = 1;
    if (npc->nKind != CHAR_KIND_NPC) return;
    for (int32_t q = 0; q < QUESTINFOBASE_nRecordCount; ++q) {
        if (QUESTSYSTEM_pState != nullptr && QUESTSYSTEM_pState[q] == 3) continue;
        const int32_t state = CHARSYSTEM_GetInfoStateFromQuest(npc->nDataID, q);
        CHAR_SetInfoState(npc, state);
        if (state == 5) return;
    }
    bool deliver = EVTSYSTEM_GetTalkEvent(npc->nDataID) >= 0;
    for (int32_t i = 0; !deliver && i < QUESTSYSTEM_nCount; ++i) {
        deliver = QUESTSYSTEM_GetUseItemCompleteIndex(i, npc->nDataID) != -1;
    }
    if (deliver) CHAR_SetInfoState(npc, 4);
}

// ---------------------------------------------------------------------------------------------
// Acts: learning them, the default attack, the current act with what follows it, and walking
// into reach before acting.

namespace {
// ACTDATABASE fields read here.
constexpr int32_t kActTargetKind = 2, kActFollowUp = 4;
// Target kind of acts aimed at the given character: its user turns to the target.
constexpr int32_t kTargetGiven = 2;
// Follow-ups.
enum { kFollowAuto = 0, kFollowRepeat = 1, kFollowStand = 2, kFollowDefault = 3 };
constexpr int32_t kAttrDoubleAttack = 41;

// A byte of an act's row; fallback when the act has no row that long.
int32_t ActByte(int32_t act, int32_t offset, int32_t fallback) {
    const uint8_t* row = ACTDATA_GetRow(act, offset + 1);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + offset)) : fallback;
}

// Turns ch towards another character.
void FaceTowards(CHARACTER* ch, const CHARACTER* target) {
    CHAR_SetDirection(ch, UTIL_GetDirection(ch->x, ch->y, target->x, target->y));
}
}  // namespace

ACT* CHAR_FindAction(CHARACTER* ch, int32_t id) {
    if (ch == nullptr) return nullptr;
    if (ACT* act = KnownAction(ch, id); act != nullptr) return act;
    if ((id == kActBow || id == kActFlinch) && CHAR_LearnAction(ch, id, 1)) return KnownAction(ch, id);
    return nullptr;
}

bool CHAR_LearnAction(CHARACTER* ch, int32_t id, int32_t level) {
    if (ch == nullptr || ActRow(id) == nullptr) return false;
    if (ACT* act = KnownAction(ch, id); act != nullptr) {
        act->nLevel = static_cast<uint8_t>(level);
    } else if (CHAR_LearnActionDirect(ch, id, level) == nullptr) {
        return false;
    }
    CHAR_InitializeFromSkill(ch, id);
    return true;
}

bool CHAR_UpdateActionInfo(CHARACTER* ch, ACT* act) {
    if (ch == nullptr || act == nullptr) return false;
    const int32_t define = CHAR_FindAnimationDefine(ch, act->nID);
    const uint8_t* row = DefineRow(define);
    if (row == nullptr) return false;
    const int32_t count =
        SNASYS_GetFrameSize(static_cast<int32_t>(MEM_ReadUint8(row + 5)), static_cast<int32_t>(MEM_ReadUint16(row + 6)));
    if (count <= 0) return false;
    act->nAniDefine = static_cast<int16_t>(define);
    act->nFrameCount = static_cast<int8_t>(count > 127 ? 127 : count);
    return true;
}

void CHAR_UpdateActionInfoAll(CHARACTER* ch) {
    if (ch == nullptr) return;
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) CHAR_UpdateActionInfo(ch, act);
}

ACT* CHAR_GetDefaultAttack(const CHARACTER* ch) { return ch == nullptr ? nullptr : ch->pDefaultAttack; }

bool CHAR_IsDefaultAttack(const CHARACTER* ch, const ACT* act) {
    if (ch == nullptr || act == nullptr) return false;
    return act == ch->pDefaultAttack || act->nID == kActDoubleAttack;
}

bool CHAR_IsDoubleAttackOn(const CHARACTER* ch) {
    if (ch == nullptr || (ch->nClass != 0 && ch->nClass != 2)) return false;
    const ITEM* offHand = ch->pEquip[7];
    return offHand != nullptr && (ITEMCLASSBASE_GetFlag(ITEMDATABASE_GetClass(ItemID(offHand))) & 2) != 0;
}

bool CHAR_MakeDefaultAttack(CHARACTER* ch) {
    if (ch == nullptr) return false;
    if (CHARBOSS_MakeDefaultAttack(ch)) return true;
    const int32_t display = CHAR_GetDisplayType(ch);
    if (display == CHAR_DISPLAY_ANIMATION || display == CHAR_DISPLAY_COSTUME) {
        ch->pDefaultAttack = nullptr;
        return false;
    }
    int32_t weaponClass = -1;
    bool fromCostume = false;
    if (const ITEM* weapon = ch->pEquip[6]; weapon != nullptr) {
        weaponClass = ITEMDATABASE_GetClass(ItemID(weapon));
    } else if (display == CHAR_DISPLAY_HERO) {
        const uint8_t* row = Row(EXCELDATA_CHARACTERCOSTUMEBASE, CHAR_GetDisplayInfo(ch), kCostumeRow);
        const int32_t fallback = row != nullptr ? MEM_ReadInt16(row + 6) : -1;
        if (fallback >= 0) {
            weaponClass = ITEMDATABASE_GetClass(fallback);
            fromCostume = true;
        }
    }
    int32_t id = kActMelee;
    if (weaponClass >= 0 && (ITEMCLASSBASE_GetFlag(weaponClass) & 2) != 0) {
        if (weaponClass == 9 || weaponClass == 10) {
            if (KnownAction(ch, 87) != nullptr) {
                id = 8;
            } else if (KnownAction(ch, 103) != nullptr || fromCostume) {
                id = 9;
            }
        } else if (weaponClass == 11) {
            id = 6;
        } else if (weaponClass == 12) {
            id = 7;
        }
    }
    if (ch->pDefaultAttack == nullptr) {
        if (KnownAction(ch, id) == nullptr && !CHAR_LearnAction(ch, id, 1)) return false;
        ch->pDefaultAttack = KnownAction(ch, id);
    } else if (ch->pDefaultAttack->nID != id) {
        // The same node keeps serving, so the quick slots that point at it stay valid.
        ch->pDefaultAttack->nID = static_cast<uint16_t>(id);
        CHAR_UpdateActionInfo(ch, ch->pDefaultAttack);
    }
    if (CHAR_IsDoubleAttackOn(ch)) {
        if (ACT* twice = KnownAction(ch, kActDoubleAttack); twice != nullptr) {
            CHAR_UpdateActionInfo(ch, twice);
        } else {
            CHAR_LearnAction(ch, kActDoubleAttack, 1);
        }
    }
    return true;
}

void CHAR_SetAction(CHARACTER* ch, ACT* act, CHARACTER* target) {
    if (ch == nullptr || act == nullptr || act->nAniDefine == -1) return;
    if (act->nID == kActWalk && CHAR_IsNoMove(ch)) return;
    if (act->nID != kActWalk && ch->pAction != nullptr && ch->pAction->nID == kActWalk) {
        CHAR_RemovePath(ch);
        // Off the grid the walk finishes its step first and the caller asks again.
        if ((ch->x & 7) != 0 || (ch->y & 7) != 0) {
            ch->bAlignGrid = 1;
            return;
        }
    }
    if (act->nID != kActWalk || ch->bApproach == 0) {
        ch->bApproach = 0;
        CHAR_SetNextAction(ch, act, target);
    }
    if (act == ch->pDefaultAttack && CHAR_IsDoubleAttackOn(ch) &&
        MATH_GetRandom(1, 999) < CHAR_GetAttr(ch, kAttrDoubleAttack)) {
        if (ACT* twice = KnownAction(ch, kActDoubleAttack); twice != nullptr) act = twice;
    }
    ch->pAction = act;
    CHAR_SetFrameNum(ch, 0);
    ch->nHitCount = 0;
    ch->pTarget = target;
    ch->bHoldFrame = 1;
    if (target != nullptr && ActByte(act->nID, kActTargetKind, -1) == kTargetGiven) FaceTowards(ch, target);
    if (ACTDATA_IsSkill(act->nID)) {
        CHAR_AddMana(ch, CHAR_ClampAmount(-static_cast<int64_t>(ACT_GetMana(act))));
        CHAR_SetActionNextTime(ch, act);
        ch->nFlags = static_cast<uint8_t>(ch->nFlags | 1u);
    } else {
        ch->nFlags = static_cast<uint8_t>(ch->nFlags & ~1u);
    }
}

void CHAR_SetActionID(CHARACTER* ch, int32_t id, CHARACTER* target) {
    if (ch == nullptr) return;
    CHAR_SetAction(ch, CHAR_FindAction(ch, id), target);
}

void CHAR_SetNextAction(CHARACTER* ch, ACT* act, CHARACTER* target) {
    if (ch == nullptr || act == nullptr) return;
    switch (ActByte(act->nID, kActFollowUp, -1)) {
    case kFollowAuto: {
        const ACT* now = ch->pAction;
        const bool fighting = now != nullptr && (CHAR_IsDefaultAttack(ch, now) || ACTDATA_IsSkill(now->nID));
        ch->pNextAction = fighting ? CHAR_GetDefaultAttack(ch) : CHAR_FindAction(ch, kActStand);
        break;
    }
    case kFollowRepeat: ch->pNextAction = act; break;
    case kFollowStand: ch->pNextAction = CHAR_FindAction(ch, kActStand); break;
    case kFollowDefault: ch->pNextAction = CHAR_GetDefaultAttack(ch); break;
    default: return;
    }
    ch->pNextTarget = target;
}

void CHAR_SetActionAndStand(CHARACTER* ch, ACT* act, CHARACTER* target) {
    if (ch == nullptr || act == nullptr) return;
    CHAR_SetAction(ch, act, target);
    if (act->nID == kActBow) {
        CHAR_SetDirection(ch, UTIL_DIR_DOWN);
    } else if (act->nID != kActFlinch) {
        ch->pNextAction = CHAR_FindAction(ch, kActStand);
    }
}

namespace {
// A path that brings ch within reach of target. The search counts path tiles (Manhattan, from
// ch's tile to target's) while reach counts the gap between the area rectangles, which can be
// wider: a tile within range of the search can still be out of reach (two tiles straight above a
// target, for one). A search that leaves ch where it stands though out of reach would have ch walk
// on the spot, searching again every frame, so the range narrows until a path leads closer; when
// none does, there is no path. The walk keeps the reach as its range, so it ends as soon as the
// target is within reach.
bool SearchPathIntoReach(CHARACTER* ch, CHARACTER* target, int32_t reach) {
    void (*pathEnd)(CHARACTER*) = ch->fpPathEnd;
    int32_t range = std::max(reach, 0);
    bool found = CHAR_SearchPathAsTargetAndNotify(ch, target, range, pathEnd);
    while (found && ch->pPathList == nullptr && range > 0) {
        --range;
        found = CHAR_SearchPathAsTargetAndNotify(ch, target, range, pathEnd);
    }
    if (!found || ch->pPathList == nullptr) return false;
    ch->nPathRange = static_cast<uint8_t>(std::max(reach, 0));
    return true;
}

// A fighter the AI moves (a companion, a monster; not the player's leader, not a boss) does not
// strike from inside another's room: with no free place within reach of its target it waits.
bool KeepsToFreePlaces(CHARACTER* ch, CHARACTER* target, int32_t reach) {
    return ch->nControl == CHAR_CONTROL_AI && ch != PLAYER_pActivePlayer && !CHARBOSS_IsBoss(ch) && reach >= 2 &&
           CHAR_IsHostile(ch, target);
}
// How much farther than its reach a fighter with no free place within reach steps aside to wait.
constexpr int32_t kWaitingRing = 3;
// Where even that ring is full (a corridor one cell wide, the fighter's side on one side of a large
// foe and others on the other), how far out it looks for a place to wait before it stands.
constexpr int32_t kFarWaitingRing = 8;
}  // namespace

bool CHAR_BeginAction(CHARACTER* ch, ACT* act, CHARACTER* target) {
    if (ch == nullptr) return false;
    if (act == nullptr || target == nullptr) {
        ch->bApproach = 0;
        return false;
    }
    const int32_t reach = CHAR_GetActDistance(ch, act);
    const bool keepsToFreePlaces = KeepsToFreePlaces(ch, target, reach);
    if (CHAR_IsInReach(ch, target, reach)) {
        // In reach, but on top of someone (a fighter come up to its target from below hides it, a
        // wolf biting from the tile just above the hero, it stands on another fighter, or a healer
        // casts from inside its patient): before its first blow or cast it walks to the nearest
        // free tile within reach, once, party member and monster alike; a walk that ended on the
        // tile it chose strikes from there, and the blows after the first keep their place.
        // Only the walk out of the crowd counts (it walks to a place with the act pending): a
        // wander that happens to end on its goal beside the target has chosen no free tile.
        // One the AI moves counts a boss's room as taken up to the gauge over its head too, and a
        // boss that has walked onto it since its first blow moves it on before the next.
        const bool inABoss = keepsToFreePlaces && CHAR_HasGaugeInABoss(ch);
        const bool again = !inABoss && ((ch->pAction == act && ch->pTarget == target) ||
                                        (ch->bApproach != 0 && ch->bPathToTarget == 0 &&
                                         ch->x == static_cast<int16_t>(ch->nPathGoalX) &&
                                         ch->y == static_cast<int16_t>(ch->nPathGoalY)));
        const bool crowded = !again && (CHAR_IsCrowded(ch) || inABoss);
        // Clear of bodies but with a member's gauge or the hero's mark on its feet, or its own
        // gauge on another's (a wolf biting from straight above the hero): it steps to a place
        // within reach clear of the gauges too where there is one, and else strikes from here (the
        // player's own character strikes where the player has put it, a boss where it stands).
        const bool onAGauge = !again && !crowded && target != ch && ch->nControl == CHAR_CONTROL_AI &&
                              !CHARBOSS_IsBoss(ch) && CHAR_IsCrowdedWithGauges(ch);
        if ((crowded && target != ch && CHAR_SearchPathToFreeLocation(ch, target, reach, false)) ||
            (onAGauge && CHAR_SearchPathToFreeLocation(ch, target, reach, false, true))) {
            ch->bApproach = 1;
            ch->pNextAction = act;
            ch->pNextTarget = target;
            CHAR_SetActionID(ch, kActWalk, target);
            return true;
        }
        if (crowded && keepsToFreePlaces) {
            // No free place within reach: it does not strike from inside another's room, but
            // steps aside to a free place near the fight, or stands, and waits for a place.
            ch->bApproach = 0;
            if (CHAR_SearchPathToFreeLocation(ch, target, reach + kWaitingRing, false) ||
                CHAR_SearchPathToFreeLocation(ch, target, reach + kFarWaitingRing, false)) {
                CHAR_SetActionID(ch, kActWalk, nullptr);
            } else {
                CHAR_SetActionID(ch, kActStand, target);
            }
            return false;
        }
        ch->bApproach = 0;
        FaceTowards(ch, target);
        CHAR_SetAction(ch, act, target);
        return true;
    }
    // Out of reach of a boss, one the AI moves walks straight to a free place round it, going round
    // those at rest, rather than up to the boss and inside its picture before it steps aside.
    if (keepsToFreePlaces && CHARBOSS_IsBoss(target) && CHAR_SearchPathToFreeLocation(ch, target, reach, false)) {
        if (CHAR_PathEntersABoss(ch)) {
            // The only way to a free place leads through the boss's picture: it waits where it
            // is for a place on its own side.
            CHAR_RemovePath(ch);
            ch->bApproach = 0;
            CHAR_SetActionID(ch, kActStand, target);
            return false;
        }
        ch->bApproach = 1;
        ch->pNextAction = act;
        ch->pNextTarget = target;
        CHAR_SetActionID(ch, kActWalk, target);
        return true;
    }
    if (!SearchPathIntoReach(ch, target, reach)) {
        CHAR_SetActionID(ch, kActStand, target);
        return false;
    }
    ch->bApproach = 1;
    ch->pNextAction = act;
    ch->pNextTarget = target;
    CHAR_SetActionID(ch, kActWalk, target);
    return true;
}

bool CHAR_BeginActionID(CHARACTER* ch, int32_t id, CHARACTER* target) {
    return CHAR_BeginAction(ch, CHAR_FindAction(ch, id), target);
}

int32_t CHAR_SetActionNextTime(CHARACTER* ch, ACT* act) {
    if (ch == nullptr || act == nullptr) return 0;
    const int32_t cool = CHAR_GetActionCoolTime(ch, act);
    act->nCoolEnd = static_cast<uint32_t>(cool) + g_nGlobalCoolTimeCount;
    return cool;
}

int32_t CHAR_GetActDistance(CHARACTER* ch, const ACT* act) {
    if (act == nullptr) return 0;
    return CHAR_ClampAmount(static_cast<int64_t>(ActByte(act->nID, 5, 0)) + CHAR_GetAttr(ch, CHAR_ATTR_REACH));
}

void CHAR_SetFrameNum(CHARACTER* ch, int32_t n) {
    if (ch == nullptr) return;
    ch->nFrame = static_cast<int8_t>(n);
    ch->bFrameChanged = 1;
}

void CHAR_SetDirection(CHARACTER* ch, int32_t direction) {
    if (ch == nullptr) return;
    if (ch->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* row = MonsterRow(ch);
        if (row != nullptr && (MEM_ReadUint8(row + 27) & 0x02u) != 0) return;
    }
    ch->nDir = static_cast<int8_t>(direction);
}

bool CHAR_IsNoMove(CHARACTER* ch) {
    if (ch == nullptr || ch->nSituation != CHAR_SITUATION_ACTIVE) return true;
    if (ch->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* row = MonsterRow(ch);
        if (row != nullptr && (MEM_ReadUint8(row + 27) & 0x02u) != 0) return true;
    }
    if (CHAR_GetAttr(ch, CHAR_ATTR_MOVE_SPEED) < 1) return true;
    return (ch->nStateMask & 0x8800Du) != 0;
}

void CHAR_RemovePath(CHARACTER* ch) {
    if (ch == nullptr) return;
    PATHPOOL_FreeList(ch->pPathList);
    ch->pPathList = nullptr;
}

ACT* CHAR_LearnActionDirect(CHARACTER* ch, int32_t id, int32_t level) {
    if (ch == nullptr) return nullptr;
    ACT* act = ACTPOOL_Allocate();
    if (act == nullptr) return nullptr;
    act->nID = static_cast<uint16_t>(id);
    act->nLevel = static_cast<uint8_t>(level);
    if (!CHAR_AddAction(ch, act)) {
        ACTPOOL_Free(act);
        return nullptr;
    }
    CHAR_InitializeFromSkill(ch, id);
    return act;
}

bool CHAR_AddAction(CHARACTER* ch, ACT* act) {
    if (ch == nullptr || act == nullptr) return false;
    const uint8_t* row = ActRow(act->nID);
    const uint32_t flags = row != nullptr ? MEM_ReadUint8(row + 10) : 0;
    if ((flags & 2u) == 0) CHAR_UpdateActionInfo(ch, act);
    ACTPOOL_AddTail(&ch->pActList, act);
    if ((flags & 1u) != 0 && (flags & 2u) == 0) CHAR_AddShortcut(ch, 1, act->nID);
    return true;
}

bool CHAR_AddShortcut(CHARACTER* ch, int32_t type, int32_t id) {
    if (ch == nullptr) return false;
    if (ch == PLAYER_pActivePlayer) return PLAYER_AddShortcut(ch, type, id) != 0;
    for (int32_t i = 0; i < CHAR_SHORTCUT_COUNT; ++i) {
        if (ch->pShortcutType[i] != 0) continue;
        ch->pShortcutType[i] = static_cast<uint8_t>(type);
        ch->pShortcutID[i] = static_cast<uint16_t>(id);
        return true;
    }
    return false;
}

void CHAR_SetEquipItem(CHARACTER* ch, int32_t slot, ITEM* item) {
    if (ch == nullptr || slot < 0 || slot >= CHAR_EQUIP_COUNT) return;
    ch->pEquip[slot] = item;
    CHAR_InitializeFromEquip(ch, item, slot);
}

bool CHAR_AddActEffect(CHARACTER* owner, CHARACTER* bearer, int32_t id) {
    // An effect needs somebody to stand on as well as somebody who made it.
    if (owner == nullptr || bearer == nullptr) return false;
    const uint8_t* row = Row(EXCELDATA_EFFECTINFOBASE, id, kEffectRow);
    if (row == nullptr) return false;
    if ((MEM_ReadUint8(row + 2) & 0x04u) != 0 && !CHAR_IsActivePlayerGroup(owner)) return false;
    const int32_t animation = MEM_ReadInt16(row);
    const int32_t group = MEM_ReadInt8(row + 4);
    if (animation < 0) return false;
    EFFECT* effect = EFFECTPOOL_MakeNode(group, animation, bearer->x, bearer->y);
    if (effect == nullptr) return false;
    effect->nID = static_cast<int16_t>(id);
    switch (MEM_ReadInt8(row + 3)) {
    case 0: EFFECTLIST_AddHead(&EFFECTSYSTEM_pTopList, effect); break;
    case kGroundLayer: EFFECTLIST_AddHead(&EFFECTSYSTEM_pGroundList, effect); break;
    default: EFFECTLIST_AddHead(&bearer->pEffectList, effect); break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Equipment rules: who may put on or take off what, and moves between the bags and the slots

namespace {
constexpr int32_t kWeaponHand = 6, kOffHand = 7;
constexpr int32_t kPouch = 4;  // the bag of the items whose class has flag bit 3

bool IsBound(const ITEM* item) {
    return (ITEMDATABASE_GetFlag6(static_cast<int32_t>(ITEM_GetItemData(item))) & ITEMDATA_FLAG6_FIXED) != 0;
}

bool HasClassFlag(const ITEM* item, int32_t flag) { return item != nullptr && (ITEM_GetClassFlag(item) & flag) != 0; }

// The equipment slot of the item's class.
int32_t ClassSlot(const ITEM* item) {
    return ITEMCLASSBASE_GetSlot(ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(item))));
}

// Warriors and rogues may hold a second weapon in the off hand.
bool FightsWithTwo(const CHARACTER* ch) { return ch->nClass == 0 || ch->nClass == 2; }

bool IsEquipSlot(int32_t slot) { return slot >= 0 && slot < CHAR_EQUIP_COUNT; }

bool IsInvenPlace(int32_t bag, int32_t bagSlot) {
    return bag >= 0 && bag < INVEN_BAG_COUNT && bagSlot >= 0 && bagSlot < INVEN_BAG_SLOT_COUNT;
}

// A place the item may lie in: within its bag's slots and in the item's own bags (the pouch only
// for the pouch items, the other bags for everything else).
bool FitsPlace(const ITEM* item, int32_t bag, int32_t bagSlot) {
    if (!IsInvenPlace(bag, bagSlot) || bagSlot >= std::min<int32_t>(INVEN_GetBagSize(bag), INVEN_BAG_SLOT_COUNT)) {
        return false;
    }
    return (bag == kPouch) == HasClassFlag(item, ITEMCLASS_FLAG_BAG4);
}
}  // namespace

bool CHAR_CanChangeEquip(const CHARACTER* ch) {
    return ch != nullptr && ch->nMercenarySlot >= 0 && !CHAR_IsSpecialNPC(ch);
}

int32_t CHAR_CanEquipItem(const CHARACTER* ch, const ITEM* item) {
    if (ch == nullptr || item == nullptr || !ITEM_IsRealEquip(item) || IsBound(item)) return 0;
    if (!CHAR_CanChangeEquip(ch) || ch->nLevel < ITEM_GetEquipLevel(item)) return 0;
    const uint8_t* itemClass = ITEMCLASSBASE_GetRow(ITEMDATABASE_GetClass(static_cast<int32_t>(ITEM_GetItemData(item))));
    if (itemClass == nullptr || ch->nClass < 0 || ch->nClass > 7) return 0;
    return (MEM_ReadUint8(itemClass + 5) >> ch->nClass) & 1;
}

int32_t CHAR_CanUnequipItem(const CHARACTER* ch, const ITEM* item) {
    if (ch == nullptr || item == nullptr || IsBound(item)) return 0;
    return CHAR_CanChangeEquip(ch) ? 1 : 0;
}

int32_t CHAR_FindEquipSlot(const CHARACTER* ch, const ITEM* item) {
    if (CHAR_CanEquipItem(ch, item) == 0) return -1;
    const ITEM* weapon = ch->pEquip[kWeaponHand];
    if (FightsWithTwo(ch) && HasClassFlag(item, ITEMCLASS_FLAG_OFF_HAND) && HasClassFlag(weapon, ITEMCLASS_FLAG_OFF_HAND)) {
        // A second weapon goes to the off hand unless what is there stays; then it takes the
        // weapon hand's place, if that weapon can come off.
        const ITEM* offHand = ch->pEquip[kOffHand];
        if (offHand == nullptr || CHAR_CanUnequipItem(ch, offHand) != 0) return kOffHand;
        if (CHAR_CanUnequipItem(ch, weapon) == 0) return -1;
        return kWeaponHand;
    }
    const int32_t slot = ClassSlot(item);
    return IsEquipSlot(slot) ? slot : -1;
}

int32_t CHAR_FindSlotInEquip(const CHARACTER* ch, const ITEM* item) {
    if (ch == nullptr || item == nullptr) return -1;
    for (int32_t slot = 0; slot < CHAR_EQUIP_COUNT; ++slot) {
        if (ch->pEquip[slot] == item) return slot;
    }
    return -1;
}

void CHAR_ResetEquipItem(CHARACTER* ch, int32_t slot) {
    if (ch == nullptr || !IsEquipSlot(slot) || ch->pEquip[slot] == nullptr) return;
    ITEM* item = ch->pEquip[slot];
    ch->pEquip[slot] = nullptr;
    CHAR_InitializeFromEquip(ch, item, slot);
}

bool CHAR_EquipItemFromInvenToSlot(CHARACTER* ch, int32_t bag, int32_t bagSlot, int32_t slot) {
    if (ch == nullptr || !IsEquipSlot(slot) || !IsInvenPlace(bag, bagSlot)) return false;
    ITEM* item = INVEN_pItem[bag][bagSlot];
    if (item == nullptr || CHAR_CanEquipItem(ch, item) == 0) return false;
    if (slot != ClassSlot(item) &&
        !(slot == kOffHand && FightsWithTwo(ch) && HasClassFlag(item, ITEMCLASS_FLAG_OFF_HAND))) {
        return false;
    }

    // What has to come off first: both hands for a two-handed weapon; the two-handed weapon for
    // anything going to the off hand; and whatever fills the slot itself.
    int32_t removed[2];
    int32_t count = 0;
    if (HasClassFlag(item, ITEMCLASS_FLAG_TWO_HANDED)) {
        if (ch->pEquip[kWeaponHand] != nullptr) removed[count++] = kWeaponHand;
        if (ch->pEquip[kOffHand] != nullptr) removed[count++] = kOffHand;
    } else {
        if (slot == kOffHand && HasClassFlag(ch->pEquip[kWeaponHand], ITEMCLASS_FLAG_TWO_HANDED)) {
            removed[count++] = kWeaponHand;
        }
        if (ch->pEquip[slot] != nullptr) removed[count++] = slot;
    }

    // Everything is checked before anything moves: the first item removed takes the place the new
    // one leaves, the second needs a free place of its own.
    for (int32_t i = 0; i < count; ++i) {
        if (CHAR_CanUnequipItem(ch, ch->pEquip[removed[i]]) == 0) return false;
    }
    if (count >= 1 && !FitsPlace(ch->pEquip[removed[0]], bag, bagSlot)) return false;
    if (count == 2 && (INVEN_IsHavingEmptySlot(1, 0) == 0 || INVEN_FindSaveSlot(ch->pEquip[removed[1]], nullptr) == 0)) {
        return false;
    }

    INVEN_pItem[bag][bagSlot] = nullptr;
    if (count >= 1) CHAR_UnequipItemToInvenSlot(ch, removed[0], bag, bagSlot);
    if (count == 2) CHAR_UnequipItemToInven(ch, removed[1]);
    CHAR_SetEquipItem(ch, slot, item);
    return true;
}

bool CHAR_EquipItemFromInven(CHARACTER* ch, int32_t bag, int32_t bagSlot) {
    if (ch == nullptr || !IsInvenPlace(bag, bagSlot)) return false;
    const int32_t slot = CHAR_FindEquipSlot(ch, INVEN_pItem[bag][bagSlot]);
    return slot >= 0 && CHAR_EquipItemFromInvenToSlot(ch, bag, bagSlot, slot);
}

bool CHAR_UnequipItemToInvenSlot(CHARACTER* ch, int32_t slot, int32_t bag, int32_t bagSlot) {
    if (ch == nullptr || !IsEquipSlot(slot) || ch->pEquip[slot] == nullptr) return false;
    ITEM* item = ch->pEquip[slot];
    // A bound item stays on, and a special NPC keeps what it wears.
    if (CHAR_CanUnequipItem(ch, item) == 0) return false;
    if (!FitsPlace(item, bag, bagSlot) || INVEN_pItem[bag][bagSlot] != nullptr) return false;
    INVEN_pItem[bag][bagSlot] = item;
    CHAR_ResetEquipItem(ch, slot);
    return true;
}

bool CHAR_UnequipItemToInven(CHARACTER* ch, int32_t slot) {
    if (ch == nullptr || !IsEquipSlot(slot) || ch->pEquip[slot] == nullptr) return false;
    INVENPOS pos = 0;
    if (INVEN_FindSaveSlot(ch->pEquip[slot], &pos) == 0) return false;
    return CHAR_UnequipItemToInvenSlot(ch, slot, pos >> 5, pos & 0x1F);
}

// ---------------------------------------------------------------------------------------------
// Life, sides and targets

void CHAR_SetWaitCoord(CHARACTER* ch, int32_t direction) {
    if (ch == nullptr) return;
    // Down to the grid line below the value, up to the one above, or to the nearer one (a
    // remainder of 4 or less goes down).
    const auto snap = [](int32_t v, int32_t way) {
        const int32_t r = v & 7;
        if (r == 0) return v;
        if (way < 0 || (way == 0 && r <= 4)) return v - r;
        return v - r + 8;
    };
    const int32_t wayX = direction == UTIL_DIR_LEFT ? -1 : direction == UTIL_DIR_RIGHT ? 1 : 0;
    const int32_t wayY = direction == UTIL_DIR_UP ? -1 : direction == UTIL_DIR_DOWN ? 1 : 0;
    ch->x = static_cast<int16_t>(snap(ch->x, wayX));
    ch->y = static_cast<int16_t>(snap(ch->y, wayY));
    ch->bAlignGrid = 0;
}

int32_t CHAR_GetDistance(CHARACTER* a, CHARACTER* b) {
    if (a == nullptr || b == nullptr) return 0;
    RECT ra, rb;
    CHAR_GetAreaRect(a, a->x, a->y, &ra);
    CHAR_GetAreaRect(b, b->x, b->y, &rb);
    return UTIL_GetRectDistance(&ra, &rb) + 2;
}

bool CHAR_SearchPathAsTargetAndNotify(CHARACTER* ch, CHARACTER* target, int32_t range,
                                      void (*callback)(CHARACTER*)) {
    if (!CHAR_SearchPathAsTarget(ch, target, range)) return false;
    if (callback != nullptr) ch->fpPathEnd = callback;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Summons, summon bombs and heals

namespace {
constexpr uint32_t kStatusSummon = 12;
constexpr int32_t kActSummoning = 95, kActSummonBomb = 101;
constexpr int32_t kSummonUnits = 30;          // units of 15 frames a summon lasts at least
constexpr int32_t kSummonGap = 32, kSummonSpread = 48;
constexpr int32_t kAppearEffect = 29;         // EFFECTINFOBASE row shown on a new summon
constexpr int32_t kBombAnimation = 1553;      // animation of sprite group 1 where a bomb bursts
constexpr int32_t kBombTargets = 8;
constexpr int32_t kConstHealHate = 1;         // CONSTBASE row: hate factor of healing
constexpr int32_t kAttrHealPower = 63, kAttrHate = 78;
constexpr int32_t kMonsterRowBytes = 4;       // bytes of a MONDATABASE row a summon needs to exist

// The monster a monster summons by its data id; -1 for one that summons nothing.
int32_t MonsterSummon(int32_t id) {
    struct Pair {
        int32_t summoner, summon;
    };
    static constexpr Pair kTable[] = {
        {46, 315},  {434, 315}, {451, 315}, {464, 315}, {476, 315}, {135, 316}, {435, 316}, {442, 316},
        {465, 316}, {478, 316}, {161, 382}, {444, 382}, {222, 318}, {295, 453},
    };
    for (const Pair& p : kTable) {
        if (p.summoner == id) return p.summon;
    }
    return -1;
}

// The monster a hero, mercenary or NPC summons with the summoning skill at a level (0: unknown).
int32_t PersonSummon(int32_t level) {
    if (level >= 16) return 325;
    if (level >= 13) return 324;
    if (level >= 9) return 323;
    if (level >= 5) return 322;
    return 321;
}

// True when ch is a summon of summoner (its status 12 links to it).
bool IsSummonOf(const CHARACTER* ch, const CHARACTER* summoner) {
    if (!CHAR_HasStatus(ch, kStatusSummon)) return false;
    const CHARSTATE* bond = CHAR_FindCharState(ch, static_cast<int32_t>(kStatusSummon));
    return bond != nullptr && bond->pLinked == summoner;
}

int16_t ClampCoord(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
}  // namespace

void CHAR_Act_Heal(CHARACTER* healer, CHARACTER* target, int32_t amount) {
    if (healer == nullptr || target == nullptr) return;
    if (target->nSituation == CHAR_SITUATION_DYING || target->nSituation == CHAR_SITUATION_DEAD_MEMBER) return;
    if (target->nLife <= 0) return;
    const int64_t gain = int64_t{amount} * CHAR_GetAttr(healer, kAttrHealPower) / 1000;
    // A heal never takes life away: a negative amount or healing power heals nothing.
    if (gain <= 0) return;
    const int32_t before = target->nLife;
    CHAR_AddLife(target, static_cast<int32_t>(std::min<int64_t>(gain, INT32_MAX)));
    const int64_t gained = int64_t{target->nLife} - before;
    if (gained <= 0) return;
    const uint8_t* factor = Row(EXCELDATA_CONSTBASE, kConstHealHate, 2);
    const int64_t h = int64_t{factor != nullptr ? MEM_ReadInt16(factor) : 0} * gained * CHAR_GetAttr(healer, kAttrHate);
    const int32_t hate = static_cast<int32_t>(std::clamp<int64_t>(h / 100000, INT32_MIN, INT32_MAX));
    if (hate <= 0 || CHARSYSTEM_pPool == nullptr) return;
    for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
        CHARACTER* c = &CHARSYSTEM_pPool[i];
        if (c->nSituation != CHAR_SITUATION_ACTIVE || c->pTarget != target || !CHAR_IsHostile(c, target)) continue;
        HATESYSTEM_Add(c, healer, hate);
    }
}

bool CHAR_Act_Summon(CHARACTER* summoner, int32_t keep) {
    if (summoner == nullptr) return false;
    if (keep != 1 && CHARSYSTEM_pPool != nullptr) {
        // Earlier summons go, including one still appearing.
        for (int32_t i = 0; i < CHARSYSTEM_POOL_SIZE; ++i) {
            CHARACTER* c = &CHARSYSTEM_pPool[i];
            if (c->nSituation != CHAR_SITUATION_ACTIVE && c->nSituation != CHAR_SITUATION_REAPPEARING) continue;
            if (IsSummonOf(c, summoner)) CHAR_SetSituation(c, CHAR_SITUATION_VANISHING);
        }
    }
    int32_t units = kSummonUnits;
    int32_t id = -1;
    const ACT* skill = nullptr;
    if (summoner->nKind == CHAR_KIND_MONSTER) {
        id = MonsterSummon(summoner->nDataID);
    } else {
        skill = KnownAction(summoner, kActSummoning);
        id = PersonSummon(skill != nullptr ? skill->nLevel : 0);
    }
    // A monster without its row would stand on the map with nothing to draw or fight with.
    if (id < 0 || Row(EXCELDATA_MONDATABASE, id, kMonsterRowBytes) == nullptr) return false;
    CHARACTER* summon = CHARSYSTEM_Produce(CHAR_KIND_MONSTER, id);
    if (summon == nullptr) return false;
    if (skill != nullptr) {
        CHAR_SetLevel(summon, summoner->nLevel);
        summon->nLife = CHAR_GetAttr(summon, CHAR_ATTR_MAX_LIFE);
        units = kSummonUnits + 2 * skill->nLevel;
    }
    if (!CHAR_SetCharState(summoner, summon, static_cast<int32_t>(kStatusSummon), units)) {
        CHARSYSTEM_Free(summon);
        return false;
    }
    CHAR_ResetAttrUpdated(summon, CHAR_ATTR_MAX_LIFE);
    summon->nLife = CHAR_GetAttr(summon, CHAR_ATTR_MAX_LIFE);
    int32_t x = summoner->x, y = summoner->y;
    if (!CHAR_FindCharacterLocation(summoner, summon, summoner->nDir, kSummonGap, kSummonSpread, &x, &y)) {
        x = summoner->x;
        y = summoner->y;
    }
    summon->x = static_cast<int16_t>(x);
    summon->y = static_cast<int16_t>(y);
    summon->nSide = summoner->nSide;
    summon->nDir = summoner->nDir;
    CHAR_SetSituation(summon, CHAR_SITUATION_REAPPEARING);
    CHAR_AddActEffect(summoner, summon, kAppearEffect);
    return true;
}

bool CHAR_Act_SummonBomb(CHARACTER* owner, CHARACTER* bomb, int32_t percent) {
    if (owner == nullptr || bomb == nullptr) return false;
    // Only a summon bursts: the owner itself, a party member or an enemy would otherwise be taken
    // off the map.
    if (bomb == owner || !CHAR_HasStatus(bomb, kStatusSummon)) return false;
    const uint8_t* act = Row(EXCELDATA_ACTDATABASE, kActSummonBomb, 6);
    if (act == nullptr) return false;
    const int32_t range = MEM_ReadUint8(act + 5);
    CHARACTER* targets[kBombTargets];
    const int32_t n = CHAR_MakeTargetList(owner, nullptr, bomb->x, bomb->y, CHAR_TARGET_ENEMIES, range, targets, kBombTargets);
    const int64_t d = int64_t{CHAR_GetAttr(bomb, CHAR_ATTR_MAX_LIFE)} * percent / 100;
    const int32_t damage = static_cast<int32_t>(std::clamp<int64_t>(d, 0, INT32_MAX));
    for (int32_t i = 0; i < n; ++i) CHAR_Act_M_DD(owner, targets[i], damage, kActSummonBomb);
    EFFECTSYSTEM_AddEffect(kBombAnimation, bomb->x, bomb->y, 0, false);
    CHARSYSTEM_Remove(bomb);
    return true;
}

bool CHAR_FindCharacterLocation(CHARACTER* ch, CHARACTER* other, int32_t dir, int32_t gap, int32_t spread,
                                int32_t* x, int32_t* y) {
    if (ch == nullptr || other == nullptr) return false;
    RECT area;
    CHAR_GetAreaRect(ch, ch->x, ch->y, &area);
    const int64_t g = gap, s = spread;
    const int32_t first = dir & 3;
    for (int32_t turn : {0, 1, 3, 2}) {
        const int32_t side = (first + turn) & 3;
        int64_t px = ch->x, py = ch->y;
        RECT box{};
        switch (side) {
        case UTIL_DIR_DOWN:
            py = area.bottom + g;
            box = RECT{ClampCoord(px - s), ClampCoord(area.bottom - 8), ClampCoord(px + s), ClampCoord(py + s)};
            break;
        case UTIL_DIR_LEFT:
            px = area.left - g;
            box = RECT{ClampCoord(px - s), ClampCoord(py - s), ClampCoord(area.left - 8), ClampCoord(py + s)};
            break;
        case UTIL_DIR_UP:
            py = area.top - g;
            box = RECT{ClampCoord(px - s), ClampCoord(py - s), ClampCoord(px + s), ClampCoord(area.top - 8)};
            break;
        default:
            px = area.right + g;
            box = RECT{ClampCoord(area.right - 8), ClampCoord(py - s), ClampCoord(px + s), ClampCoord(py + s)};
            break;
        }
        int32_t fx = 0, fy = 0;
        if (!CHAR_FindValidLocationEx(other, (side + 2) & 3, ClampCoord(px), ClampCoord(py), &box, &fx, &fy)) continue;
        if (!CHAR_SearchSimplePath(ch, ch->x, ch->y, fx, fy)) continue;
        if (x != nullptr) *x = fx;
        if (y != nullptr) *y = fy;
        return true;
    }
    return false;
}

// A special NPC has bit 2 of its NPCINFOBASE flags.
bool CHAR_IsSpecialNPC(const CHARACTER* ch) {
    if (ch == nullptr || ch->nKind != CHAR_KIND_NPC) return false;
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, ch->nDataID, 3);
    return row != nullptr && (MEM_ReadUint8(row + 2) & 0x04u) != 0;
}

bool CHAR_IsStallNPC(const CHARACTER* ch) {
    constexpr uint16_t kStallKeeper = 421;
    return ch != nullptr && ch->nKind == CHAR_KIND_NPC && ch->nDataID == kStallKeeper;
}
