// What characters do with items: using them, picking them up, springs, treasure boxes and the
// cost of a revival.
#include <cstdint>
#include <cstdlib>

#include "character/s_act.h"
#include "character/s_buff.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_move.h"
#include "character/s_character_skill.h"
#include "character/s_character_stat.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "character/s_checktime.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_instantmsg.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_gen.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"
#include "world/s_mapitem.h"
#include "world/s_mapview.h"
#include "world/s_party.h"
#include "world/s_player.h"

namespace {
// Items with a handler of their own.
constexpr uint32_t kItemReviveSmall = 347, kItemReviveFull = 647;
constexpr uint32_t kItemSkillBook = 366;
constexpr uint32_t kItemSkillReset = 830, kItemStatusReset = 831;
constexpr uint32_t kItemFreeWill = 878, kItemSiegeBomb = 879;
constexpr uint32_t kItemLuckPotion = 949;
constexpr uint32_t kItemSkillPoint = 1075, kItemExitPotion = 1076;
// Looked up in the bags by CHAR_OpenTreasureBox; each opened box spends one of these.
constexpr int32_t kItemBoxKey = 348;
// CHAR_UseItem subtracts this from a super potion's id to get the stat index, e.g. id 945 gives
// stat 2; an index outside 0 to 4 is refused by CHAR_ProcessSuperPotion with the failure box.
constexpr uint32_t kFirstSuperPotion = 943;
// Written into a spring's nDataID after one drink, so from then on its rolls match only
// DROPEVTBASE rows that carry this id.
constexpr uint16_t kDrySpring = 287;

// Cool-downs in play-time ticks.
constexpr uint32_t kPotionCool = 180, kBuffItemCool = 15, kSiegeCool = 450, kFreeWillCool = 180;

// ITEMDATABASE flags.
constexpr int32_t kRecoveryPotion = 0x80;  // +5 bit 7
constexpr int32_t kBuffItem = 0x01;        // +6 bit 0

// Row sizes and offsets of the tables read here.
constexpr int32_t kRecoverSize = 7;   // ITEMRECOVERBASE: +0 item, +2 flags, +3 least, +5 most
constexpr int32_t kBuffItemSize = 3;  // ITEMBUFFBASE: +0 item, +2 buff
constexpr int32_t kStatusInfoSize = 6;  // STATUSINFOBASE: +0 label, +2 name, +4 description
// The 16-bit weight at +6 takes bytes 6 and 7, so a row needs 8 bytes.
constexpr int32_t kSpringRowSize = 8;   // DROPEVTBASE: +0 kind, +1 id, +3 reward, +4 value, +6 weight
constexpr int32_t kTrainSize = 7;       // SKILLTRAINBASE: +0 class, +1 act, +5 trained max, +6 book levels

// Texts.
constexpr int32_t kTextInventoryFull = 1, kTextFailed = 8, kTextItemReceived = 22, kTextWrongClass = 49;
constexpr int32_t kTextCannotSave = 50, kTextSkillUnknown = 60, kTextSkillAtMost = 61, kTextSkillLearned = 62;
constexpr int32_t kTextBonusAtMost = 81, kTextLuck = 99;
constexpr int32_t kSymbolNothing = 90, kSymbolRaised = 108, kSymbolLowered = 109, kSymbolNoKey = 110;
constexpr int32_t kSymbolNobodyToRevive = 113, kSymbolReviveFailed = 114;
// Sizes of the stack buffers that FormatRow fills; longer texts are cut by the bounded formatter.
constexpr int32_t kLuckTextSize = 128, kSkillTextSize = 512, kMessageTextSize = 256;
constexpr uint8_t kMessageFrames = 30, kBubbleFrames = 15;

// Sounds.
constexpr int32_t kSoundPotion = 5, kSoundPickUp = 7, kSoundBoxOpened = 21, kSoundSpring = 24, kSoundSpringTalk = 25;

constexpr int32_t kHealEffect = 59;
constexpr int32_t kSkillBookOption = 29;
constexpr int32_t kReach = 16;          // pixels on each axis within which ground items are picked up
constexpr int32_t kTokenReach = 100;    // how near a fallen member's token must lie
constexpr int32_t kSiegeRange = 10, kSiegeTargets = 16, kSiegeDamage = 10000;
constexpr int32_t kTouchPlayPage = 11;
constexpr int32_t kStatLuck = 5, kSuperPotionStats = 5;
constexpr int32_t kConstBonusCap = 18, kConstSureBonus = 19, kExpressRaise = 14, kExpressLoss = 15;
constexpr int32_t kBonusLowest = INT8_MIN, kBonusHighest = INT8_MAX;  // what a stat bonus can hold

// What a rule of CHAR_UseItem does after it ran.
struct Outcome {
    // CHAR_UseItem removes the item from the bags when this is set.
    bool consumed = false;
    // CHAR_UseItem writes the save after the item was consumed.
    bool save = false;
    // CHAR_UseItem switches back to the play state, if not already there.
    bool play = false;
};

// A cool-down blocks while its tick is at or above the play-time count.
bool Blocks(uint32_t tick) { return tick >= g_nGlobalCoolTimeCount; }

bool IsActive(const CHARACTER* ch) { return ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE; }

// The reads are widened to signed ints so they compare directly with the signed fields of
// characters and acts.
int32_t Field8(const uint8_t* row, int32_t offset) { return static_cast<int32_t>(MEM_ReadUint8(row + offset)); }
int32_t Field16(const uint8_t* row, int32_t offset) { return static_cast<int32_t>(MEM_ReadUint16(row + offset)); }

// A centred notice of a row's text for 30 frames; the text is the table's own.
void Notice(int32_t table, int32_t row) {
    // A row without text gives no notice at all.
    const char* text = UI_GetTableText(table, row);
    if (text != nullptr) INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, text, 0, 0, 0, kMessageFrames, 0, nullptr);
}

