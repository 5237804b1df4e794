/*
 * Turns quick-slot keys and act requests into started acts, with the target chosen by the target
 * kind in the act's table row. It also reports whether an act can be used, works out cool-downs
 * and the levels skills need, resets stats and skills, and keeps a 16-bit skill-open mask.
 * CHAR_ProcessShortcut maps a key to a bar slot, then StartShortcutAct or UseShortcutItem runs it.
 * Acts start through CHAR_StartActionEx. CHAR_StartActionNext goes through NextActOf, which puts
 * the default attack in place of a skill still cooling down. A free-enemy act that finds nobody
 * goes to FallBack, which can lead back into CHAR_StartActionEx, so FallBack guards against
 * running inside itself.
 */
#include "character/s_character_skill.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "character/s_character_target.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "ui/s_ui.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mercenary_system.h"
#include "world/s_player.h"

namespace {
// The six quick-slot keys are KEYSET_nData entries 5 to 10. A key's column (0 to 5) plus
// PLAYER_nShortcutIndex picks the bar slot.
constexpr int32_t kFirstShortcutKey = 5, kShortcutKeys = 6;
constexpr int32_t kActStand = 0;
constexpr int32_t kActSummoning = 95, kActSummonAttack = 97, kActNoCoolOverride = 100, kActSummonBurst = 101;
constexpr int32_t kActSummonHaste = 109;
constexpr int32_t kItemCure = 878;              // cures the statuses that keep the bar locked
constexpr uint32_t kNoShortcutStates = 0x8883Cu;  // statuses 2, 3, 4, 5, 11, 15, 19
constexpr uint32_t kStatusSilenced = 8;
constexpr uint8_t kHitPending = 0x01;
// Table cool-downs and the cool-time attribute count in units of 15 frames, so a table value of 4
// means 60 frames.
constexpr int32_t kFramesPerUnit = 15;
constexpr int32_t kSummonHasteFrames = 60;     // frames act 109 takes off act 95 per level
constexpr int32_t kNoSummonSymbol = 134;
constexpr int32_t kNoSummonFrames = 30;
constexpr int32_t kBlessingBonusConst = 25;
constexpr int32_t kTrainRowSize = 9;
constexpr uint16_t kAllSkillsOpen = 0xFFFF;
constexpr int32_t kSkillSlots = 16;

// The target kind is byte 2 of the act's row, read through a 3-byte lookup. A missing row gives
// kind 0.
int32_t TargetKind(int32_t id) {
    const uint8_t* row = ACTDATA_GetRow(id, 3);
    return row != nullptr ? MEM_ReadUint8(row + 2) : 0;
}

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kSkillSlots; }

// The act CHAR_StartActionNext would start: the next act, or the default attack in place of a
// skill still cooling down; null without a next act.
ACT* NextActOf(CHARACTER* ch) {
    ACT* next = ch->pNextAction;
    // A skill counts as cooling while its end mark is still ahead of the global cool counter. An
    // act that is not a skill is never swapped.
    if (next != nullptr && ACTDATA_IsSkill(next->nID) && next->nCoolEnd > g_nGlobalCoolTimeCount) {
        next = CHAR_GetDefaultAttack(ch);
    }
    return next;
}

void Stand(CHARACTER* ch) { CHAR_SetActionID(ch, kActStand, nullptr); }

// An act aimed at one enemy: the enemy search, the gaze target and the target-name line of the
// player, then the approach or the act.
bool StartOnEnemy(CHARACTER* ch, ACT* act, bool search) {
    CHARACTER* target = CHAR_GetEnemyTarget(ch, act, search);
    if (target == nullptr) {
        Stand(ch);
        return false;
    }
    if (ch == PLAYER_pActivePlayer) {
        if (target == PLAYER_pGazeTarget) PLAYER_pGazeTarget = nullptr;
        if (target != ch->pTarget || SCROLLTEXT_Target.pChar != target) {
            SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
            SCROLLTEXT_SetTarget(target);
        }
    }
    return CHAR_BeginAction(ch, act, target);
}

