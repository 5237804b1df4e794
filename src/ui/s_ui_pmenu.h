// The popup menu: up to 6 entries of the PMENUINFOBASE table about an item, moved with up and
// down, chosen with select, closed with back.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;

enum {
    PMENU_MAX_ENTRIES = 6,
    PMENU_ROW_MASK = 0x0FFF,     // bits 0-11 of an entry: its PMENUINFOBASE row
    PMENU_ENABLED = 0x8000,      // bit 15: the entry can be chosen
    PMENU_ROW_SET_SHORTCUT = 7,  // rows that act on the item's shortcuts themselves
    PMENU_ROW_CLEAR_SHORTCUTS = 8,
};

// Runs with the chosen entry's row.
typedef void (*PMENU_OKFUNC)(int32_t row);
// Adds the entries for an item: (item, character, argument, item, OK callback).
typedef void (*PMENU_FILLFUNC)(ITEM* item, CHARACTER* character, int32_t argument, ITEM* item2, PMENU_OKFUNC ok);

extern uint16_t PMENU_nMenu[PMENU_MAX_ENTRIES];
extern int32_t PMENU_nMenuCount;
extern int32_t PMENU_nIndex;  // the focused entry
extern int32_t PMENU_nX, PMENU_nY, PMENU_nW, PMENU_nH;  // the frame
extern uint8_t PMENU_bRemake;  // lay the frame out before the next draw
extern ITEM* PMENU_pItem;
extern CHARACTER* PMENU_pChar;
extern PMENU_OKFUNC PMENU_fpPressOK;

// No entries, focus 0, no item, layout pending, no OK callback.
void PMENU_Init();
// Appends an entry; a seventh is ignored.
void PMENU_Add(int32_t row, int32_t enabled);
// Fills the menu for an item and a character through the filler.
void PMENU_MakeMenu(ITEM* item, CHARACTER* character, int32_t argument, PMENU_FILLFUNC filler, PMENU_OKFUNC ok);
// Lays the frame out at (x, y), kept on the display, with the focus on the first entry.
void PMENU_MakeFrame(int32_t x, int32_t y);
// Draws the menu (laid out at (x, y) first when pending) into the frame buffer.
void PMENU_Draw(int32_t x, int32_t y);
// The same menu on the textured layer, for pages whose panels are textured and would hide the
// frame buffer's menu: laid out in frame-buffer pixels as PMENU_Draw, mapped onto the screen.
void PMENU_DrawOverPanels(int32_t x, int32_t y);
// Back closes, up and down move with wrap-around, select runs an enabled entry and closes; 1
// when the key was used.
int32_t PMENU_PressKey(int32_t key);
// The text of an entry's PMENUINFOBASE row, or null.
const char* PMENU_GetText(int32_t entry);
