// Prices and money.
#pragma once
#include <cstdint>

// Draws an amount of money as gold, silver and copper figures in a packed colour: box mode 2
// draws no box; a non-zero hidden flag draws nothing; alignment 0 left, 1 right, 2 centre.
void MONEY_Draw(uint32_t amount, int32_t x, int32_t y, int32_t boxMode, int32_t hidden, int32_t alignment,
                int32_t unused, uint32_t color);
// Width in pixels of the amount as MONEY_Draw lays it out.
int32_t MONEY_GetSize(uint32_t amount);

struct ITEM;
// What the shop asks for the item and what it pays for it; 0 for null.
uint32_t ITEM_GetBuyPrice(const ITEM* item);
uint32_t ITEM_GetSellPrice(const ITEM* item);
