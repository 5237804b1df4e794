/*
 * Keeps the three party places in a pointer array read by other modules, plus a member count
 * cached in PARTY_nSize; SetMember and Exclude reset it to 0 so the next GetSize counts again.
 * Joining and leaving keep the mercenary roster in step through the slot's used and fixed bits,
 * and AddMember and Exclude end by calling CHARSYSTEM_ResetAttributeAsParty. Healing, experience
 * and the sums loop over the places and act only on members whose situation is active. The menu
 * functions choose and draw one place through PARTY_nMenuIndex.
 */
#include "world/s_party.h"

#include <algorithm>

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_ai.h"
#include "character/s_character_attr.h"
#include "character/s_character_combat.h"
#include "character/s_character_move.h"
#include "character/s_character_system.h"
#include "character/s_charstate.h"
#include "engine/i_calculator.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "world/s_mapview.h"
#include "world/s_mercenary_system.h"
#include "world/s_player.h"

CHARACTER* PARTY_pChar[PARTY_SIZE];
uint8_t PARTY_nSize;
int32_t PARTY_nMenuIndex;
int16_t PARTY_nWipeoutX;
int16_t PARTY_nWipeoutY;

namespace {

constexpr int32_t kKillFormula = 11, kRankedKillFormula = 12;  // EXPRESSBASE rows
constexpr int32_t kMaxDamage = 2, kMaxLife = 21, kMaxMana = 22, kItemChance = 27, kExpBonus = 86;
constexpr int32_t kHealEffect = 59;
constexpr int32_t kEmptyPlaceSprite = 45;  // pack 9
constexpr int32_t kPartyKey = 11;          // key table entries 11 to 13 choose places 0 to 2
constexpr int32_t kPartyKeyImage = 6;      // KEYSET_nImage entries 6 to 8
// Bits of MERCENARYSLOT::nFlags: kSlotUsed marks a held roster slot and is cleared by GiveUpSlot;
// kSlotFixed is set for the main player and special NPCs and cleared for ordinary mercenaries.
constexpr uint8_t kSlotUsed = 0x01, kSlotFixed = 0x02;

bool ValidPlace(int32_t i) { return i >= 0 && i < PARTY_SIZE; }
bool Active(const CHARACTER* ch) { return ch != nullptr && ch->nSituation == CHAR_SITUATION_ACTIVE; }

int32_t PlaceOf(const CHARACTER* ch) {
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        if (ch != nullptr && PARTY_pChar[i] == ch) return i;
    }
    return -1;
}

// The roster entry of the character's mercenary slot; null without a slot.
MERCENARYSLOT* SlotOf(const CHARACTER* ch) {
    if (ch == nullptr || MERCENARYSYSTEM_pSlotList == nullptr) return nullptr;
    if (ch->nMercenarySlot < 0 || ch->nMercenarySlot >= MERCENARYSYSTEM_nSlotCount) return nullptr;
    return &MERCENARYSYSTEM_pSlotList[ch->nMercenarySlot];
}

// An ordinary mercenary: neither the main player nor a special NPC.
bool IsOrdinary(const CHARACTER* ch) { return ch != PLAYER_pMainPlayer && !CHAR_IsSpecialNPC(ch); }

// A slot holder that stays on the map (the main player and special NPCs) or not.
void SetFixed(CHARACTER* ch) {
    MERCENARYSLOT* slot = SlotOf(ch);
    if (slot == nullptr) return;
    if (IsOrdinary(ch)) {
        slot->nFlags = static_cast<uint8_t>(slot->nFlags & ~kSlotFixed);
    } else {
        slot->nFlags = static_cast<uint8_t>(slot->nFlags | kSlotFixed);
    }
}

// A special NPC leaving gives its roster slot up.
void GiveUpSlot(CHARACTER* ch) {
    MERCENARYSLOT* slot = SlotOf(ch);
    if (slot == nullptr) return;
    slot->nFlags = static_cast<uint8_t>(slot->nFlags & ~kSlotUsed);
    ch->nMercenarySlot = -1;
}

// The per cent is taken in 64 bits and truncates: a maximum of 250 at p 20 adds 50, a maximum of
// 10 at p 33 adds 3; members that are not active get nothing.
void AddRate(int32_t attribute, int32_t p, void (*add)(CHARACTER*, int32_t)) {
    for (CHARACTER* ch : PARTY_pChar) {
        if (!Active(ch)) continue;
        add(ch, static_cast<int32_t>(int64_t{CHAR_GetAttr(ch, attribute)} * p / 100));
    }
}

}  // namespace

