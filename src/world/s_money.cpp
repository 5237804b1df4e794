// Least form until this module lands for MONEY_Draw, MONEY_GetSize and the shop's prices; the
// compact form the ground's bubble shows stands.
#include "world/s_money.h"

#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui_instantmsg.h"
#include "world/s_item.h"

void MONEY_Draw(uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) {}
int32_t MONEY_GetSize(uint32_t) { return 0; }

namespace {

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
    out[0] = static_cast<int32_t>(amount / 10000);
    out[1] = static_cast<int32_t>(amount / 100 % 100);
    out[2] = static_cast<int32_t>(amount % 100);
}

bool Shown(int32_t value, int32_t all) { return all != 0 || value >= 1; }

int32_t FigureWidth(int32_t value, int32_t font, char* text, int32_t size) {
    UTIL_ItoaAsCurrency(value, text, size);
    const int32_t w = GRPX_GetTextWidthWithFont(text, -1, font);
    return w > 0 ? w : 0;
}

}  // namespace

void MONEY_DrawBox(int32_t x, int32_t y, int32_t width) {
    SGL_Texture* unit = IMGSYS_GetGroup(kBoxUnit);
    const IMGLOC* left = IMGSYS_GetLoc(kBoxUnit, kBoxLeft);
    const IMGLOC* right = IMGSYS_GetLoc(kBoxUnit, kBoxRight);
    if (unit == nullptr || left == nullptr || right == nullptr) return;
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
    const int32_t offset = align == 0 ? 0 : align == 1 ? -width : align == 2 ? -width / 2 : -1;
    const int32_t shift = font == kShiftedFont ? 1 : 0;
    if (box == kBoxMode) {
        DrawSpeechBubble(x + offset, y + shift, width, GRPX_GetFontHeight(font), INSTANTMSG_TAIL_DOWN, width / 2);
    } else if (box != kNoBox) {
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
        x += figure + 2;
        const IMGLOC* coin = IMGSYS_GetLoc(kCoinUnit, kCoinParts[k]);
        if (coins != nullptr && coin != nullptr) GRPX_DrawPart(coins, x + offset, y + shift, coin, 0, 1, 0);
        x += 17;
    }
}

namespace {
// The price of the item's data row.
uint32_t RowPrice(const ITEM* item) {
    const uint8_t* row = item != nullptr ? ITEMDATABASE_GetRow(static_cast<int32_t>(ITEM_GetItemData(item))) : nullptr;
    return row != nullptr ? MEM_ReadUint32(row + 9) : 0;
}
}  // namespace

// Least form: the data row's price as it stands, whatever the item's state.
uint32_t ITEM_GetBuyPrice(const ITEM* item) { return RowPrice(item); }
// Least form: the shop's share of the data row's price.
uint32_t ITEM_GetSellPrice(const ITEM* item) { return static_cast<uint32_t>(static_cast<uint64_t>(RowPrice(item)) * 4 / 17); }
