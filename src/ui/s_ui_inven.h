// The inventory panel: the party's five bags in a row over the open bag's item grid, both pooled
// list boxes, with the party's money; and the one item cursor with which the inventory screens
// apply, move and split items.
#pragma once
#include <cstdint>

struct ITEM;
struct LISTBOX;

enum {
    INVENCURSOR_NONE = 0,
    INVENCURSOR_APPLY = 1,   // the carried item is to be applied to another item
    INVENCURSOR_MOVE = 2,    // the carried item is to be put into another slot
    INVENCURSOR_DIVIDE = 3,  // a count is being chosen from a stack
};

typedef void (*INVENCURSOR_Callback)(ITEM* item, int32_t count);

struct INVENCURSOR {
    uint16_t nMode;               // INVENCURSOR_*
    uint8_t nValue;               // the count carried, or being chosen
    uint8_t nMax;                 // the stack's count while dividing
    ITEM* pItem;                  // the carried item
    INVENCURSOR_Callback fpFunc;  // takes the item and the chosen count (dividing)
};

extern LISTBOX* INVENUI_pBagBox;   // the five bag places
extern LISTBOX* INVENUI_pItemBox;  // the open bag's item slots
extern int8_t INVENUI_nActiveArea; // 0 the bag row has the focus, 1 the item grid
extern uint8_t INVENUI_bOn;        // the panel exists
extern int32_t INVENUI_DivCursorX, INVENUI_DivCursorY;  // the quantity box while dividing
extern INVENCURSOR INVENCURSOR_Cursor;

// Opens bag 0 with the item grid active and takes both list boxes from the pool (a box the pool
// cannot give is not made).
void INVENUI_Create();
// Returns both boxes to the pool.
void INVENUI_Destroy();
// The bag row for area 0, the item grid for area 1, else null.
LISTBOX* INVENUI_GetActiveBox();
// Opens the bag of a bag place that holds one; an empty place changes nothing.
void INVENUI_OpenBag(int32_t bag);
// The bag row at (x, y), the open bag's grid in its frame below it, and the money.
void INVENUI_Draw(int32_t x, int32_t y);
// Moves the focus between the bag row and the grid and opens bags: 1 when it used the key, 0 when
// the caller passes it on.
int32_t INVENUI_PressKey(int32_t key);
// Cell callbacks of the list boxes.
void INVENUI_DrawItem(LISTBOX* box, int32_t index, int32_t x, int32_t y);
void INVENUI_DrawItemSlot(const ITEM* item, int32_t x, int32_t y);
void INVENUI_DrawItemFocus(LISTBOX* box);
void INVENUI_DrawBag(LISTBOX* box, int32_t index, int32_t x, int32_t y);
void INVENUI_DrawBagFocus(LISTBOX* box);
// A filled frame with four corner images.
void INVENUI_DrawBackFrame(int32_t x, int32_t y, int32_t width, int32_t height);

// Clears the cursor.
void INVENCURSOR_Initialize();
// Clears the cursor, then sets the mode, the item and the value.
void INVENCURSOR_ChangeType(int32_t mode, ITEM* item, int32_t value);
// Divide mode: the value chosen from 1 to the maximum, the callback run on select.
void INVENCURSOR_ChangeDivideType(ITEM* item, int32_t value, int32_t maximum, INVENCURSOR_Callback callback);
// Keys of the cursor: 1 when it used the key.
int32_t INVENCURSOR_PressKey(int32_t key);
// Draws the cursor at the focused cell (x, y) over the item under it.
void INVENCURSOR_DrawEx(int32_t x, int32_t y, const ITEM* under);