// A free-enemy act that found nobody falls back on the next act, once: when that would be the act
// that just failed or the one running (an act that is its own follow-up), the character stands
// instead of trying the same act again and again.
void FallBack(CHARACTER* ch, ACT* failed) {
    // FallBack calls CHAR_StartActionNext, which can reach CHAR_StartActionEx and then FallBack
    // again. This flag is set across that call, so a nested FallBack stands instead of recursing.
    // The flag is cleared again afterwards.
    static bool falling = false;
    ACT* next = NextActOf(ch);
    if (falling || next == nullptr || next == failed || next == ch->pAction) {
        Stand(ch);
        return;
    }
    falling = true;
    CHAR_StartActionNext(ch);
    falling = false;
}

bool StartShortcutAct(CHARACTER* ch, const SHORTCUT& slot) {
    // Acts are refused while any lock status is on, or while bit 0 of nFlags (cleared when a hit
    // lands) is still set.
    if ((ch->nStateMask & kNoShortcutStates) != 0 || (ch->nFlags & kHitPending) != 0) return false;
    if (slot.nID == kActSummonAttack || slot.nID == kActSummonBurst) {
        CHARACTER* summon = nullptr;
        // Summon attacks need at least one summon nearby, and the search stops at the first one
        // found. Without a summon, a centred message shows for 30 frames and the act does not
        // start.
        if (CHAR_MakeTargetList(ch, nullptr, ch->x, ch->y, CHAR_TARGET_SUMMONS, 0, &summon, 1) == 0) {
            INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, UI_GetTableText(EXCELDATA_SYMBOLBASE, kNoSummonSymbol), 0, 0, 0,
                                 kNoSummonFrames, 0, nullptr);
            return false;
        }
    }
    return CHAR_StartActionEx(ch, CHAR_FindAction(ch, slot.nID), true);
}

void UseShortcutItem(CHARACTER* ch, const SHORTCUT& slot) {
    // The cure item stays usable under the lock statuses, since it is what lifts them.
    if ((ch->nStateMask & kNoShortcutStates) != 0 && slot.nID != kItemCure) return;
    if (CHAR_UseItem(ch, INVEN_FindItem(slot.nID))) PLAYER_UpdateShortcut(slot.nID);
}
}  // namespace

bool CHAR_ProcessShortcut(CHARACTER* ch, int32_t key) {
    int32_t column = 0;
    while (column < kShortcutKeys && KEYSET_nData[kFirstShortcutKey + column] != key) ++column;
    if (column == kShortcutKeys) return false;
    const int32_t i = column + PLAYER_nShortcutIndex;
    // From here on the key counts as handled, so true is returned even when nothing can start.
    if (ch == nullptr || i < 0 || i >= PLAYER_SHORTCUT_COUNT) return true;
    SHORTCUT& slot = PLAYER_ShortcutBar[i];
    if (slot.nType == SHORTCUT_TYPE_EMPTY || SHORTCUT_GetState(ch, &slot) != SHORTCUT_STATE_READY) return true;
    if (slot.nType == SHORTCUT_TYPE_ACT) {
        StartShortcutAct(ch, slot);
    } else if (slot.nType == SHORTCUT_TYPE_ITEM) {
        UseShortcutItem(ch, slot);
    }
    return true;
}

bool CHAR_StartActionEx(CHARACTER* ch, ACT* act, bool search) {
    if (ch == nullptr || act == nullptr) return false;
    const int32_t kind = TargetKind(act->nID);
    // One-target acts go through StartOnEnemy, which may walk up to the target before the act
    // begins.
    if (kind == CHAR_TARGET_ONE) return StartOnEnemy(ch, act, search);
    CHARACTER* target = ch->pTarget;
    if (kind == CHAR_TARGET_FREE_ENEMY) {
        CHARACTER* enemy = nullptr;
        // This call only checks that some enemy is within the act's reach. The act itself then
        // starts with no target.
        if (CHAR_MakeTargetList(ch, nullptr, ch->x, ch->y, kind, CHAR_GetActDistance(ch, act), &enemy, 1) == 0) {
            FallBack(ch, act);
            return false;
        }
        target = nullptr;
    }
    // The act starts where the character stands, so no approach is left pending for
    // ProcessMovement to finish.
    ch->bApproach = 0;
    CHAR_SetAction(ch, act, target);
    return true;
}

