/*
 * Runs the system menu sub-state, a one-column list whose entries hold text-table rows for save,
 * help, options and ending the game. GAMESTATE_EnterSystem fills the rows and takes a list box
 * from the pool; GAMESTATE_ExitSystem returns it. Drawing puts the content boxes in the software
 * layer, flushes, and draws the list over them, with GAMESYSTEM_DrawItem drawing each entry. The
 * select key acts on the focused entry: saving at once, switching to help or options, or asking
 * before ending the game. The back key returns to the game menu.
 */
#include "gamestate/gamestate_system.h"

#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "frontend/s_save.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_popupmsg.h"

// Each entry's row in the EXCELDATA_SYMBOLBASE text table.
int32_t GAMESYSTEM_nListBox[GAMESYSTEM_ENTRY_COUNT];
LISTBOX* GAMESYSTEM_pListBox = nullptr;

namespace {

// Indices into KEYSET_nData, not key codes.
constexpr int32_t kKeySelect = 4, kKeyBack = 18;
constexpr int32_t kCellW = 147, kCellH = 18;
constexpr int32_t kEndGameState = 51;
constexpr int32_t kAskEndGame = 21;
// Entry indices, matched against the list's focus. kUnassigned has no action.
enum { kSave = 0, kHelp = 1, kOptions = 2, kUnassigned = 3, kEndGame = 4 };

// The list's items point at the row numbers, so each entry stands for its own row.
void* g_items[GAMESYSTEM_ENTRY_COUNT];

// Alpha is FF and red is in the low byte. For example, Packed(175, 197, 0) gives 0xFF00C5AF.
uint32_t Packed(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | b << 16 | g << 8 | r; }


}  // namespace

void GAMESYSTEM_DrawItem(LISTBOX* box, int32_t index, int32_t x, int32_t y) {
    if (box == nullptr || index < 0 || index >= GAMESYSTEM_ENTRY_COUNT) return;
    const int32_t w = box->nCellWidth, h = box->nCellHeight;
    // The focused entry gets two rectangles, 2 px and 1 px outside its cell. The focus is drawn
    // even when the row has no text.
    if (box->nFocus == index) {
        GRPX_DrawRect(x - 2, y - 2, w + 4, h + 4, Packed(175, 197, 0));
        GRPX_DrawRect(x - 1, y - 1, w + 2, h + 2, Packed(255, 254, 7));
    }
    const char* text = UI_GetTableText(EXCELDATA_SYMBOLBASE, GAMESYSTEM_nListBox[index]);
    if (text == nullptr) return;
    GRPX_SetFontColorFromRGB(146, 137, 97);
    // The text is centred on the cell, 3 px below its top.
    GRPX_DrawSubStringWithFont2(text, -1, x + w / 2, y + 3, 2, 1);
}

void GAMESYSTEM_ConfirmExitOK(uint64_t) { GAMESTATE_SetState(kEndGameState); }

void GAMESTATE_EnterSystem() {
    // Entry 3 keeps whatever it held before (row 0 at first): it has no action.
    GAMESYSTEM_nListBox[kSave] = 28;
    GAMESYSTEM_nListBox[kHelp] = 29;
    GAMESYSTEM_nListBox[kOptions] = 30;
    GAMESYSTEM_nListBox[kEndGame] = 32;
    // A list left from an earlier entry is returned to the pool before a new one is taken.
    if (GAMESYSTEM_pListBox != nullptr) LISTBOXPOOL_Free(GAMESYSTEM_pListBox);
    GAMESYSTEM_pListBox = LISTBOXPOOL_Allocate();
    LISTBOX* box = GAMESYSTEM_pListBox;
    // With the pool empty there is no list, so draws and keys do nothing except back.
    if (box == nullptr) return;
    for (int32_t i = 0; i < GAMESYSTEM_ENTRY_COUNT; ++i) g_items[i] = &GAMESYSTEM_nListBox[i];
    box->nColumns = box->nVisibleColumns = 1;
    box->nRows = box->nVisibleRows = GAMESYSTEM_ENTRY_COUNT;
    box->nFirstColumn = box->nFirstRow = 0;
    box->nCellWidth = kCellW;
    box->nCellHeight = kCellH;
    box->nGapX = box->nGapY = 0;
    box->nCount = GAMESYSTEM_ENTRY_COUNT;
    box->pItems = g_items;
    box->fpDrawItem = GAMESYSTEM_DrawItem;
    box->nFocus = 0;
}

void GAMESTATE_ExitSystem() {
    if (GAMESYSTEM_pListBox != nullptr) LISTBOXPOOL_Free(GAMESYSTEM_pListBox);
    GAMESYSTEM_pListBox = nullptr;
}

void GAMESTATE_DrawSystem() {
    const int32_t x = GAMEMENU_nFrameBX + 14, y = GAMEMENU_nFrameBY + 35;
    GAMEMENU_DrawBack();
    // The entries' boxes go into the software layer; the list draws its focus and texts over them.
    for (int32_t i = 0; i < GAMESYSTEM_ENTRY_COUNT; ++i) {
        const int32_t top = y + i * kCellH;
        // Widths and heights are taken as differences of converted edges, so boxes placed one
        // under another in software coordinates meet.
        UI_DrawGameMenuContentBox(GAMEMENU_SoftX(x), GAMEMENU_SoftY(top), GAMEMENU_SoftX(x + kCellW) - GAMEMENU_SoftX(x), GAMEMENU_SoftY(top + kCellH) - GAMEMENU_SoftY(top), 1);
    }
    GAMEMENU_DrawDeco();
    GRP_Flush();
    if (GAMESYSTEM_pListBox != nullptr) LISTBOX_Draw(GAMESYSTEM_pListBox, x, y);
}

void GAMESTATE_PressKeySystem(int32_t key) {
    // Tested before the list exists, so back always leaves the menu.
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(GAMESTATE_GAME_MENU);
        return;
    }
    LISTBOX* box = GAMESYSTEM_pListBox;
    if (box == nullptr) return;
    // Every key except select moves the list's focus.
    if (key != KEYSET_nData[kKeySelect]) {
        LISTBOX_PressKey(box, key);
        return;
    }
    switch (box->nFocus) {
    case kSave:
        SAVE_ProcessSave(nullptr);
        break;
    case kHelp:
        GAMESTATE_SetState(GAMESTATE_HELP);
        break;
    case kOptions:
        GAMESTATE_SetState(GAMESTATE_OPTION);
        break;
    case kEndGame:
        // The game ends only through the yes-callback, which switches to state 51.
        POPUPMSG_CreateYesNOFromTextData(kAskEndGame, POPUPMSG_DISPLAY_PLAIN, GAMESYSTEM_ConfirmExitOK, nullptr, 0);
        break;
    default:
        break;
    }
}
