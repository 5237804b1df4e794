// Prices and money: the base price of an item and what the shop asks and pays for it; the money
// box and the two ways of writing an amount as gold, silver and copper with coin icons.
#include "world/s_money.h"

#include "character/s_character.h"

#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_player.h"

namespace {

// Image group of the coin icons; kCoinParts picks from it in the same gold, silver and copper
// order in which Parts writes its output.
constexpr int32_t kCoinUnit = 6;
constexpr int32_t kCoinParts[3] = {88, 89, 90};   // gold, silver, copper
constexpr int32_t kPartExtra[3] = {19, 20, 17};   // a part's width beyond its figure
constexpr int32_t kBoxUnit = 2;
constexpr int32_t kBoxLeft = 32, kBoxRight = 33;
constexpr uint32_t kBoxFill = 0xFF4A698Au;  // opaque (138, 105, 74)
constexpr int32_t kBoxMode = 3, kNoBox = 2;
constexpr int32_t kShiftedFont = 3;         // coins sit a pixel lower beside this font

// Gold, silver and copper of an amount.
void Parts(uint32_t amount, int32_t out[3]) {
    // Worked example: 1234567 gives gold 123, silver 45 and copper 67.
    out[0] = static_cast<int32_t>(amount / 10000);
    out[1] = static_cast<int32_t>(amount / 100 % 100);
    out[2] = static_cast<int32_t>(amount % 100);
}

// A part is measured and drawn when the caller asks for all parts or its value is at least 1, so
// 50000 with all at 0 shows only its 5 gold.
bool Shown(int32_t value, int32_t all) { return all != 0 || value >= 1; }

// Leaves the formatted figure in text for the caller to draw and returns its width in the font,
// with a negative width taken as 0.
int32_t FigureWidth(int32_t value, int32_t font, char* text, int32_t size) {
    UTIL_ItoaAsCurrency(value, text, size);
    const int32_t w = GRPX_GetTextWidthWithFont(text, -1, font);
    return w > 0 ? w : 0;
}

constexpr int32_t kFullFont = 1;       // the full form's figures
constexpr int32_t kFullBoxWidth = 168;

}  // namespace

uint32_t MONEY_GetGold(uint32_t amount) { return amount / 10000; }
uint32_t MONEY_GetSilver(uint32_t amount) { return amount / 100 % 100; }
uint32_t MONEY_GetCooper(uint32_t amount) { return amount % 100; }
uint32_t MONEY_GetAmount(uint32_t gold, uint32_t silver, uint32_t copper) {
    return gold * 10000u + silver * 100u + copper;
}

int32_t MONEY_GetSize(uint32_t amount) {
    int32_t parts[3];
    Parts(amount, parts);
    // Counts every part, zero or not, plus a fixed 62 px, unlike GetMoneySizeWidth, which skips
    // parts that are not shown.
    int32_t width = 62;
    char text[16];
    for (int32_t k = 0; k < 3; ++k) width += FigureWidth(parts[k], kFullFont, text, sizeof text);
    return width;
}

void MONEY_Draw(uint32_t amount, int32_t x, int32_t y, int32_t boxMode, int32_t hidden, int32_t alignment, int32_t,
                uint32_t color) {
    if (hidden != 0) return;
    if (boxMode != kNoBox) MONEY_DrawBox(x - kFullBoxWidth, y - 1, kFullBoxWidth);
    GRPX_SetFontColor(color);
    int32_t cx = x;
    // Copper is drawn first at the right end, so the start is the right edge: x plus the whole
    // width for alignment 0, plus half for 2, and x itself for any other value, then moved 8 px
    // left.
    if (alignment == 0) {
        cx = x + MONEY_GetSize(amount);
    } else if (alignment == 2) {
        cx = x + MONEY_GetSize(amount) / 2;
    }
    cx -= 8;
    int32_t parts[3];
    Parts(amount, parts);
    SGL_Texture* coins = IMGSYS_GetGroup(kCoinUnit);
    char text[16];
    // Right to left: copper, silver, gold, each its coin and then its figure.
    for (int32_t k = 2; k >= 0; --k) {
        const IMGLOC* coin = IMGSYS_GetLoc(kCoinUnit, kCoinParts[k]);
        if (coins != nullptr && coin != nullptr) GRPX_DrawPart(coins, cx, y, coin, 1, 1, 0);
        // Each part steps 16 px left past its coin, then its figure's width plus 2, before the
        // next coin.
        cx -= 16;
        const int32_t figure = FigureWidth(parts[k], kFullFont, text, sizeof text);
        GRPX_DrawStringWithFont(text, cx, y, 1, kFullFont);
        cx -= figure + 2;
    }
}

void MONEY_DrawBox(int32_t x, int32_t y, int32_t width) {
    SGL_Texture* unit = IMGSYS_GetGroup(kBoxUnit);
    const IMGLOC* left = IMGSYS_GetLoc(kBoxUnit, kBoxLeft);
    const IMGLOC* right = IMGSYS_GetLoc(kBoxUnit, kBoxRight);
    if (unit == nullptr || left == nullptr || right == nullptr) return;
    // Example: width 100 with 10 px ends fills 80 px between them; when the ends alone are wider
    // than width, no fill is drawn, but the ends still are.
    const int32_t middle = width - left->w - right->w;
    if (middle > 0) GRPX_FillRect(x + left->w, y, middle, left->h, kBoxFill);
    GRPX_DrawPart(unit, x, y, left, 0, 1, 0);
    GRPX_DrawPart(unit, x + width, y, right, 1, 1, 0);
}

