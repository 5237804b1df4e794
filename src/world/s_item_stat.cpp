/*
 * Derives what an item shows and does from its table rows: ability and equipment levels, damage,
 * defence, attack speed, name and icon, and draws it. Damage and defence come from the weapon or
 * defence row the item data row refers to: the row's formula text is evaluated over the ability
 * level, then passed through the grade, enchant and chaos modifiers unless the item's durability
 * is below intact. Names are built into the caller's buffer by NameWriter, and broken equipment
 * takes its name and icon from its item class instead of its data row.
 */
#include "world/s_item_stat.h"

#include <algorithm>
#include <cstring>

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_util.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_graphicsfilter.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "ui/s_ui.h"
#include "world/s_item.h"

namespace {

// Bytes of the rows read here.
constexpr int32_t kWeaponSize = 13;
constexpr int32_t kDefenseSize = 7;
constexpr int32_t kGradeSize = 3;

// Tunables.
constexpr int32_t kConstEnchantPercent = 8;
constexpr int32_t kConstHighestLevel = 17;

// Texts.
constexpr int32_t kSymbolBroken = 63;
constexpr int32_t kSymbolNoSpeed = 71;
constexpr int32_t kSymbolSpeedFast = 99;  // below 8 frames; rows 100-105 for 8 to 12 and above
constexpr int32_t kRecipeNameItem = 33;
constexpr int32_t kNoWeaponFrames = 13;
constexpr int32_t kLevelRule = 100;  // chaos raises a level of 100 or less to this at most

// The data id as a signed row index; a null item gives 0.
int32_t ItemID(const ITEM* item) { return static_cast<int32_t>(ITEM_GetItemData(item)); }

const char* SymbolText(int32_t row) { return UI_GetTableText(EXCELDATA_SYMBOLBASE, row); }
const char* ClassName(int32_t itemClass) { return UI_GetTableText(EXCELDATA_ITEMCLASSBASE, itemClass); }

// The grade, enchant and chaos modifiers in that order.
int32_t Modified(const ITEM* item, int32_t value) {
    value = ITEMSYSTEM_GetGradeValue(value, ITEM_GetGrade(item));
    value = ITEMSYSTEM_GetEnchantValue(value, ITEM_GetEnchant(item));
    return ITEMSYSTEM_GetChaosValue(value, ITEM_GetChaosValueRate(item));
}

// The weapon and defence rows the item's data row refers to; null for none.
const uint8_t* WeaponRow(const ITEM* item) { return ITEMWEAPONBASE_GetRow(ITEMDATABASE_GetRefRow(ItemID(item))); }
const uint8_t* DefenseRow(const ITEM* item) { return ITEMDEFENSEBASE_GetRow(ITEMDATABASE_GetRefRow(ItemID(item))); }

// A defence formula (+2 defence, +4 magic defence) of an armour's defence row, a = ability level.
int32_t DefenseFormula(const ITEM* item, int32_t offset) {
    const uint8_t* row = DefenseRow(item);
    if (row == nullptr) return 0;
    const int32_t a = ITEMSYSTEM_GetAbilityLevel(ItemID(item));
    return ITEMSYSTEM_CalculateText(static_cast<int32_t>(MEM_ReadUint16(row + offset)), &a, 1);
}

// A zero-terminated text written into a buffer of size bytes: whole characters only, and nothing
// more after the first part that had to be cut; a missing part is empty.
struct NameWriter {
    char* buffer;
    int32_t size;
    int32_t length = 0;
    // Once a part fails to fit, every later part is dropped even if it would fit, so a name never
    // skips a middle part.
    bool cut = false;

    void Append(const char* text) {
        if (text == nullptr || cut) return;
        if (!UTIL_AppendText(buffer, size, &length, text)) cut = true;
    }
};

}  // namespace

const uint8_t* ITEMWEAPONBASE_GetRow(int32_t row) {
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMWEAPONBASE, row, kWeaponSize);
}

