// Item statistics, names and icons: the numbers an item shows and gives to its wearer, worked
// out on demand from its data row, grade, enchant level, chaos state and durability; its display
// name; its icon and the small item drawing.
#pragma once
#include <cstdint>

struct ITEM;

enum {
    ITEM_SPRITE_PACK = 8,      // sprite pack of the item icons
    ITEM_NAME_SIZE = 64,       // a buffer size that holds every display name of the sample data
};

// Rows of the weapon, defence and grade tables; null for a row outside the table.
const uint8_t* ITEMWEAPONBASE_GetRow(int32_t row);
const uint8_t* ITEMDEFENSEBASE_GetRow(int32_t row);
const uint8_t* ITEMGRADEBASE_GetRow(int32_t grade);

// Ability level of a data id: its level, +10 or +5 for the flagged kinds.
int32_t ITEMSYSTEM_GetAbilityLevel(int32_t id);
// The same for an item; a broken item counts its plain level; 0 for null.
int32_t ITEM_GetAbilityLevel(const ITEM* item);
// Base level needed to equip a data id.
int32_t ITEMSYSTEM_GetEquipLevel(int32_t id);
// Level needed to equip the item, with its chaos level, capped by the highest level; 0 for null.
int32_t ITEM_GetEquipLevel(const ITEM* item);

// Damage of a weapon, defence and magic defence of armour; 0 for null or another class.
int32_t ITEM_GetDamage(const ITEM* item);
int32_t ITEM_GetDefense(const ITEM* item);
int32_t ITEM_GetMagicDefense(const ITEM* item);
// The grade, enchant and chaos modifiers of a value.
int32_t ITEMSYSTEM_GetGradeValue(int32_t value, int32_t grade);
int32_t ITEMSYSTEM_GetEnchantValue(int32_t value, int32_t enchant);
int32_t ITEMSYSTEM_GetChaosValue(int32_t value, int32_t rate);
// Minimum damage of a weapon for a damage: its weapon row's share, at least 1.
int32_t ITEM_GetMinDamage(const ITEM* weapon, int32_t damage);
// Attack frames of a weapon (13 without a weapon row); -1 for null or another item.
int32_t ITEM_GetAttackFrame(const ITEM* item);
// The speed text of the item's attack frames.
const char* ITEM_GetAttackFrameDesc(const ITEM* item);

// The display name written into buffer (size bytes, cut on a character boundary): grade, name
// and enchant of weapons and armour, class name and broken mark of broken equipment. Nothing for a
// null item or buffer. Returns the length written.
int32_t ITEM_GetName(const ITEM* item, char* buffer, int32_t size);
// Name of a data id (flags bit 0: its class name); recipe items take the name of item 33; null
// for an id outside the item data.
const char* ITEMSYSTEM_GetSimpleNameEx(int32_t id, int32_t flags);
const char* ITEMSYSTEM_GetSimpleName(int32_t id);

// Icon sprite of the item in pack 8 (its class's broken icon when broken); 0 for null.
int32_t ITEM_GetIconImage(const ITEM* item);
// Draws the icon at (x, y) and, with flags bit 0, a stack count of 2 or more under it.
void ITEM_DrawEx(const ITEM* item, int32_t x, int32_t y, int32_t flags);
void ITEM_Draw(const ITEM* item, int32_t x, int32_t y);