// Table texts are data: they are filled through the bounded formatter, never used as a printf
// format. A missing text gives an empty one.
void FormatRow(char* out, int32_t size, int32_t table, int32_t row, const UTIL_FORMATARG* args, int32_t count) {
    // Cleared first so the caller still gets a terminated string when the row has no text.
    out[0] = '\0';
    const char* format = UI_GetTableText(table, row);
    if (format != nullptr) UTIL_FormatArgs(out, size, format, args, count);
}

void MessageBox(int32_t textRow) { POPUPMSG_CreateOKFromTextData(textRow, 0, nullptr, 0); }

// The learned act of the id, without learning anything on the way.
ACT* KnownAct(const CHARACTER* ch, int32_t id) {
    // Walks only the character's own list, unlike a lookup that might add the act.
    for (ACT* act = ch->pActList; act != nullptr; act = act->pNext) {
        if (static_cast<int32_t>(act->nID) == id) return act;
    }
    return nullptr;
}

// A potion is consumed only when the party gained something; on a cool-down, a missing row or no
// gain it stays in the bags and no cool-down starts.
Outcome UseRecoveryPotion(uint32_t id) {
    Outcome out;
    if (Blocks(CHECKTIME_nPotionTick)) return out;
    const uint8_t* row =
        EXCELDATA_GetRowSized(EXCELDATA_ITEMRECOVERBASE, ITEMSYSTEM_FindInRecover(static_cast<int32_t>(id)), kRecoverSize);
    if (row == nullptr) return out;
    // A roll between the row's least and most amounts.
    int32_t amount = MATH_GetRandom(Field16(row, 3), Field16(row, 5));
    // A roll of 0 is raised to the largest 16-bit amount, so the potion still restores something.
    if (amount == 0) amount = 65535;
    const int32_t flags = Field8(row, 2);
    // Bit 0 of the flags sends the amount to HP and bit 1 to MP: flags 3 with a roll of 200 adds
    // 200 to both, flags 2 adds 200 to MP only.
    if (PARTY_AddHPMP((flags & 1) != 0 ? amount : 0, (flags & 2) != 0 ? amount : 0) == 0) return out;
    out.consumed = true;
    // The cool-down starts only after a use that took effect.
    CHECKTIME_nPotionTick = g_nGlobalCoolTimeCount + kPotionCool;
    SOUNDSYSTEM_Play(kSoundPotion);
    return out;
}