const uint8_t* ITEMDEFENSEBASE_GetRow(int32_t row) {
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMDEFENSEBASE, row, kDefenseSize);
}

const uint8_t* ITEMGRADEBASE_GetRow(int32_t grade) {
    return EXCELDATA_GetRowSized(EXCELDATA_ITEMGRADEBASE, grade, kGradeSize);
}

// The ability-10 flag wins over the unique flag: base level 20 with both set gives 30, not 25.
int32_t ITEMSYSTEM_GetAbilityLevel(int32_t id) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    if (row == nullptr) return 0;
    const int32_t level = static_cast<int32_t>(MEM_ReadUint8(row + 4));
    const uint32_t flag = MEM_ReadUint8(row + 5);
    if ((flag & ITEMDATA_FLAG5_ABILITY_10) != 0) return level + 10;
    if ((flag & ITEMDATA_FLAG5_UNIQUE) != 0) return level + 5;
    return level;
}

int32_t ITEM_GetAbilityLevel(const ITEM* item) {
    if (item == nullptr) return 0;
    // Broken equipment loses the flag bonuses and falls back to the bare level in byte 4.
    if (ITEM_IsRealBroken(item)) return ITEMSYSTEM_GetEquipLevel(ItemID(item));
    return ITEMSYSTEM_GetAbilityLevel(ItemID(item));
}

int32_t ITEMSYSTEM_GetEquipLevel(int32_t id) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + 4));
}

// Chaos adds its signed level. Base 95 with chaos 8 gives 103, held at 100 because the base was at
// most 100, while base 105 with chaos 8 keeps 113. The result is then held between 0 and the
// highest-level tunable.
int32_t ITEM_GetEquipLevel(const ITEM* item) {
    if (item == nullptr) return 0;
    const int32_t base = ITEMSYSTEM_GetEquipLevel(ItemID(item));
    int32_t level = base;
    if (ITEM_GetChaosMark(item) != 0) {
        level += ITEM_GetChaosLevel(item);
        if (level > kLevelRule && base <= kLevelRule) level = kLevelRule;
    }
    if (level < 0) level = 0;
    const int32_t highest = CONSTBASE_GetValue(kConstHighestLevel);
    return level > highest ? highest : level;
}

// A weapon without a readable row still ends at 1 when intact, since Modified(0) is raised to the
// floor of 1. Below intact durability the raw formula value is returned unmodified and may be 0.
int32_t ITEM_GetDamage(const ITEM* item) {
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_WEAPON) == 0) return 0;
    int32_t damage = 0;
    const uint8_t* row = WeaponRow(item);
    if (row != nullptr) {
        const int32_t a = ITEMSYSTEM_GetAbilityLevel(ItemID(item));
        damage = ITEMSYSTEM_CalculateText(static_cast<int32_t>(MEM_ReadUint16(row + 5)), &a, 1);
    }
    if (ITEM_GetDurability(item) < ITEM_INTACT_DURABILITY) return damage;
    damage = Modified(item, damage);
    return damage < 1 ? 1 : damage;
}

int32_t ITEM_GetDefense(const ITEM* item) {
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_ARMOUR) == 0) return 0;
    const int32_t defense = DefenseFormula(item, 2);
    return ITEM_GetDurability(item) < ITEM_INTACT_DURABILITY ? defense : Modified(item, defense);
}

int32_t ITEM_GetMagicDefense(const ITEM* item) {
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_ARMOUR) == 0) return 0;
    // Unlike ITEM_GetDefense, magic defence takes the modifiers whatever the durability.
    return Modified(item, DefenseFormula(item, 4));
}

