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