// Every active party member is offered the row's buff; the item counts as used when at least one
// of them accepted it.
Outcome UseBuffItem(CHARACTER* user, uint32_t id) {
    Outcome out;
    if (Blocks(CHECKTIME_nBuffItemTick)) return out;
    const uint8_t* row =
        EXCELDATA_GetRowSized(EXCELDATA_ITEMBUFFBASE, ITEMSYSTEM_FindInBuff(static_cast<int32_t>(id)), kBuffItemSize);
    if (row == nullptr) return out;
    const int32_t buff = Field8(row, 2);
    for (CHARACTER* member : PARTY_pChar) {
        if (IsActive(member) && CHAR_CreateBuff(user, member, buff, 1)) out.consumed = true;
    }
    // No member accepted: no cool-down, so the item can be tried again at once.
    if (out.consumed) CHECKTIME_nBuffItemTick = g_nGlobalCoolTimeCount + kBuffItemCool;
    return out;
}

// The items of the special table; false for any other id.
bool UseSpecialItem(CHARACTER* user, ITEM* item, uint32_t id, Outcome* out) {
    switch (id) {
    case kItemReviveSmall:
    case kItemReviveFull:
        // The small scroll passes 10 and the full one 100 as the percent; play is set even when
        // nobody was revived.
        out->consumed = CHAR_ProcessReviveScroll(user, id == kItemReviveSmall ? 10 : 100);
        out->play = true;
        return true;
    case kItemSkillBook:
        out->consumed = CHAR_ProcessSkillBook(user, item);
        return true;
    case kItemSkillReset:
        CHAR_InitializeSkill(user);
        out->consumed = true;
        return true;
    case kItemStatusReset:
        CHAR_InitializeStatus(user);
        out->consumed = true;
        return true;
    case kItemFreeWill:
        // All three flags follow the handler's result, so a refused free will is neither consumed
        // nor saved.
        out->consumed = out->save = out->play = CHAR_ProcessFreeWill(user);
        return true;
    case kItemSiegeBomb:
        out->consumed = out->save = out->play = CHAR_ProcessSiegeBomb(user);
        return true;
    case kItemLuckPotion:
        CHAR_ProcessLuckPotion(user);
        // CHAR_ProcessLuckPotion's result is not looked at; the potion is consumed and saved once
        // used.
        out->consumed = out->save = true;
        return true;
    case kItemSkillPoint:
        CHAR_UseSkillPointAdd(user);
        out->consumed = true;
        return true;
    case kItemExitPotion:
        CHAR_UseExitPotion(MAP_nID);
        out->consumed = true;
        return true;
    default:
        return false;
    }
}

void ReturnToPlay() {
    // Already in play: the shortcuts and the touch page are left as they are.
    if (GAMESTATE_nState == GAMESTATE_PLAY) return;
    PLAYER_MakeShortcut(PLAYER_pActivePlayer);
    TouchUIView_SetState(kTouchPlayPage);
    GAMESTATE_SetState(GAMESTATE_PLAY);
}

// The timed message of a stat's bonus that moved: the stat's name and the step.
void BonusNotice(int32_t symbolRow, int32_t stat) {
    // The stat's name comes from the 16-bit text id at +2 of its status info row; the step shown
    // is always 1, matching the one-point change.
    const uint8_t* info = EXCELDATA_GetRowSized(EXCELDATA_STATUSINFOBASE, stat, kStatusInfoSize);
    const char* name = info != nullptr ? MEMORYTEXT_GetText(Field16(info, 2)) : nullptr;
    const UTIL_FORMATARG args[] = {UTIL_TextArg(name), UTIL_IntArg(1)};
    char text[kMessageTextSize];
    FormatRow(text, sizeof text, EXCELDATA_SYMBOLBASE, symbolRow, args, 2);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, text, 0, 0, 0, kMessageFrames, 1, nullptr);
}

