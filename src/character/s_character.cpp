#include "character/s_character.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character_attr.h"
#include "character/s_charstate.h"
#include "character/s_effect.h"
#include "character/s_hate.h"
#include "character/s_path.h"
#include "character/s_character_system.h"
#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/main.h"
#include "graphics/i_graphic.h"
#include "host/host_trace.h"
#include "ui/s_ui_control.h"
#include "world/s_item.h"
#include "world/s_npc.h"
#include "world/s_party.h"

namespace {
constexpr int32_t kDeathEffectRow = 84;      // EFFECTINFOBASE row of the ground effect of a death
constexpr int32_t kHeroNameRow = 42;         // TEXTDATABASE row of the hero's default name
constexpr int32_t kHiddenNameRow = 81;       // SYMBOLBASE row shown for a hidden name
constexpr uint32_t kNoSound = 65535;
constexpr int32_t kGroundLayer = 3;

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

// Least form until the relations land: every name in white.
uint32_t CHAR_GetTargetColor(const CHARACTER*, const CHARACTER*) { return COLOR_nValue[0]; }

// Least form until the act set-up lands.
void CHAR_SetActionID(CHARACTER* ch, int32_t id, CHARACTER* target) {
    host::trace("CHAR_SetActionID", ch != nullptr, id, target != nullptr);
}

// Least form until the equipment rules land.
void CHAR_SetEquipItem(CHARACTER* ch, int32_t slot, ITEM* item) {
    if (ch == nullptr || slot < 0 || slot >= CHAR_EQUIP_COUNT) return;
    ch->pEquip[slot] = item;
    CHAR_InitializeFromEquip(ch, item, slot);
}

// Least form until the act set-up lands.
bool CHAR_MakeDefaultAttack(CHARACTER* ch) {
    host::trace("CHAR_MakeDefaultAttack", ch != nullptr);
    return false;
}

// Least form until the act set-up lands.
void CHAR_UpdateActionInfoAll(CHARACTER* ch) { host::trace("CHAR_UpdateActionInfoAll", ch != nullptr); }

// Least form until character drawing lands.
void CHAR_UpdateCostumePartsIndex(CHARACTER* ch) { host::trace("CHAR_UpdateCostumePartsIndex", ch != nullptr); }

// Least form until the act set-up lands.
bool CHAR_AddActEffect(CHARACTER* owner, CHARACTER* bearer, int32_t id) {
    host::trace("CHAR_AddActEffect", owner != nullptr, bearer != nullptr, id);
    return false;
}

// Least form until the display helpers land.
void CHAR_MakeDisplayInfo(CHARACTER* ch) {
    if (ch == nullptr) return;
    ch->nDisplayType = -1;
    ch->nDisplayInfo = -1;
    if (ch->nKind == CHAR_KIND_HERO) {
        ch->nDisplayType = 4;
        ch->nDisplayInfo = 0;
    } else if (ch->nKind == CHAR_KIND_MONSTER || ch->nKind == CHAR_KIND_NPC) {
        const bool monster = ch->nKind == CHAR_KIND_MONSTER;
        const uint8_t* row = monster ? EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, ch->nDataID, 25)
                                     : EXCELDATA_GetRowSized(EXCELDATA_NPCINFOBASE, ch->nDataID, 5);
        if (row == nullptr) return;
        ch->nDisplayType = static_cast<int8_t>(MEM_ReadInt8(row + (monster ? 23 : 3)));
        ch->nDisplayInfo = static_cast<int16_t>(MEM_ReadUint8(row + (monster ? 24 : 4)));
    }
}

// Least form until character drawing lands.
int32_t CHAR_GetDisplayType(CHARACTER* ch) {
    if (ch == nullptr) return -1;
    if (ch->nDisplayType == -2) CHAR_MakeDisplayInfo(ch);
    return ch->nDisplayType;
}

// Least form until character drawing lands.
int32_t CHAR_GetDisplayInfo(CHARACTER* ch) {
    if (ch == nullptr) return -1;
    if (ch->nDisplayInfo == -2) CHAR_MakeDisplayInfo(ch);
    return ch->nDisplayInfo;
}

// Least form until character drawing lands: a box standing on the foot point, in a colour of the
// record's place in the pool, outlined in black.
void CHAR_Draw(CHARACTER* ch, int32_t x, int32_t y) {
    if (ch == nullptr || GRP_procGetPixelFromRGB == nullptr) return;
    static const uint8_t kColours[8][3] = {{230, 60, 60},  {60, 200, 80},  {70, 110, 230}, {240, 200, 40},
                                           {200, 80, 220}, {60, 210, 220}, {250, 140, 40}, {240, 240, 240}};
    const std::ptrdiff_t index = CHARSYSTEM_pPool != nullptr ? ch - CHARSYSTEM_pPool : 0;
    const uint8_t* c = kColours[static_cast<size_t>(index >= 0 ? index : 0) % 8];
    GRP_nColor = GRP_procGetPixelFromRGB(c[0], c[1], c[2]);
    GRP_FillRect(x - 5, y - 13, 10, 14);
    GRP_nColor = GRP_procGetPixelFromRGB(0, 0, 0);
    GRP_DrawRect(x - 5, y - 13, 10, 14);
}