// The signed percent in byte 2 is truncated toward zero, then the change is pushed to at least
// grade minus the plain grade in the same direction. Value 10 at grade 4 with 10 percent: d is 1,
// raised to 2, giving 12. A missing row means percent 0, so only that least change applies.
int32_t ITEMSYSTEM_GetGradeValue(int32_t value, int32_t grade) {
    const uint8_t* row = ITEMGRADEBASE_GetRow(grade);
    const int32_t percent = row == nullptr ? 0 : MEM_ReadInt8(row + 2);
    int64_t d = static_cast<int64_t>(value) * percent / 100;
    const int64_t least = grade - ITEM_PLAIN_GRADE;
    // For a negative change a smaller magnitude is replaced by least; for a non-negative change a
    // value under least is.
    if (d < 0 ? d > least : d < least) d = least;
    return static_cast<int32_t>(value + d);  // wraps in 32 bits like the value operations
}

int32_t ITEMSYSTEM_GetEnchantValue(int32_t value, int32_t enchant) {
    // Each enchant level compounds the tunable percent with truncation. At 8 percent, value 100
    // with enchant 2 goes 108 then 116, giving 116. Value 5 with enchant 3 stays 5 at every step,
    // so the floor of one point per level gives 8. An enchant of 0 or less leaves the value
    // unchanged.
    const int64_t rate = 100 + CONSTBASE_GetValue(kConstEnchantPercent);
    int64_t x = value;
    // Kept within 32 bits at every step so that no level of a damaged table overflows.
    for (int32_t i = 0; i < enchant; ++i) x = std::clamp<int64_t>(x * rate / 100, INT32_MIN, INT32_MAX);
    const int64_t gain = x - value;
    return static_cast<int32_t>(value + (gain > enchant ? gain : enchant));
}

int32_t ITEMSYSTEM_GetChaosValue(int32_t value, int32_t rate) {
    // 64-bit product so large values do not overflow before the division; a rate of 100 leaves the
    // value as it is.
    return static_cast<int32_t>(static_cast<int64_t>(value) * rate / 100);
}

// Byte 12 is the percent of the damage dealt at least: damage 50 at 60 percent gives 30, never
// below 1. A null item reads data id 0's row, but the null check still returns 1.
int32_t ITEM_GetMinDamage(const ITEM* weapon, int32_t damage) {
    const uint8_t* row = WeaponRow(weapon);
    if (weapon == nullptr || row == nullptr) return 1;
    const int32_t least = static_cast<int32_t>(static_cast<int64_t>(damage) * MEM_ReadUint8(row + 12) / 100);
    return least < 1 ? 1 : least;
}

int32_t ITEM_GetAttackFrame(const ITEM* item) {
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_WEAPON) == 0) return -1;
    const uint8_t* row = WeaponRow(item);
    // A weapon whose row cannot be read counts as 13 frames, which shows as the slowest text.
    return row == nullptr ? kNoWeaponFrames : static_cast<int32_t>(MEM_ReadUint8(row + 2));
}

// Frames 8 to 12 map to symbol rows 100 to 104, so 10 frames reads row 102; more than 12 reads
// 105, and non-weapons read the no-speed text.
const char* ITEM_GetAttackFrameDesc(const ITEM* item) {
    const int32_t frames = ITEM_GetAttackFrame(item);
    if (frames == -1) return SymbolText(kSymbolNoSpeed);
    if (frames < 8) return SymbolText(kSymbolSpeedFast);
    if (frames > 12) return SymbolText(kSymbolSpeedFast + 6);
    return SymbolText(kSymbolSpeedFast + 1 + frames - 8);
}