// A spring's item reward: into the bags with a notice, or at the drinker's feet when they are full.
void GiveSpringItem(CHARACTER* drinker, CHARACTER* spring, int32_t id) {
    // The reward item is made at the spring's level.
    ITEM* item = ITEMSYSTEM_CreatePerfectItem(static_cast<uint32_t>(id), spring->nLevel);
    if (item == nullptr) return;
    // The name is taken first: the bags may merge the record into a stack and free it.
    char name[MAPITEM_MSG_NAME_SIZE];
    // Copied out here because the record may already be freed by the time the notice is formatted.
    ITEM_GetName(item, name, sizeof name);
    // A result of 0 means the bags refused the item, so it is dropped on the map at the drinker's
    // position and no notice is shown.
    if (INVEN_SaveItem(item) == 0) {
        MAPITEMSYSTEM_Add(item, drinker->x, drinker->y);
        return;
    }
    const UTIL_FORMATARG arg = UTIL_TextArg(name);
    char text[kMessageTextSize];
    FormatRow(text, sizeof text, EXCELDATA_TEXTDATABASE, kTextItemReceived, &arg, 1);
    INSTANTMSGSYSTEM_Add(INSTANTMSG_CENTER, text, 0, 0, 0, kMessageFrames, 1, nullptr);
}
}  // namespace

// The rules are tried in order and the first match wins: the special table, then the recovery
// flag, the buff flag, super potions, net cash items and packs; an id that matches none changes
// nothing and returns false.
bool CHAR_UseItem(CHARACTER* user, ITEM* item) {
    if (item == nullptr || user == nullptr) return false;
    const uint32_t id = ITEM_GetItemData(item);
    const int32_t row = static_cast<int32_t>(id);
    Outcome out;
    if (UseSpecialItem(user, item, id, &out)) {
        // The table's handler ran.
    } else if ((ITEMDATABASE_GetFlag5(row) & kRecoveryPotion) != 0) {
        out = UseRecoveryPotion(id);
    } else if ((ITEMDATABASE_GetFlag6(row) & kBuffItem) != 0) {
        out = UseBuffItem(user, id);
    } else if (ITEMSYSTEM_IsSuperPotion(id) != 0) {
        out.consumed = out.save = out.play = CHAR_ProcessSuperPotion(user, static_cast<int32_t>(id - kFirstSuperPotion));
    } else if (ITEMSYSTEM_IsNetCashItem(id) != 0) {
        // Nothing in out is set here, so this call neither consumes, saves nor switches state.
        ITEMSYSTEM_UseNetCashItem(item);
    } else if (ITEMSYSTEM_IsPackItem(id) != 0) {
        out.consumed = ITEMSYSTEM_ProcessUnpack(id) != 0;
    }
    // Consuming comes before saving so that the save holds the bags without this item; switching
    // to play comes last.
    if (out.consumed) INVEN_ConsumeItem(item);
    if (out.save) SAVE_Save();
    if (out.play) ReturnToPlay();
    return out.consumed;
}