void PARTY_Initialize() {
    for (CHARACTER*& c : PARTY_pChar) c = nullptr;
    PARTY_nSize = 0;
    PARTY_nMenuIndex = 0;
}

CHARACTER* PARTY_GetMember(int32_t i) { return ValidPlace(i) ? PARTY_pChar[i] : nullptr; }

int32_t PARTY_IsMember(const CHARACTER* ch) { return PlaceOf(ch) >= 0 ? 1 : 0; }

// A size of 0 is taken as stale, so every place is counted again; a truly empty party recounts on
// each call and still returns 0, and dead members hold places and count.
int32_t PARTY_GetSize() {
    if (PARTY_nSize == 0) {
        for (const CHARACTER* c : PARTY_pChar) PARTY_nSize = static_cast<uint8_t>(PARTY_nSize + (c != nullptr ? 1 : 0));
    }
    return PARTY_nSize;
}

void PARTY_Swap(int32_t a, int32_t b) {
    if (!ValidPlace(a) || !ValidPlace(b) || a == b) return;
    std::swap(PARTY_pChar[a], PARTY_pChar[b]);
}

// Overwrites whatever the place holds and does not look for the character elsewhere; AddMember and
// Include find an empty place first, and Include also checks membership.
int32_t PARTY_SetMember(int32_t i, CHARACTER* c) {
    if (!ValidPlace(i)) return 0;
    PARTY_pChar[i] = c;
    PARTY_nSize = 0;
    if (c != nullptr) c->nSide = CHAR_SIDE_PLAYER;
    return 1;
}

int32_t PARTY_AddMember(int32_t i, CHARACTER* c) {
    if (c == nullptr || !ValidPlace(i) || PARTY_pChar[i] != nullptr) return 0;
    // A character that already has a roster slot is not registered again.
    if (SlotOf(c) == nullptr && !MERCENARYSYSTEM_AddCharacter(c)) return 0;
    SetFixed(c);
    PARTY_SetMember(i, c);
    CHARSYSTEM_ResetAttributeAsParty();
    return 1;
}

int32_t PARTY_Include(CHARACTER* c) {
    if (c == nullptr || PARTY_IsMember(c)) return 0;
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        if (PARTY_pChar[i] == nullptr) return PARTY_SetMember(i, c);
    }
    return 0;
}

int32_t PARTY_IncludeEvent(CHARACTER* c) {
    if (c == nullptr || PARTY_IsMember(c)) return 0;
    // An already registered character loses its fixed bit; one without a slot is registered, and a
    // failed registration returns 0 before anything else changes. Hiding comes before joining, so
    // the character stays hidden whether or not a place is found.
    if (MERCENARYSLOT* slot = SlotOf(c); slot != nullptr) {
        slot->nFlags = static_cast<uint8_t>(slot->nFlags & ~kSlotFixed);
    } else if (!MERCENARYSYSTEM_AddCharacter(c)) {
        return 0;
    }
    CHAR_SetSituation(c, CHAR_SITUATION_HIDDEN);
    if (PARTY_Include(c)) return 1;
    if (!CHAR_IsSpecialNPC(c)) return 1;  // registered, waiting outside the party
    // A full party makes room for a special NPC by forcing out the first ordinary mercenary by
    // place, and the NPC takes the freed place; when every member is the main player or a special
    // NPC, 0 is returned with the NPC still hidden and registered.
    for (CHARACTER* member : PARTY_pChar) {
        if (member == nullptr || !IsOrdinary(member)) continue;
        if (PARTY_Exclude(member, 1)) return PARTY_Include(c);
    }
    return 0;
}

int32_t PARTY_Exclude(CHARACTER* c, int32_t force) {
    if (c == nullptr) return 0;
    if (!force) {
        bool other = false;
        // Without force, leaving needs another active member, so the last member standing cannot
        // be removed this way.
        for (const CHARACTER* m : PARTY_pChar) other = other || (m != c && Active(m));
        if (!other) return 0;
    }
    const int32_t i = PlaceOf(c);
    if (i < 0) return 0;
    if (c->nKind == CHAR_KIND_NPC) {
        c->nSide = CHAR_SIDE_NEUTRAL;
        if (CHAR_IsSpecialNPC(c)) GiveUpSlot(c);
    }
    PARTY_pChar[i] = nullptr;
    PARTY_nSize = 0;
    // When the leader leaves, control goes to the next place and then the one after, wrapping: a
    // leader in place 2 hands it to place 0, else to place 1.
    if (c == PLAYER_pActivePlayer && !PARTY_SetActivePlayer((i + 1) % PARTY_SIZE)) {
        PARTY_SetActivePlayer((i + 2) % PARTY_SIZE);
    }
    CHARSYSTEM_ResetAttributeAsParty();
    return 1;
}