// Returns the length written. An intact weapon or armour that is not an accessory gets its grade
// text as a prefix unless it is plain, and a "+n" suffix for a positive enchant; every other item
// shows only its simple name.
int32_t ITEM_GetName(const ITEM* item, char* buffer, int32_t size) {
    if (item == nullptr || buffer == nullptr || size < 1) return 0;
    buffer[0] = '\0';
    NameWriter name{buffer, size};
    const int32_t id = ItemID(item);
    if (ITEM_IsRealBroken(item)) {
        name.Append(ClassName(ITEMDATABASE_GetClass(id)));
        name.Append(SymbolText(kSymbolBroken));
        return name.length;
    }
    const int32_t flag = ITEM_GetClassFlag(item);
    int32_t enchant = 0;
    if ((flag & ITEMCLASS_FLAG_EQUIP) != 0 && (flag & (ITEMCLASS_FLAG_WEAPON | ITEMCLASS_FLAG_ARMOUR)) != 0 &&
        !ITEMDATABASE_IsAccessory(id)) {
        const int32_t grade = ITEM_GetGrade(item);
        if (grade != ITEM_PLAIN_GRADE) {
            name.Append(UI_GetTableText(EXCELDATA_ITEMGRADEBASE, grade));
            name.Append(" ");
        }
        enchant = ITEM_GetEnchant(item);
    }
    name.Append(ITEMSYSTEM_GetSimpleName(id));
    if (enchant > 0) {
        char number[16] = "+";
        UTIL_Itoa(enchant, number + 1, sizeof number - 1);
        name.Append(number);
    }
    return name.length;
}

const char* ITEMSYSTEM_GetSimpleNameEx(int32_t id, int32_t flags) {
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    if (row == nullptr) return nullptr;
    // Bit 0 asks for the item class's name instead of the item's own.
    if ((flags & 1) != 0) return ClassName(static_cast<int32_t>(MEM_ReadUint8(row + 2)));
    // Every recipe shares the name of item 33's row.
    if ((MEM_ReadUint8(row + 6) & ITEMDATA_FLAG6_RECIPE) != 0) {
        row = ITEMDATABASE_GetRow(kRecipeNameItem);
        if (row == nullptr) return nullptr;
    }
    return MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(row)));
}

const char* ITEMSYSTEM_GetSimpleName(int32_t id) { return ITEMSYSTEM_GetSimpleNameEx(id, 0); }

// Broken equipment shows its class icon from class row byte 6; anything else uses data row byte 7.
int32_t ITEM_GetIconImage(const ITEM* item) {
    if (item == nullptr) return 0;
    const int32_t id = ItemID(item);
    if (ITEM_IsRealBroken(item)) {
        const uint8_t* row = ITEMCLASSBASE_GetRow(ITEMDATABASE_GetClass(id));
        return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint16(row + 6));
    }
    const uint8_t* row = ITEMDATABASE_GetRow(id);
    return row == nullptr ? 0 : static_cast<int32_t>(MEM_ReadUint16(row + 7));
}

void ITEM_DrawEx(const ITEM* item, int32_t x, int32_t y, int32_t flags) {
    if (item == nullptr) return;
    SPRITE* icon = SNASYS_GetSprite(ITEM_SPRITE_PACK, ITEM_GetIconImage(item));
    if (icon != nullptr) SPR_Draw(icon, x, y);
    const int32_t count = ITEM_GetCumulateCount(item);
    // The count is shown only when bit 0 of flags is set and the stack holds two or more.
    if ((flags & 1) == 0 || count < 2) return;
    char text[16];
    UTIL_Itoa(count, text, sizeof text);
    const uint32_t color = GRP_nColor;
    GRP_nColor = GRP_GetPixelFromRGB(0, 0, 0);
    // The alpha filter is removed before the text is drawn, so only the dark backing box is
    // blended and the white digits are drawn without it.
    GRP_AddAlpha(50);
    GRP_FillRect(x - 1, y + 10, FONT_GetStringWidth(text) + 2, 7);
    GRP_RemoveFilter();
    GRP_nColor = GRP_GetPixelFromRGB(255, 255, 255);
    GRP_DrawString(text, x, y + 11, 0);
    // Restores the caller's colour, which this method changed twice.
    GRP_nColor = color;
}

void ITEM_Draw(const ITEM* item, int32_t x, int32_t y) { ITEM_DrawEx(item, x, y, 1); }