bool CHAR_PickItemAll(CHARACTER* ch) {
    if (ch == nullptr || MAPITEMSYSTEM_nCount <= 0) return false;
    bool stored = false, refused = false;
    // Bounded by both the live count and the pool size; i only advances past slots that are left
    // in place.
    for (int32_t i = 0; i < MAPITEMSYSTEM_nCount && i < MAPITEM_POOL_SIZE;) {
        const MAPITEM& slot = MAPITEMSYSTEM_pPool[i];
        ITEM* item = slot.pItem;
        // The reach is a square: an item 16 pixels off on both axes is taken, one 17 pixels off on
        // either axis is not.
        if (item == nullptr || std::abs(slot.x - ch->x) > kReach || std::abs(slot.y - ch->y) > kReach) {
            ++i;
            continue;
        }
        // Read before the bags take the record: a stackable one may be merged and freed.
        const uint32_t id = ITEM_GetItemData(item);
        const bool pouchClass = (ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_BAG4) != 0;
        // The purse takes coins only while the sum fits its 32 bits; coins it cannot hold stay on
        // the ground rather than vanish with the record.
        const bool purseFull = id == 0 && item->nValue > UINT32_MAX - INVEN_GetMoney();
        if (purseFull || INVEN_SaveItem(item) == 0) {
            refused = true;
            ++i;
            continue;
        }
        // Another item moves into this slot, so the same slot is looked at again.
        MAPITEMSYSTEM_RemoveSlot(i);
        // Pouch-class items also go through GENSYSTEM_Reset once stored.
        if (pouchClass) GENSYSTEM_Reset(1, item);
        if (id == 0) ITEMPOOL_Free(item);  // money went into the purse; the record stays ours
        stored = true;
    }
    // One sound and one map check for the whole sweep, however many items were taken.
    if (stored) {
        MAPITEMSYSTEM_bCheck = 1;
        SOUNDSYSTEM_Play(kSoundPickUp);
    }
    // One notice for the whole sweep, whether the bags or the purse refused.
    if (refused) Notice(EXCELDATA_TEXTDATABASE, kTextInventoryFull);
    return stored;
}

// Picks the first party member, in slot order, who is a dead member with a mercenary slot and
// whose token either lies within 100 of the user on the map or is held in the bags.
CHARACTER* CHAR_FindReviveTarget(CHARACTER* user, int32_t* x, int32_t* y) {
    if (user == nullptr) return nullptr;
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        CHARACTER* dead = PARTY_GetMember(i);
        if (dead == nullptr || dead->nSituation != CHAR_SITUATION_DEAD_MEMBER || dead->nMercenarySlot < 0) continue;
        const int32_t slot = dead->nMercenarySlot;
        if (MAPITEMSYSTEM_FindDeadMercenary(slot, user->x, user->y, kTokenReach) < 0 && INVEN_HaveDeadMercenary(slot) == 0)
            continue;
        int32_t px = user->x, py = user->y;
        // The revive spot is searched beside the user in the way it faces; when none is found the
        // member comes back on the user's own spot.
        if (!CHAR_FindCharacterLocation(user, dead, user->nDir, 32, 32, &px, &py)) {
            px = user->x;
            py = user->y;
        }
        // Both outputs may be null when only the member is wanted.
        if (x != nullptr) *x = px;
        if (y != nullptr) *y = py;
        return dead;
    }
    return nullptr;
}

bool CHAR_ProcessReviveScroll(CHARACTER* user, int32_t percent) {
    int32_t x = 0, y = 0;
    CHARACTER* dead = CHAR_FindReviveTarget(user, &x, &y);
    if (dead == nullptr) {
        Notice(EXCELDATA_SYMBOLBASE, kSymbolNobodyToRevive);
        return false;
    }
    if (!CHARSYSTEM_Revive(dead, x, y, percent)) {
        Notice(EXCELDATA_SYMBOLBASE, kSymbolReviveFailed);
        return false;
    }
    // Only after a revival that took effect do the two turn to face each other and the member
    // enters the reviving situation.
    CHAR_SetDirection(user, CHAR_GetDirectionForCharacter(user, dead));
    CHAR_SetDirection(dead, CHAR_GetDirectionForCharacter(dead, user));
    CHAR_SetSituation(dead, CHAR_SITUATION_REVIVING);
    return true;
}

