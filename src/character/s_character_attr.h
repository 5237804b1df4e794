// The attribute cache, levels and experience: every derived number of a character (87 attribute
// indices) worked out from the game data on first read and kept until something clears it; the
// data conditions that gate table rows; experience and levels.
#pragma once
#include <cstdint>

struct ACT;
struct BUFF;
struct CHARACTER;
struct ITEM;

// Attribute indices with a rule of their own here.
enum {
    CHAR_ATTR_MAX_DAMAGE = 2,
    CHAR_ATTR_SHIELD_BLOCK = 35,
    CHAR_ATTR_SHIELD_DEFENSE = 36,
    CHAR_ATTR_MIN_DAMAGE = 19,
    CHAR_ATTR_MAX_LIFE = 21,
    CHAR_ATTR_MAX_MANA = 22,
    CHAR_ATTR_SIGHT = 29,
    CHAR_ATTR_ATTACK_SPEED = 30,
    CHAR_ATTR_ATTACK_FRAME = 31,
    CHAR_ATTR_DAMAGE_REDUCTION = 32,
    CHAR_ATTR_MOVE_SPEED = 37,
    CHAR_ATTR_REACH = 61,
    CHAR_ATTR_COOL_TIME = 84,
};

// The attribute (0 to 86), worked out first when it is not current; 0 for a null character or
// another index.
int32_t CHAR_GetAttr(CHARACTER* ch, int32_t index);
// Stores an attribute and marks it current; another index writes nothing.
void CHAR_SetAttribute(CHARACTER* ch, int32_t index, int32_t value);
// The valid bit of an attribute: set, clear, test. Another index changes nothing and tests false.
void CHAR_SetAttrUpdated(CHARACTER* ch, int32_t index);
void CHAR_ResetAttrUpdated(CHARACTER* ch, int32_t index);
bool CHAR_IsAttrUpdated(const CHARACTER* ch, int32_t index);
// Clears every valid bit and every value.
void CHAR_ResetAttrUpdatedAll(CHARACTER* ch);
// The default of an attribute for a kind of character (the first matching ATTRINITBASE row); 0
// when none matches.
int32_t CHARSYSTEM_GetDefaultAttributeValue(int32_t kind, int32_t index);

// Works the attribute out into the cache: the default, then the equipment, stats, item options
// and skills (monsters: their data), then the buffs.
void CHAR_UpdateAttr(CHARACTER* ch, int32_t index);
void CHAR_UpdateAttrFromEquip(CHARACTER* ch, int32_t index, int32_t slot);
void CHAR_UpdateAttrFromEquipOpt(CHARACTER* ch, int32_t index, int32_t slot);
void CHAR_UpdateAttrFromStat(CHARACTER* ch, int32_t index);
void CHAR_UpdateAttrFromSkill(CHARACTER* ch, int32_t index);
void CHAR_UpdateAttrFromBuff(CHARACTER* ch, int32_t index);
void CHAR_UpdateAttrFromMonster(CHARACTER* ch, int32_t index);
// Applies the passive units of one kind (4 attribute, 14 stat) of a learned skill whose condition
// holds and whose parameter is target to value, in row order; other acts leave value.
int32_t CHAR_ApplySkillUnits(CHARACTER* ch, const ACT* act, uint32_t kind, int32_t target, int32_t value);
// Applies a buff's units of one kind (0 attribute, 1 stat) whose index is target to value, each with
// its value at the buff's level times the stack count.
int32_t CHAR_ApplyBuffUnits(const BUFF* buff, uint32_t kind, int32_t target, int32_t value);
// The value of a summoned, controlled, network-mine or difficulty-map monster instead of value.
int32_t CHAR_GetAttrFromSummonMonster(CHARACTER* ch, int32_t index, int32_t value);
int32_t CHAR_GetAttrFromControlMonster(CHARACTER* ch, int32_t index, int32_t value);
int32_t CHAR_GetAttrFromNetworkMine(CHARACTER* ch, int32_t index, int32_t value);
int32_t CHAR_GetAttrFromDifficultyMap(CHARACTER* ch, int32_t index, int32_t value);
// Monsters 386 to 389.
bool CHAR_IsSiegeBase(const CHARACTER* ch);

// Invalidation: the attributes of a stat's rows; the level rows and the level's stat points; the
// attributes and stats of an act's passive units; what an item put on or taken off changes.
void CHAR_ResetAttrFromStat(CHARACTER* ch, int32_t stat);
void CHAR_InitializeFromLevel(CHARACTER* ch, int32_t level);
void CHAR_InitializeFromSkill(CHARACTER* ch, int32_t act);
void CHAR_InitializeFromEquip(CHARACTER* ch, ITEM* item, int32_t slot);
// Marks a stat's derived part stale and clears the attributes worked out from the stat; another
// stat index changes nothing.
void CHAR_SetCalculateStatusOn(CHARACTER* ch, int32_t stat);

// True when the CONDITIONBASE row holds for the character; false for a missing row.
bool CHAR_CheckCondition(CHARACTER* ch, int32_t row);
// The stat's total: base + main + bonus + derived; 0 for another stat index.
int32_t CHAR_GetStat(CHARACTER* ch, int32_t stat);
// Sight (29) plus reach (61); the default magic damage raised by attribute 18.
int32_t CHAR_GetSight(CHARACTER* ch);
// The sight in pixels (8 a step), held within 32 bits.
int32_t CHAR_GetSightReach(CHARACTER* ch);
int32_t CHAR_GetNormalMagicDamage(CHARACTER* ch);
// Brings every learned skill's cool-down end down to units x 10 play frames from now.
void CHAR_SetActionCoolTimeAll(CHARACTER* ch, int32_t units);

// Points and experience.
uint32_t CHAR_GetExperience(const CHARACTER* ch);
void CHAR_SetExperience(CHARACTER* ch, uint32_t experience);
// Experience needed for the next level (worked out and kept when 0).
uint32_t CHAR_GetNextExperience(CHARACTER* ch);
void CHAR_SetNextExperience(CHARACTER* ch, uint32_t experience);
uint8_t CHAR_GetSkillPoint(const CHARACTER* ch);
void CHAR_SetSkillPoint(CHARACTER* ch, int32_t points);
uint8_t CHAR_GetStatusPoint(const CHARACTER* ch);
void CHAR_SetStatusPoint(CHARACTER* ch, int32_t points);
// Adds experience, raising levels up to the level cap; a negative amount takes it away (not
// below 0).
void CHAR_AddExperience(CHARACTER* ch, int32_t amount);
// Raises the level (never lowers it), hands out the points of the levels gained and refills life
// and mana; false for a null character or a lower level.
bool CHAR_SetLevel(CHARACTER* ch, int32_t level);
