// Prices and money.
#pragma once
#include <cstdint>

// Gold (amount / 10000), silver ((amount / 100) mod 100) and copper (amount mod 100) of an amount
// of copper, and the amount of a gold, silver and copper count.
uint32_t MONEY_GetGold(uint32_t amount);
uint32_t MONEY_GetSilver(uint32_t amount);
uint32_t MONEY_GetCooper(uint32_t amount);
uint32_t MONEY_GetAmount(uint32_t gold, uint32_t silver, uint32_t copper);

// Draws an amount of money as gold, silver and copper figures in a packed colour: box mode 2
// draws no box; a non-zero hidden flag draws nothing; alignment 0 left, 1 right, 2 centre.
void MONEY_Draw(uint32_t amount, int32_t x, int32_t y, int32_t boxMode, int32_t hidden, int32_t alignment,
                int32_t unused, uint32_t color);
// Width in pixels of the amount as MONEY_Draw lays it out.
int32_t MONEY_GetSize(uint32_t amount);
// The money box: its left end at (x, y), its right end ending at x + width, the middle filled
// opaque brown as high as the ends.
void MONEY_DrawBox(int32_t x, int32_t y, int32_t width);

// Width of the compact form of an amount: its gold, silver and copper figures with their coins,
// a part shown when `all` is set or its value is 1 or more; 0 for an amount of 0.
int32_t GetMoneySizeWidth(uint32_t amount, int32_t font, int32_t all);
// Draws the compact form left to right in a font and a packed colour: align 0 from x, 1 ending at
// x, 2 centred on x; box 3 a speech bubble behind it, 2 none, any other the money box ending at x.
// Nothing for an amount of 0.
void DrawMoney(uint32_t amount, int32_t x, int32_t y, int32_t box, int32_t align, int32_t font, uint32_t color,
               int32_t all);

struct ITEM;
// Base price: equipment from its statistics and options, anything else its data row's price per
// unit; 0 for null.
uint32_t ITEM_GetPrice(const ITEM* item);
// What the shop asks for the item (twenty times for broken goods, two and a half times at the
// stall) and what it pays for it (4/17); 0 for null.
uint32_t ITEM_GetBuyPrice(const ITEM* item);
uint32_t ITEM_GetSellPrice(const ITEM* item);
// What a repair costs.
uint32_t ITEM_GetRepairPrice(const ITEM* item);