bool CHAR_ProcessSuperPotion(CHARACTER* user, int32_t stat) {
    // The checks run in order: a valid stat, a working save, then the cap; each refusal shows its
    // box and keeps the potion.
    if (user == nullptr || stat < 0 || stat >= kSuperPotionStats) {
        MessageBox(kTextFailed);
        return false;
    }
    if (SAVE_IsOK() == 0) {
        MessageBox(kTextCannotSave);
        return false;
    }
    const int32_t bonus = CHAR_GetStatBonus(user, stat);
    // The cap comes from the data; a bonus never goes past what the record can hold.
    if (bonus >= CONSTBASE_GetValue(kConstBonusCap) || bonus >= kBonusHighest) {
        MessageBox(kTextBonusAtMost);
        return false;
    }
    // Bonuses at or below the sure constant rise every time: a raise of 100 beats any roll from 1
    // to 99; higher bonuses take their chance from the raise expression.
    const int32_t raise = bonus <= CONSTBASE_GetValue(kConstSureBonus) ? 100 : EXPRESSBASE_Calculate(kExpressRaise, &bonus, 1);
    if (MATH_GetRandom(1, 99) < raise) {
        CHAR_SetStatBonus(user, stat, bonus + 1);
        BonusNotice(kSymbolRaised, stat);
    } else if (MATH_GetRandom(1, 99) < EXPRESSBASE_Calculate(kExpressLoss, &bonus, 1) && bonus > kBonusLowest) {
        CHAR_SetStatBonus(user, stat, bonus - 1);
        BonusNotice(kSymbolLowered, stat);
    } else {
        Notice(EXCELDATA_SYMBOLBASE, kSymbolNothing);
    }
    // True even when nothing changed, so every potion that got this far is consumed and saved.
    return true;
}

bool CHAR_ProcessSiegeBomb(CHARACTER* user) {
    if (user == nullptr || Blocks(CHECKTIME_nSiegeItemTick)) return false;
    CHARACTER* targets[kSiegeTargets] = {};
    const int32_t n =
        CHAR_MakeTargetList(user, nullptr, user->x, user->y, CHAR_TARGET_ENEMIES, kSiegeRange, targets, kSiegeTargets);
    for (int32_t i = 0; i < n && i < kSiegeTargets; ++i) {
        if (targets[i] != nullptr) CHAR_AddDamage(user, targets[i], kSiegeDamage, 0, false);
    }
    // With no target the bomb is kept and no cool-down starts.
    if (n <= 0) return false;
    CHECKTIME_nSiegeItemTick = g_nGlobalCoolTimeCount + kSiegeCool;
    return true;
}

bool CHAR_ProcessFreeWill(CHARACTER* user) {
    if (user == nullptr || Blocks(CHECKTIME_nFreeWillTick)) return false;
    // Each active member loses debuffs and bad states and shows the heal effect; the cool-down
    // starts even when no member was active.
    for (CHARACTER* member : PARTY_pChar) {
        if (!IsActive(member)) continue;
        CHAR_RemoveDebuff(member);
        CHAR_RemoveBadState(member);
        CHAR_AddActEffect(user, member, kHealEffect);
    }
    CHECKTIME_nFreeWillTick = g_nGlobalCoolTimeCount + kFreeWillCool;
    return true;
}

bool CHAR_ProcessLuckPotion(CHARACTER* user) {
    if (user == nullptr) return false;
    // The luck stat's current value is shown in the table text's popup; nothing is changed.
    const UTIL_FORMATARG arg = UTIL_IntArg(CHAR_GetStat(user, kStatLuck));
    char text[kLuckTextSize];
    FormatRow(text, sizeof text, EXCELDATA_TEXTDATABASE, kTextLuck, &arg, 1);
    POPUPMSG_CreateOK(text, 1, 0, nullptr, 0);
    return true;
}

