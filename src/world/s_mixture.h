// Crafting: recipes, the recipe book and its scrolling list, the stuff slots, how many results
// the bags allow, and making a result from its stuff.
#pragma once
#include <cstdint>

#include "ui/s_ui_scrolltext.h"

struct ITEM;
struct LISTBOX;

// One stuff of the open recipe.
struct STUFFSLOT {
    int32_t nItemID;  // data id, -1 none
    uint16_t nCount;  // held
    uint16_t nNeed;   // needed per result
    ITEM* pItem;      // the chosen target item of a special recipe, null otherwise
};

enum {
    MIXSYSTEM_STUFF_COUNT = 4,
    MIXSYSTEM_BUTTON_COUNT = 100,   // touch rectangles of the book: its rows, then the close button
    MIXSYSTEM_LIST_MAX = MIXSYSTEM_BUTTON_COUNT - 1,  // rows the book can list
    MIXSYSTEM_RECIPE_BOOK_ITEM = 32,
    // Touch events of the book.
    MIXSYSTEM_TOUCH_PRESS = 10000,
    MIXSYSTEM_TOUCH_RELEASE = 10001,
    MIXSYSTEM_TOUCH_MOVE = 10002,
};

// The recipe book: bit i mod 8 of byte i / 8 for MIXTUREBASE row i; saved with the game.
extern uint8_t* MIXSYSTEM_pRecipeBook;
// While the book is open: its rows (known recipes in ascending order) and its list box.
extern int32_t* MIXSYSTEM_pRecipeList;
extern LISTBOX* MIXSYSTEM_pRecipeBox;
// The book's layout: first row y, row pitch, rows in view, rows listed, touched row (-1 none),
// scroll remainder.
extern int32_t gMixButtonStartY, gMixButtonSlotH, gMixButtonSlotViewCount, gMixButtonSlotTotalCount;
extern int32_t gMixButtonSelect, gMixButtonSelectGapH;
// Touch rectangles {left, top, right, bottom}: one per listed row, then the close button.
extern int32_t gMixSystemButton[MIXSYSTEM_BUTTON_COUNT][4];
// The running text of a long selected name.
extern SCROLLTEXT gMixScrollText;

// Makes the recipe book (once, at loading; called by the item system).
void MIXSYSTEM_Create();
// Clears the recipe book (new game or load; called by the item system).
void MIXSYSTEM_Initialize();
// Bytes of the recipe book: (rows + 7) / 8.
int32_t MIXSYSTEM_GetRecipeBookSize();
// Marks the row known: 1, or 0 for a row outside the table or one already known.
int32_t MIXSYSTEM_AddRecipe(int32_t row);
// Known recipes.
int32_t MIXSYSTEM_GetRecipeCount();
// Writes the known rows in ascending order, at most max; how many were written.
int32_t MIXSYSTEM_MakeRecipeList(int32_t* list, int32_t max);
// The lowest known row; -1 when none.
int32_t MIXSYSTEM_GetFirstRecipeID();
// Data id (-1 none) and count (0 none) of stuff index 0 to 4 of a MIXTUREBASE row: an ordinary
// recipe's stuff A to D; a special recipe's target item first, then A to D.
int32_t MIXSYSTEM_GetStuffItem(int32_t recipe, int32_t index);
int32_t MIXSYSTEM_GetStuffCount(int32_t recipe, int32_t index);
// Target item data id of the row: negative for an ordinary recipe (and a row outside the table).
int32_t MIXSYSTEM_GetTargetItem(int32_t recipe);
// Result item data id (-1 outside the table) and fee per result (0 outside the table).
int32_t MIXSYSTEM_GetResultItem(int32_t recipe);
uint32_t MIXSYSTEM_GetFee(int32_t recipe);

// Data id -1, counts 0, no item.
void STUFFSLOT_Initialize(STUFFSLOT* slot);
// Fills the four slots from the row and the bags; nothing for a row outside the table.
void MIXSYSTEM_MakeStuffSlot(int32_t recipe, STUFFSLOT* slots);
// Results the held stuff allows (a special recipe at most 1; its target slot is not counted).
int32_t MIXSYSTEM_GetResultItemCount(int32_t recipe, const STUFFSLOT* slots);
// The result as a new perfect item at the main player's level; null when it cannot be made.
ITEM* MIXSYSTEM_MakeItem(int32_t recipe);
// Applies the chaos of a made special result (594 kind 0, 595 kind 1) to the target item in
// slot 0: 1 when it took, else 0.
int32_t MIXSYSTEM_MakeSepcialItem(const ITEM* made, STUFFSLOT* slots);
// Takes one result's stuff from the bags: the needed units of a stackable stuff, one item of any
// other.
void MIXSYSTEM_UseStuff(int32_t recipe, const STUFFSLOT* slots);

// Learning by using a recipe item: message 17 without the recipe book in the bags, 16 when the
// item teaches no recipe or one already known; on success the recipe item is used up. 1 learned.
int32_t MIXSYSTEM_LearnRecipe(ITEM* recipeItem);

// The recipe book's list over the screen.
int32_t MIXSYSTEM_OpenBook();
void MIXSYSTEM_CloseBook();
void MIXSYSTEM_DrawBook();
void MIXSYSTEM_Touch(int32_t event, int32_t x, int32_t y);
int32_t MIXSYSTEM_PressKeyBook(int32_t key);
void MIXSYSTEM_DrawRecipe(LISTBOX* box, int32_t index, int32_t x, int32_t y);
void MIXSYSTEM_SetTouchData(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
// The first rectangle of the book (widened by 2 px) holding the point; -1 none.
int32_t MIXSYSTEM_SelectButton(int32_t x, int32_t y);
// Close button's press effect: 0 on each frame, 1 at its end (closes the book).
void MIXSYSTEM_Close(int32_t end);
// A chosen row of the book: in the crafting screen it becomes the recipe; elsewhere the cursor
// moves there and its description shows.
void MIXSYSTEM_Cursor_Mixture(int32_t row);
void MIXSYSTEM_Cursor(int32_t row);
void MixButtonInfoInit();
// Forgets the book and the module's state without touching the memory pool (tests).
void MIXSYSTEM_Reset();