bool CHAR_StartActionNext(CHARACTER* ch) {
    if (ch == nullptr) return false;
    ACT* next = NextActOf(ch);
    if (next == nullptr) {
        Stand(ch);
        return false;
    }
    return CHAR_StartActionEx(ch, next, false);
}

bool CHAR_StartActionID(CHARACTER* ch, int32_t id) {
    if (ch == nullptr) return false;
    return CHAR_StartActionEx(ch, CHAR_FindAction(ch, id), false);
}

int32_t CHAR_GetActionState(CHARACTER* ch, ACT* act) {
    if (ch == nullptr || act == nullptr) return CHAR_ACTION_NONE;
    // The checks run in this order, so an act that is short of mana and also cooling reports
    // NO_MANA.
    if (ch->nMana < ACT_GetMana(act)) return CHAR_ACTION_NO_MANA;
    if (act->nCoolEnd > g_nGlobalCoolTimeCount) return CHAR_ACTION_COOLING;
    if (ACTDATA_IsSkill(act->nID) && CHAR_HasStatus(ch, kStatusSilenced)) return CHAR_ACTION_SILENCED;
    const uint8_t* row = ACTDATA_GetRow(act->nID, 7);
    if (row == nullptr || !CHAR_CheckCondition(ch, MEM_ReadUint8(row + 6))) return CHAR_ACTION_CONDITION;
    return CHAR_ACTION_READY;
}

bool CHAR_IsSkillOn(const CHARACTER* ch) {
    return ch != nullptr && ch->pAction != nullptr && ACTDATA_IsSkill(ch->pAction->nID);
}

int32_t CHAR_GetActionCoolTime(CHARACTER* ch, const ACT* act) {
    if (act == nullptr) return 0;
    const uint8_t* row = ACTDATA_GetRow(act->nID, 16);
    // The base cool-down is the 16-bit value at offset 14 of the row, times 15. A missing row
    // gives 0.
    const int32_t base = row != nullptr ? static_cast<int32_t>(MEM_ReadUint16(row + 14)) * kFramesPerUnit : 0;
    if (ACTDATA_IsSkill(act->nID)) {
        const int32_t override = CHAR_GetAttr(ch, CHAR_ATTR_COOL_TIME);
        // For every skill except act 100, a cool-time attribute of 1 or more replaces the table
        // value. For example, an attribute of 3 gives 45 frames.
        if (override >= 1 && act->nID != kActNoCoolOverride) {
            return CHAR_ClampAmount(static_cast<int64_t>(override) * kFramesPerUnit);
        }
    }
    if (act->nID == kActSummoning && ch != nullptr) {
        const ACT* haste = CHAR_FindAction(ch, kActSummonHaste);
        if (haste == nullptr) return base;
        // Each level of act 109 takes 60 frames off. With a base of 300 and level 2, the cool-down
        // is 180. At level 5 the result is below 1, so it becomes 15 frames.
        const int32_t cool = base - kSummonHasteFrames * static_cast<int32_t>(haste->nLevel);
        return cool < 1 ? kFramesPerUnit : cool;
    }
    return base;
}

int32_t CHAR_GetNeededLevelForSkill(CHARACTER*, int32_t act, int32_t level) {
    const uint8_t* row = ACTDATA_GetRow(act, 23);
    // Byte 22 of the act row is its training row. A negative value means the act has no training,
    // so the result is 0.
    if (row == nullptr || MEM_ReadInt8(row + 22) < 0) return 0;
    const uint8_t* train = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, MEM_ReadInt8(row + 22), kTrainRowSize);
    if (train == nullptr) return 0;
    // The result is the first level plus one step per extra level. For example, with byte 4 = 10,
    // byte 7 = 3 and level 4, the result is 10 + 3 × 3 = 19.
    return static_cast<int32_t>(MEM_ReadUint8(train + 4)) + (level - 1) * static_cast<int32_t>(MEM_ReadUint8(train + 7));
}