bool CHAR_ProcessSkillBook(CHARACTER* user, ITEM* book) {
    if (user == nullptr) return false;
    const ITEMOPT* option = book != nullptr ? book->pOption : nullptr;
    const uint8_t* train = nullptr;
    // Only a book of the skill book id whose option has id 29 gives a training row; the option's
    // value is the row index.
    if (ITEM_GetItemData(book) == kItemSkillBook && option != nullptr && ITEMOPT_GetID(option) == kSkillBookOption)
        train = EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, ITEM_GetOptionValue(book, option), kTrainSize);
    // A row granting 0 book levels cannot be used, as though it were missing.
    if (train == nullptr || Field8(train, 6) == 0) {
        MessageBox(kTextFailed);
        return false;
    }
    if (Field8(train, 0) != user->nClass) {
        MessageBox(kTextWrongClass);
        return false;
    }
    const int32_t actID = Field8(train, 1);
    const ACT* act = KnownAct(user, actID);
    // The book raises levels first to past - 1: with first 5 and 3 book levels, acts at levels 5,
    // 6 or 7 rise to 6, 7 or 8, and an act at 8 is at most.
    const int32_t first = Field8(train, 5), past = first + Field8(train, 6);
    if (act == nullptr || act->nLevel < first) {
        MessageBox(kTextSkillUnknown);
        return false;
    }
    if (act->nLevel >= past) {
        MessageBox(kTextSkillAtMost);
        return false;
    }
    const int32_t level = act->nLevel + 1;
    if (!CHAR_LearnAction(user, actID, level)) {
        MessageBox(kTextFailed);
        return false;
    }
    // The four arguments fill the learned text in order: the user's name, the class name, the
    // act's name and the new level.
    const UTIL_FORMATARG args[] = {
        UTIL_TextArg(CHAR_GetName(user)), UTIL_TextArg(UI_GetTableText(EXCELDATA_CHARCLASSBASE, user->nClass)),
        UTIL_TextArg(UI_GetTableText(EXCELDATA_ACTDATABASE, actID)), UTIL_IntArg(level)};
    char text[kSkillTextSize];
    FormatRow(text, sizeof text, EXCELDATA_TEXTDATABASE, kTextSkillLearned, args, 4);
    POPUPMSG_CreateOK(text, 1, 0, nullptr, 0);
    return true;
}

bool CHAR_UseExitPotion(int32_t map) {
    // Exits are read after the map change below, since that change may load a new link table.
    if (map < 0 || MAPSYSTEM_nLinkCount == 0) return false;
    MAPSYSTEM_ChangeMap(static_cast<uint32_t>(map), 0, 0, 0);
    if (MAPSYSTEM_pLink == nullptr || MAPSYSTEM_nLinkCount == 0) return false;
    // The first exit nobody stands on; the last one when every exit is taken.
    const MAPLINK* exit = &MAPSYSTEM_pLink[MAPSYSTEM_nLinkCount - 1];
    for (int32_t i = 0; i < MAPSYSTEM_nLinkCount; ++i) {
        const MAPLINK& link = MAPSYSTEM_pLink[i];
        // Link coordinates are tiles of 16 pixels and characters stand at tile centres: tile (3,
        // 4) is pixel (56, 72).
        const int32_t cx = link.x * 16 + 8, cy = link.y * 16 + 8;
        bool taken = false;
        for (int32_t c = 0; c < CHARSYSTEM_POOL_SIZE && CHARSYSTEM_pPool != nullptr && !taken; ++c) {
            const CHARACTER& other = CHARSYSTEM_pPool[c];
            // An exit counts as taken only when a live NPC stands exactly on its centre; other
            // kinds and near misses do not take it.
            taken = other.nSituation != CHAR_SITUATION_FREE && other.nKind == CHAR_KIND_NPC && other.x == cx && other.y == cy;
        }
        if (!taken) {
            exit = &link;
            break;
        }
    }
    CHARACTER* player = PLAYER_pActivePlayer;
    if (player == nullptr) return true;
    // The player goes to the exit's centre; only the other members have their combat stopped.
    player->x = static_cast<int16_t>(exit->x * 16 + 8);
    player->y = static_cast<int16_t>(exit->y * 16 + 8);
    CHAR_SetDirection(player, 0);
    for (CHARACTER* member : PARTY_pChar) {
        if (member == player || !IsActive(member)) continue;
        int32_t tx = exit->x, ty = exit->y;
        // When no free spot is found the member stands on the exit tile with the player.
        if (MAPSYSTEM_FindBestLoc(exit->x, exit->y, 0, &tx, &ty) == 0) {
            tx = exit->x;
            ty = exit->y;
        }
        member->x = static_cast<int16_t>(tx * 16 + 8);
        member->y = static_cast<int16_t>(ty * 16 + 8);
        CHAR_SetDirection(member, 0);
        CHAR_StopCombat(member);
    }
    // The view is centred on the player last, after every member was placed.
    MAP_SetFocus(player->x, player->y);
    return true;
}

