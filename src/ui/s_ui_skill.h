// The skill panel: one character's eight active and eight passive skills as two 2 x 4 grids with
// their icons and levels, the title and the skill points above them, and a focus moved through
// both grids with the arrow keys.
#pragma once
#include <cstdint>

struct CHARACTER;
struct LISTBOX;

// One skill cell.
struct SKILLUI_ENTRY {
    uint8_t nFlags;   // SKILLUI_FLAG_*
    uint16_t nActID;  // ACTDATABASE row
    uint8_t nLevel;   // level learned, 0 when not learned
    uint8_t nAIUse;   // the learned act's AI use setting, 0 when not learned
};

enum {
    SKILLUI_FLAG_MAXIMUM = 0x02,   // at its maximum level
    SKILLUI_FLAG_ACTIVE = 0x04,    // learned and of the active kind
    SKILLUI_FLAG_RAISE = 0x08,     // can be raised now
    SKILLUI_FLAG_MARK = 0x10,      // shows a mark instead of its level
    SKILLUI_FLAG_LEARNED = 0x40,   // the character has learned it
    SKILLUI_FLAG_OPEN = 0x80,      // open to the character
    SKILLUI_ENTRY_COUNT = 16,      // entries 0 to 7 active, 8 to 15 passive
};

// The 16 entries (one block of the engine pool); null while the panel does not exist.
extern SKILLUI_ENTRY* SKILLUI_pSkillList;
extern LISTBOX* SKILLUI_pActiveSkillBox;   // over entries 0 to 7
extern LISTBOX* SKILLUI_pPassiveSkillBox;  // over entries 8 to 15
extern int8_t SKILLUI_nActiveArea;         // 0 the active grid has the focus, 1 the passive grid

// Takes the list and both grids (gaps 9 x 6, or 4 x 4 when compact) and builds the character's
// skills; with focusFirst the active grid takes the focus on its first skill. When a part cannot
// be had, nothing of the panel is kept.
void SKILLUI_Create(CHARACTER* character, int32_t focusFirst);
void SKILLUI_CreateEx(CHARACTER* character, int32_t focusFirst, int32_t compact);
// Gives the grids and the list back.
void SKILLUI_Destroy();
// Builds the list again for the character, focuses the first active skill and has it described.
void SKILLUI_SetCharacter(CHARACTER* character);
// Clears the list, then the active skills into entries 0 to 7 and the passive ones into 8 to 15.
void SKILLUI_MakeInfo(CHARACTER* character);
// The skills of a kind (0 active, 1 passive) of the character's class from SKILLTRAINBASE, in
// row order, into at most count entries.
void SKILLUI_MakeInfoEx(CHARACTER* character, int32_t kind, SKILLUI_ENTRY* entries, int32_t count);
void SKILLUI_SetActiveArea(int32_t area);
// The grid of the active area; null for another area.
LISTBOX* SKILLUI_GetActiveBox();
// The grids' item getter: the address of the entry.
void* SKILLUI_GetItem(LISTBOX* box, int32_t index);
// The title, the skill points, both grids' backgrounds and both grids.
void SKILLUI_Draw(CHARACTER* character, int32_t x, int32_t y);
// For a panel drawn at a frame-buffer place (x, y) and then covered by the flushed frame: both
// grids' cells again, on the screen's layer at the same places (their icons, frames and levels are
// screen art). The grids' focus places stay in frame-buffer pixels.
void SKILLUI_DrawCellsOverFrame(int32_t x, int32_t y);
// Arrow keys move the focus through both grids, left and right crossing between them: 1 when used.
int32_t SKILLUI_PressKey(int32_t key);
// Cell and focus drawing, and a grid's background with its header sprite.
void SKILLUI_DrawItem(LISTBOX* box, int32_t index, int32_t x, int32_t y);
void SKILLUI_DrawItemAsSkillInfo(const SKILLUI_ENTRY* entry, int32_t x, int32_t y);
// The icon of an act (icon 0 when its row is missing) with its top-left corner at (x, y); returns
// the icon.
int32_t SKILLUI_DrawIcon(int32_t actID, int32_t x, int32_t y, int32_t transparency);
void SKILLUI_DrawItemFocus(LISTBOX* box);
void SKILLUI_DrawBack(int32_t x, int32_t y, int32_t header);