int32_t PARTY_ExcludeEvent(CHARACTER* c) {
    if (c == nullptr) return 0;
    // The result of PARTY_Exclude is not used, so a non-member is still made active and neutral
    // and 1 is returned. A special NPC still holding a slot gives it up; an ordinary mercenary
    // keeps its slot with the fixed bit set.
    PARTY_Exclude(c, 1);
    CHAR_SetSituation(c, CHAR_SITUATION_ACTIVE);
    c->nSide = CHAR_SIDE_NEUTRAL;
    if (MERCENARYSLOT* slot = SlotOf(c); slot != nullptr) {
        if (CHAR_IsSpecialNPC(c)) {
            GiveUpSlot(c);
        } else if (IsOrdinary(c)) {
            slot->nFlags = static_cast<uint8_t>(slot->nFlags | kSlotFixed);
        }
    }
    return 1;
}

int32_t PARTY_SetActivePlayer(int32_t i) {
    CHARACTER* ch = PARTY_GetMember(i);
    if (!CHAR_CanBeActive(ch)) return 0;
    return PLAYER_SetActivePlayer(ch);
}

int32_t PARTY_SetNextActivePlayer() {
    for (CHARACTER* ch : PARTY_pChar) {
        if (ch != nullptr && ch != PLAYER_pActivePlayer && CHAR_CanBeActive(ch) && PLAYER_SetActivePlayer(ch)) return 1;
    }
    return 0;
}

int32_t PARTY_SetNextActivePlayerAnyway() {
    // CHAR_CanBeActive is not called here: only free, dying and dead members and those below 1
    // life are skipped, and the first other candidate's PLAYER_SetActivePlayer result is returned
    // without trying the rest.
    for (CHARACTER* ch : PARTY_pChar) {
        if (ch == nullptr || ch == PLAYER_pActivePlayer) continue;
        const uint8_t s = ch->nSituation;
        if (s == CHAR_SITUATION_FREE || s == CHAR_SITUATION_DYING || s == CHAR_SITUATION_DEAD_MEMBER || ch->nLife < 1)
            continue;
        return PLAYER_SetActivePlayer(ch);
    }
    return 0;
}

void PARTY_AddHPAsRate(int32_t p) { AddRate(kMaxLife, p, CHAR_AddLife); }
void PARTY_AddMPAsRate(int32_t p) { AddRate(kMaxMana, p, CHAR_AddMana); }

int32_t PARTY_AddHPMP(int32_t life, int32_t mana) {
    // Each amount counts only when positive and only for a member below that maximum; both amounts
    // 0 or less return 0 at once.
    if (life <= 0 && mana <= 0) return 0;
    bool anyone = false;
    for (CHARACTER* ch : PARTY_pChar) {
        if (!Active(ch)) continue;
        // The heal shows on those who gained something, not on a full member after them.
        bool gained = false;
        if (life > 0 && ch->nLife < CHAR_GetAttr(ch, kMaxLife)) {
            CHAR_AddLife(ch, life);
            gained = true;
        }
        if (mana > 0 && ch->nMana < CHAR_GetAttr(ch, kMaxMana)) {
            CHAR_AddMana(ch, mana);
            gained = true;
        }
        if (gained) CHAR_AddActEffect(ch, ch, kHealEffect);
        anyone = anyone || gained;
    }
    return anyone ? 1 : 0;
}

int32_t PARTY_AddExperience(CHARACTER* monster) {
    if (monster == nullptr) return 0;
    int32_t row = kKillFormula;
    // The formula is row 11 unless the character is a monster whose MONDATABASE row has a non-zero
    // fourth byte, which selects row 12; the formula's text gets the monster's maximum damage and
    // maximum life as its two values.
    if (monster->nKind == CHAR_KIND_MONSTER) {
        const uint8_t* data = EXCELDATA_GetRowSized(EXCELDATA_MONDATABASE, monster->nDataID, 4);
        if (data != nullptr && MEM_ReadUint8(data + 3) != 0) row = kRankedKillFormula;
    }
    const uint8_t* formula = EXCELDATA_GetRowSized(EXCELDATA_EXPRESSBASE, row, 2);
    if (formula == nullptr) return 0;
    const int32_t values[2] = {CHAR_GetAttr(monster, kMaxDamage), CHAR_GetAttr(monster, kMaxLife)};
    const int32_t e = CAL_Calculate(MEMORYTEXT_GetText_E(static_cast<int32_t>(MEM_ReadUint16(formula))), values, 2);
    if (e < 0) return 0;
    PARTY_AddExp(e, monster->nLevel);
    return 1;
}