void CHAR_DrinkSpring(CHARACTER* drinker, CHARACTER* spring) {
    if (drinker == nullptr || spring == nullptr) return;
    // Rows matching the spring's kind and data id share the range 0 to 9999 by weight: weights
    // 3000 and 5000 give rolls 0 to 2999 to the first and 3000 to 7999 to the second, while 8000
    // and up choose nothing and leave the spring full.
    const int32_t r = MATH_GetRandom(0, 9999);
    const uint8_t* chosen = nullptr;
    int64_t sum = 0;
    for (int32_t i = 0; i < DROPEVTBASE_nRecordCount && chosen == nullptr; ++i) {
        const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_DROPEVTBASE, i, kSpringRowSize);
        if (row == nullptr || Field8(row, 0) != spring->nKind || Field16(row, 1) != spring->nDataID) continue;
        sum += Field16(row, 6);
        if (r < sum) chosen = row;
    }
    if (chosen == nullptr) return;
    // The value is a rate for rewards 0 to 2, an item id for 3 and a buff for 4.
    const int32_t value = Field16(chosen, 4);
    bool talked = false;
    switch (Field8(chosen, 3)) {
    case 0:
        PARTY_AddHPAsRate(value);
        PARTY_AddMPAsRate(value);
        CHAR_AddActEffect(drinker, drinker, kHealEffect);
        break;
    case 1:
        PARTY_AddHPAsRate(value);
        CHAR_AddActEffect(drinker, drinker, kHealEffect);
        break;
    case 2:
        PARTY_AddMPAsRate(value);
        CHAR_AddActEffect(drinker, drinker, kHealEffect);
        break;
    case 3:
        GiveSpringItem(drinker, spring, value);
        break;
    case 4:
        CHAR_CreateBuff(drinker, drinker, value, 1);
        break;
    case 7:
        // Reward 7 gives nothing and shows nothing, yet the spring still plays its sound and runs
        // dry below.
        break;
    default:
        // Any other reward kind gives the "nothing" bubble over the drinker and the talk sound.
        INSTANTMSGSYSTEM_Add(INSTANTMSG_BUBBLE, UI_GetTableText(EXCELDATA_SYMBOLBASE, kSymbolNothing), 0, 0, 0,
                             kBubbleFrames, 0, drinker);
        talked = true;
        break;
    }
    SOUNDSYSTEM_Play(talked ? kSoundSpringTalk : kSoundSpring);
    // The spring is drained after whichever row was chosen, and its display is rebuilt to match.
    spring->nDataID = kDrySpring;
    CHAR_MakeDisplayInfo(spring);
}

void CHAR_OpenTreasureBox(CHARACTER* opener, CHARACTER* box) {
    if (opener == nullptr || box == nullptr) return;
    ITEM* key = INVEN_FindItem(kItemBoxKey);
    if (key == nullptr) {
        Notice(EXCELDATA_SYMBOLBASE, kSymbolNoKey);
        return;
    }
    // One key is spent per box; the box drops its items and starts vanishing.
    INVEN_ConsumeItem(key);
    CHARSYSTEM_DropItem(box);
    CHAR_SetSituation(box, CHAR_SITUATION_VANISHING);
    SOUNDSYSTEM_Play(kSoundBoxOpened);
}

int32_t CHAR_GetReviveCost(CHARACTER* ch) {
    // Nothing is charged for a member who is not dead, has no mercenary slot or whose token is in
    // the bags.
    if (ch == nullptr || ch->nSituation != CHAR_SITUATION_DEAD_MEMBER || ch->nMercenarySlot < 0) return 0;
    if (INVEN_HaveDeadMercenary(ch->nMercenarySlot) != 0) return 0;
    // Otherwise 20 per level: a level 15 member costs 300.
    return 20 * static_cast<int32_t>(ch->nLevel);
}
