// Derived stats: the six stats of a character, each the sum of a base, a main, a bonus and a
// derived part; the derived part comes from item options, passive skills and buffs and is worked
// out again on the first read after its sources changed.
#pragma once
#include <cstdint>

struct ACT;
struct BUFF;
struct CHARACTER;
struct ITEM;

// The stored parts of stat i (0 to 5); 0 for another index.
int32_t CHAR_GetStatBase(const CHARACTER* ch, int32_t i);
int32_t CHAR_GetStatMain(const CHARACTER* ch, int32_t i);
int32_t CHAR_GetStatBonus(const CHARACTER* ch, int32_t i);
// The derived part, worked out first when stale.
int32_t CHAR_GetStatSub(CHARACTER* ch, int32_t i);
// Main + bonus + derived.
int32_t CHAR_GetStatWithoutBase(CHARACTER* ch, int32_t i);
// Store a part and clear the attributes worked out from the stat; another index changes nothing.
void CHAR_SetStatBase(CHARACTER* ch, int32_t i, int32_t value);
void CHAR_SetStatMain(CHARACTER* ch, int32_t i, int32_t value);
void CHAR_SetStatBonus(CHARACTER* ch, int32_t i, int32_t value);
// The stale bit of a stat's derived part.
bool CHAR_IsCalculateStatusOn(const CHARACTER* ch, int32_t i);
void CHAR_SetCalculateStatusOff(CHARACTER* ch, int32_t i);
// Works the derived part of stat i out: equipment options, then passive skills, then buffs.
void CHAR_CalculateStatus(CHARACTER* ch, int32_t i);
int32_t CHAR_CalculateStatusFromEquip(CHARACTER* ch, int32_t i, int32_t value);
int32_t CHAR_CalculateStatusFromEquipDetail(const ITEM* item, int32_t i, int32_t value);
int32_t CHAR_CalculateStatusFromSkill(CHARACTER* ch, int32_t i, int32_t value);
int32_t CHAR_CalculateStatusFromSkillDetail(CHARACTER* ch, const ACT* act, int32_t i, int32_t value);
int32_t CHAR_CalculateStatusFromBuff(CHARACTER* ch, int32_t i, int32_t value);
int32_t CHAR_CalculateStatusFromBuffDetail(const BUFF* buff, int32_t i, int32_t value);