void PARTY_AddExp(int32_t e, int32_t monsterLevel) {
    // Each member after the first takes 20 points off the shared per cent, dead members included:
    // with 3 places filled, e 100 gives a share of 60. The share then scales by tenths of the
    // level gap, so level 12 against a level 10 monster gets 60 × 8 / 10 = 48, level 8 gets 72,
    // and a bonus of 50 lifts 72 to 108.
    const int64_t share = int64_t{e} * (100 - (PARTY_GetSize() - 1) * 20) / 100;
    if (share <= 0) return;
    for (CHARACTER* ch : PARTY_pChar) {
        if (!Active(ch)) continue;
        int64_t g = share * (10 - (int64_t{ch->nLevel} - monsterLevel)) / 10;
        if (g <= 0) continue;  // ten levels or more above the monster
        const int32_t bonus = CHAR_GetAttr(ch, kExpBonus);
        if (bonus > 0) g = g * (int64_t{bonus} + 100) / 100;
        CHAR_AddExperience(ch, CHAR_ClampAmount(g));
    }
}

void PARTY_AddFixedExp(int32_t e) {
    if (e <= 0) return;
    for (CHARACTER* ch : PARTY_pChar) {
        if (Active(ch)) CHAR_AddExperience(ch, e);
    }
}

int32_t PARTY_IsVisible() {
    for (const CHARACTER* ch : PARTY_pChar) {
        if (Active(ch) && ((ch->nStateMask >> 7) & 1u) != 0) return 1;
    }
    return 0;
}

int32_t PARTY_GetDeadCount() {
    int32_t n = 0;
    for (const CHARACTER* ch : PARTY_pChar) n += ch != nullptr && ch->nSituation == CHAR_SITUATION_DEAD_MEMBER ? 1 : 0;
    return n;
}

int32_t PARTY_IsWipeout() {
    // Empty places do not count, so a party with no members at all is reported as wiped out.
    for (const CHARACTER* ch : PARTY_pChar) {
        if (ch != nullptr && ch->nSituation != CHAR_SITUATION_FREE && ch->nSituation != CHAR_SITUATION_DEAD_MEMBER) return 0;
    }
    return 1;
}

int32_t PARTY_GetReviveCost() {
    int64_t cost = 0;
    for (CHARACTER* ch : PARTY_pChar) cost += ch != nullptr ? CHAR_GetReviveCost(ch) : 0;
    return CHAR_ClampAmount(cost);
}

int32_t PARTY_GetRestCost() {
    int32_t cost = 0;
    // Active members at levels 10 and 12 cost 22.
    for (const CHARACTER* ch : PARTY_pChar) cost += Active(ch) ? ch->nLevel : 0;
    return cost;
}

int32_t PARTY_GetItemChance() {
    int64_t chance = 0;
    for (CHARACTER* ch : PARTY_pChar) chance += Active(ch) ? CHAR_GetAttr(ch, kItemChance) : 0;
    return CHAR_ClampAmount(chance);
}

void PARTY_Follow() {
    PLAYER_InitializeHate();
    for (CHARACTER* ch : PARTY_pChar) {
        if (ch != PLAYER_pActivePlayer && Active(ch) && ch->nSide == CHAR_SIDE_PLAYER) CHAR_Follow(ch, PLAYER_pActivePlayer);
    }
}

void PARTY_PlaceAround(CHARACTER* leader) {
    if (!Active(leader)) return;
    // Where no place within the follow distance is clear of the gauges (a leader arriving by a wall
    // or a gate guard), one a cell farther out beats one with a gauge across a figure: a member is
    // not put down with the leader's feet in its head, to walk out through the leader a moment
    // later. Only where there is none of those either, the nearest place clear of the figures.
    constexpr int32_t kClearRing = 2;
    for (CHARACTER* ch : PARTY_pChar) {
        // A member whose room is already free at its own position keeps that position and is not
        // moved.
        if (ch == leader || !Active(ch) || CHAR_IsRoomFreeAt(ch, ch->x, ch->y)) continue;
        if (CHAR_PlaceAtFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE, true) ||
            CHAR_PlaceAtFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE + kClearRing, true)) {
            continue;
        }
        CHAR_PlaceAtFreeLocation(ch, leader, CHAR_FOLLOW_DISTANCE);
    }
}