int32_t GetMoneySizeWidth(uint32_t amount, int32_t font, int32_t all) {
    if (amount == 0) return 0;
    int32_t parts[3];
    Parts(amount, parts);
    int32_t width = 0;
    char text[16];
    for (int32_t k = 0; k < 3; ++k) {
        if (Shown(parts[k], all)) width += FigureWidth(parts[k], font, text, sizeof text) + kPartExtra[k];
    }
    return width;
}

void DrawMoney(uint32_t amount, int32_t x, int32_t y, int32_t box, int32_t align, int32_t font, uint32_t color,
               int32_t all) {
    if (amount == 0) return;
    const int32_t width = GetMoneySizeWidth(amount, font, all);
    // Example: width 90 and align 2 give offset -45, so the text is centred on x; an align outside
    // 0 to 2 shifts it 1 px left.
    const int32_t offset = align == 0 ? 0 : align == 1 ? -width : align == 2 ? -width / 2 : -1;
    const int32_t shift = font == kShiftedFont ? 1 : 0;
    if (box == kBoxMode) {
        DrawSpeechBubble(x + offset, y + shift, width, GRPX_GetFontHeight(font), INSTANTMSG_TAIL_DOWN, width / 2);
    } else if (box != kNoBox) {
        // Unlike the bubble, the money box ignores align and always ends at x.
        MONEY_DrawBox(x - width, y - 1, width);
    }
    int32_t parts[3];
    Parts(amount, parts);
    SGL_Texture* coins = IMGSYS_GetGroup(kCoinUnit);
    GRPX_SetFontColor(color);
    char text[16];
    for (int32_t k = 0; k < 3; ++k) {
        if (!Shown(parts[k], all)) continue;
        const int32_t figure = FigureWidth(parts[k], font, text, sizeof text);
        GRPX_DrawStringWithFont(text, x + offset, y, 0, font);
        // x itself advances while offset is added at each draw; each shown part takes its figure's
        // width, 2 px, then 17 px past its coin.
        x += figure + 2;
        const IMGLOC* coin = IMGSYS_GetLoc(kCoinUnit, kCoinParts[k]);
        if (coins != nullptr && coin != nullptr) GRPX_DrawPart(coins, x + offset, y + shift, coin, 0, 1, 0);
        x += 17;
    }
}

namespace {
constexpr int32_t kBrokenMarkup = 20;
constexpr int32_t kRepairPrice = 50;
}  // namespace

uint32_t ITEM_GetPrice(const ITEM* item) {
    if (item == nullptr) return 0;
    // Anything not flagged as equipment is priced from its data row, as the 32-bit value at byte
    // 9.
    if ((ITEM_GetClassFlag(item) & ITEMCLASS_FLAG_EQUIP) == 0) {
        const uint8_t* row = ITEMDATABASE_GetRow(static_cast<int32_t>(ITEM_GetItemData(item)));
        return row != nullptr ? MEM_ReadUint32(row + 9) : 0;
    }
    const int32_t flags = ITEM_GetClassFlag(item);
    const bool broken = ITEM_IsRealBroken(item) != 0;
    // Weapons use damage with a factor of 10, armour uses its defence, and other equipment uses
    // its level; each value is then multiplied by the level and raised by 10% per option.
    const int64_t level = ITEM_GetAbilityLevel(item);
    int64_t value = level;
    int64_t factor = 1;
    if ((flags & ITEMCLASS_FLAG_WEAPON) != 0) {
        value = ITEM_GetDamage(item);
        factor = 10;
    } else if ((flags & ITEMCLASS_FLAG_ARMOUR) != 0) {
        value = ITEM_GetDefense(item);
    }
    const int64_t options = broken ? 0 : ITEM_GetOptionCount(item);
    // Example: a weapon with damage 30, level 5 and 2 options gives 30 * 5 * 10 * 12 / 10 = 1800,
    // formed in 64 bits and then clamped to the 32-bit range.
    const int64_t price = value * level * factor * (options + 10) / 10;
    if (price <= 0) return 0;
    return price > static_cast<int64_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(price);
}

uint32_t ITEM_GetBuyPrice(const ITEM* item) {
    const uint64_t price = ITEM_GetPrice(item);
    uint64_t asked = price;
    // The broken markup takes precedence over the stall: a price of 1800 becomes 36000 when
    // broken, otherwise 4500 near a stall NPC, and stays 1800 anywhere else.
    if (ITEM_IsRealBroken(item) != 0) {
        asked = price * kBrokenMarkup;
    } else if (CHAR_IsStallNPC(PLAYER_pNearNPC)) {
        asked = price * 25 / 10;
    }
    return asked > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(asked);
}

uint32_t ITEM_GetSellPrice(const ITEM* item) {
    // Widened to 64 bits before multiplying by 4; example: 1800 sells for 7200 / 17 = 423.
    return static_cast<uint32_t>(static_cast<uint64_t>(ITEM_GetPrice(item)) * 4 / 17);
}

uint32_t ITEM_GetRepairPrice(const ITEM*) { return kRepairPrice; }