int32_t CHAR_GetUsedSkillPoint(const CHARACTER* ch) {
    if (ch == nullptr) return 0;
    int32_t used = 0;
    for (const ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        if (ACTDATA_IsSkill(act->nID)) used += act->nLevel;
    }
    return used;
}

void CHAR_InitializeStatus(CHARACTER* ch) {
    if (ch == nullptr) return;
    for (int32_t i = 0; i < CHAR_STAT_COUNT; ++i) CHAR_SetStatMain(ch, i, 0);
    // A level of 0 gives 0 points rather than a negative value cast into the 8-bit field.
    ch->nStatusPoint = static_cast<uint8_t>(ch->nLevel > 0 ? ch->nLevel - 1 : 0);
}

void CHAR_InitializeSkill(CHARACTER* ch) {
    if (ch == nullptr) return;
    ACT* previous = nullptr;
    // previous only moves on past nodes that are kept, because ACTLIST_RemoveNode returns the node
    // after the removed one.
    for (ACT* act = ch->pActList; act != nullptr;) {
        if (!ACTDATA_IsSkill(act->nID)) {
            previous = act;
            act = act->pNext;
            continue;
        }
        // The character never keeps pointing at a forgotten act.
        if (ch->pAction == act) ch->pAction = CHAR_FindAction(ch, kActStand);
        if (ch->pNextAction == act) ch->pNextAction = nullptr;
        if (ch->pDefaultAttack == act) ch->pDefaultAttack = nullptr;
        act = ACTLIST_RemoveNode(&ch->pActList, previous, act);
    }
    int32_t points = ch->nLevel;
    if (MERCENARYSYSTEM_IsBlessed(ch->nKind, ch->nDataID) != 0) points += CONSTBASE_GetValue(kBlessingBonusConst);
    // nSkillPoint is 8 bits wide, so the sum is clamped to 0 to 255. For example, level 250 plus a
    // bonus of 10 is stored as 255.
    ch->nSkillPoint = static_cast<uint8_t>(points < 0 ? 0 : points > 255 ? 255 : points);
    // The active player's acts live on the shared bar. Other characters keep their own shortcut
    // types, which are emptied here.
    if (ch == PLAYER_pActivePlayer) {
        PLAYER_RemoveShortcutType(ch, SHORTCUT_TYPE_ACT);
    } else {
        for (int32_t i = 0; i < CHAR_SHORTCUT_COUNT; ++i) {
            if (ch->pShortcutType[i] == SHORTCUT_TYPE_ACT) ch->pShortcutType[i] = SHORTCUT_TYPE_EMPTY;
        }
    }
    CHAR_ResetAttrUpdatedAll(ch);
}

bool CHAR_UseSkillPointAdd(CHARACTER* ch) {
    if (ch == nullptr) return false;
    ch->nSkillPoint = static_cast<uint8_t>(ch->nSkillPoint + 1);
    return true;
}

int32_t CHAR_IsSkillOpen(const CHARACTER* ch, int32_t slot) {
    if (ch == nullptr || !ValidSlot(slot)) return 0;
    // Slot n is bit n, so slot 3 is open when bit 3 (value 8) is set.
    return (ch->nSkillOpen >> slot) & 1;
}

void CHAR_SetSkillOpenOn(CHARACTER* ch, int32_t slot) {
    if (ch == nullptr || !ValidSlot(slot)) return;
    ch->nSkillOpen = static_cast<uint16_t>(ch->nSkillOpen | (1u << slot));
}

void CHAR_SetSkillOpenOff(CHARACTER* ch, int32_t slot) {
    if (ch == nullptr || !ValidSlot(slot)) return;
    ch->nSkillOpen = static_cast<uint16_t>(ch->nSkillOpen & ~(1u << slot));
}

bool CHAR_IsSkillOpenAll(const CHARACTER* ch) { return ch != nullptr && ch->nSkillOpen == kAllSkillsOpen; }

void CHAR_OpenAllSkill(CHARACTER* ch) {
    if (ch != nullptr) ch->nSkillOpen = kAllSkillsOpen;
}

void CHAR_CloseAllSkill(CHARACTER* ch) {
    if (ch != nullptr) ch->nSkillOpen = 0;
}