void PARTY_SetDefaultMenuIndex() {
    const int32_t i = PlaceOf(PLAYER_pActivePlayer);
    PARTY_nMenuIndex = i >= 0 ? i : 0;
}

void PARTY_SetNextMenuIndex(int32_t step) {
    // Only the sign of step matters: adding PARTY_SIZE - 1 modulo 3 moves one place back, so from
    // place 0 the search goes to 2, then 1. The third try returns to the start, which is chosen
    // again when it is the only occupied place; with none occupied the index stays.
    const int32_t d = step < 0 ? PARTY_SIZE - 1 : 1;
    int32_t i = ValidPlace(PARTY_nMenuIndex) ? PARTY_nMenuIndex : 0;
    for (int32_t tries = 0; tries < PARTY_SIZE; ++tries) {
        i = (i + d) % PARTY_SIZE;
        if (PARTY_pChar[i] != nullptr) {
            PARTY_nMenuIndex = i;
            return;
        }
    }
}

int32_t PARTY_PressKey(int32_t key) {
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        // Key table entries 11 to 13 map to places 0 to 2; a key matching none of them, an empty
        // place or the place already chosen returns 0.
        if (key != KEYSET_nData[kPartyKey + i]) continue;
        if (PARTY_pChar[i] == nullptr || PARTY_nMenuIndex == i) return 0;
        PARTY_nMenuIndex = i;
        return 1;
    }
    return 0;
}

CHARACTER* PARTY_GetMenuCharacter() { return PARTY_GetMember(PARTY_nMenuIndex); }

void PARTY_DrawMember(int32_t x, int32_t y, int32_t step) {
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        CHARACTER* ch = PARTY_pChar[i];
        const int32_t px = x + i * step;
        if (ch == nullptr) {
            SPR_Draw(SNASYS_GetSprite(9, kEmptyPlaceSprite), px, y);
            continue;
        }
        const bool dead = ch->nSituation == CHAR_SITUATION_DEAD_MEMBER;
        // A dead member is drawn with a colour tone and alpha 80, any other unchosen member with
        // gamma 30, and the chosen member plain; the branch after drawing that matches the case
        // removes its filters.
        if (dead) {
            GRP_AddColorTone(0, 0);
            GRP_AddAlpha(80);
        } else if (i != PARTY_nMenuIndex) {
            GRP_SetGamma(30);
        }
        if (i == PARTY_nMenuIndex) {
            CHAR_DrawStand(ch, px, y);
        } else {
            // Unchosen members use their current act's animation, or the one
            // CHAR_FindAnimationDefine gives for 0 when they have no act list.
            const int32_t define = ch->pActList != nullptr ? ch->pActList->nAniDefine : CHAR_FindAnimationDefine(ch, 0);
            CHAR_DrawEx(ch, px, y, 0, define, 0);
        }
        if (dead) {
            GRP_RemoveFilter();
            GRP_RemoveColorTone();
        } else if (i != PARTY_nMenuIndex) {
            GRP_RemoveColorTone();
        }
    }
}

void PARTY_DrawNumber(int32_t x, int32_t y, int32_t step) {
    for (int32_t i = 0; i < PARTY_SIZE; ++i) {
        SPR_Draw(SNASYS_GetSprite(9, KEYSET_nImage[kPartyKeyImage + i]), x + i * step, y);
    }
}

void PARTY_MoveBack() {
    CHARACTER* ch = PLAYER_pActivePlayer;
    if (ch == nullptr) return;
    // Division by 8 snaps the position to the 8-pixel grid before the two-cell step: x 100 facing
    // left becomes cell 12, then 14, so x ends at 112; directions 2 and 3 mirror 0 and 1.
    int32_t tx = ch->x / 8, ty = ch->y / 8;
    switch (ch->nDir) {
    case 0: ty -= 2; break;  // facing down: back up
    case 1: tx += 2; break;  // facing left: back to the right
    case 2: ty += 2; break;
    case 3: tx -= 2; break;
    default: break;
    }
    ch->x = static_cast<int16_t>(tx * 8);
    ch->y = static_cast<int16_t>(ty * 8);
    MAP_SetFocus(ch->x, ch->y);
}