// Least form until character drawing lands.
void CHAR_DrawDying(CHARACTER* ch, int32_t x, int32_t y, int32_t) { CHAR_Draw(ch, x, y); }

// Least form until character drawing lands.
void CHAR_DrawRevive(CHARACTER* ch, int32_t x, int32_t y, int32_t) { CHAR_Draw(ch, x, y); }

// Least form until character drawing lands: every character casts a shadow.
bool CHAR_IsDrawShadow(const CHARACTER* ch) { return ch != nullptr; }

// Least form until the AI lands.
bool CHAR_IsHostile(const CHARACTER* a, const CHARACTER* b) {
    if (a == nullptr || b == nullptr) return false;
    return (a->nSide == CHAR_SIDE_HOSTILE && b->nSide == CHAR_SIDE_PLAYER) ||
           (a->nSide == CHAR_SIDE_PLAYER && b->nSide == CHAR_SIDE_HOSTILE);
}

// Least form until combat resolution lands.
void CHAR_AddLife(CHARACTER* ch, int32_t delta) {
    if (ch == nullptr) return;
    const int64_t life = int64_t{ch->nLife} + delta;
    ch->nLife = static_cast<int32_t>(std::clamp<int64_t>(life, 0, std::max(CHAR_GetAttr(ch, CHAR_ATTR_MAX_LIFE), 0)));
}

// Least form until combat resolution lands.
void CHAR_AddMana(CHARACTER* ch, int32_t delta) {
    if (ch == nullptr) return;
    const int64_t mana = int64_t{ch->nMana} + delta;
    ch->nMana = static_cast<int32_t>(std::clamp<int64_t>(mana, 0, std::max(CHAR_GetAttr(ch, CHAR_ATTR_MAX_MANA), 0)));
}

// Least form until combat resolution lands: the life lost and the hate.
void CHAR_AddDamage(CHARACTER* att, CHARACTER* def, int32_t damage, int32_t result, bool skill) {
    host::trace("CHAR_AddDamage", att != nullptr, def != nullptr, damage, result, skill);
    if (def == nullptr || damage <= 0 || ((def->nStateMask >> 9) & 1u) != 0) return;
    CHAR_AddLife(def, -damage);
    if (att != nullptr) HATESYSTEM_Add(def, att, static_cast<int32_t>(int64_t{damage} * CHAR_GetAttr(att, 78) / 1000));
}

// Least form until the act set-up lands.
bool CHAR_BeginAction(CHARACTER* ch, ACT* act, CHARACTER* target) {
    host::trace("CHAR_BeginAction", ch != nullptr, act != nullptr, target != nullptr);
    return false;
}

// Least form until character drawing lands.
int32_t CHAR_GetPartyIndex(const CHARACTER* ch) {
    if (ch == nullptr) return -1;
    for (int32_t i = 0; i < 3; ++i) {
        if (PARTY_pChar[i] == ch) return i;
    }
    return -1;
}

// Least form until per-frame processing lands: the undo of the buff's units.
BUFF* CHAR_RemoveBuff(CHARACTER* ch, BUFF* buff) {
    CHAR_InitializeFromBuff(ch, buff, false);
    return buff;
}

// Least form until per-frame processing lands.
void CHAR_RemoveBuffAll(CHARACTER* ch) {
    if (ch == nullptr) return;
    while (ch->pBuffList != nullptr) {
        CHAR_RemoveBuff(ch, ch->pBuffList);
        BUFFPOOL_Free(BUFFPOOL_PopHead(&ch->pBuffList));
    }
}

// Least form until the act set-up lands.
ACT* CHAR_FindAction(CHARACTER* ch, int32_t id) {
    for (ACT* act = ch != nullptr ? ch->pActList : nullptr; act != nullptr; act = act->pNext) {
        if (act->nID == id) return act;
    }
    return nullptr;
}

// Least form until starting actions land: no act, or its cool-down.
int32_t CHAR_GetActionState(CHARACTER* ch, ACT* act) {
    if (ch == nullptr || act == nullptr) return 5;
    return act->nCoolEnd > g_nGlobalCoolTimeCount ? 2 : 0;
}
