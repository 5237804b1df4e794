// The equipment panel: one character's eight equipment slots as a 2 x 4 grid, each with the
// silhouette of its kind of item and the equipped item's icon on it. The grid's items are the
// character's own equipment array, so it always shows the current equipment.
#pragma once
#include <cstdint>

struct CHARACTER;
struct LISTBOX;

extern LISTBOX* EQUIPUI_pEquipBox;
// 0 while the equipment grid has the focus; any other value: the screen's focus is elsewhere.
extern int8_t EQUIPUI_nActiveArea;

// Takes the grid from the pool (nothing happens when the pool is exhausted) with the gaps of the
// layout (1 the wide one) and shows the character's equipment; with focusFirst the grid takes the
// focus on slot 0 and the description panel describes that slot's item.
void EQUIPUI_Create(CHARACTER* character, int32_t layout, int32_t focusFirst);
// Shows another character's equipment; the focus stays.
void EQUIPUI_SetCharacter(CHARACTER* character);
// The grid while it has the focus, else null.
LISTBOX* EQUIPUI_GetActiveBox();
void EQUIPUI_Draw(int32_t x, int32_t y);
// Moves the focus with wrap-around: 1 when the key moved it.
int32_t EQUIPUI_PressKey(int32_t key);
// Returns the grid to the pool.
void EQUIPUI_Destroy();
// A slot: its frame, its silhouette and the equipped item's icon.
void EQUIPUI_DrawItem(LISTBOX* box, int32_t slot, int32_t x, int32_t y);
