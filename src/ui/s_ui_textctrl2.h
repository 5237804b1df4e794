// The rich-text control: UTF-8 game text with colour codes, line and page breaks laid out into
// display units (runs of one colour on one line) and drawn clipped to a box in the textured
// layer, optionally typed out one character per frame. Controls come from a pool of 8 addressed
// by slot, or are embedded in the module that owns them.
//
// Markup: "$" + capital letter switches the colour ("$B" back to the default); "&N" breaks the
// line, "&P" the page (a line in scroll mode 0), "&C" turns colour holding on and off, any other
// "&" + capital letter ends the line; "$$" and "&&" stay in the text but take no room when lines
// are broken. Anything else is text.
#pragma once
#include <cstdint>

#include "engine/i_fvector.h"

enum {
    TEXTCTRLSYSTEM2_COUNT = 8,
    TEXTCTRL2_MAX_LINES = 256,        // lines laid out at most; the rest is not shown
    TEXTCTRL2_MAX_PAGES = 128,        // pages laid out at most
    TEXTCTRL2_LINE_PITCH = 13,        // pixels of a line (plus the gap) when counting lines per page
    TEXTCTRL2_END_TEXT = 0,           // end kinds of a display unit
    TEXTCTRL2_END_LINE = 1,
    TEXTCTRL2_END_PAGE = 2,
    TEXTCTRL2_END_COLOR = 3,
    TEXTCTRL2_END_OTHER = 0xFFFF,     // a line ended by another "&" code
};

// Held colour before the first colour code of a hold.
constexpr uint32_t TEXTCTRL2_NO_COLOR = 0xABCABCDEu;

// A run of text of one colour on one line.
struct TEXTCTRL2_UNIT {
    uint16_t nOffset;   // byte offset in the text
    uint16_t nLength;   // bytes
    uint32_t nColor;    // frame-buffer pixel colour
    uint16_t nWidth;    // pixels
    uint16_t nLine;     // line number
    uint16_t nEndType;  // TEXTCTRL2_END_*
};

// Where a line starts.
struct TEXTCTRL2_LINE {
    uint16_t nOffset;      // byte offset in the text
    uint32_t nColor;       // colour at the line start
    uint8_t bColorHold;    // colour holding at the line start
    uint32_t nSavedColor;  // colour saved by the hold at the line start
    uint16_t nUnit;        // index of the line's first display unit
};

struct TEXTCTRL2 {
    const char* pText;          // the text, not owned
    fvector units;              // TEXTCTRL2_UNIT elements in text order
    uint32_t nTypingUnit;       // unit being typed out
    uint32_t nTypingByte;       // bytes of it shown
    uint16_t nWidth, nHeight;   // box size in pixels
    uint8_t nLineGap;           // extra pixels between lines
    uint8_t nTypingMode;        // 0 types the text out; anything else shows it at once
    uint8_t bPageShown;         // the current page has been typed out completely
    uint8_t nScrollMode;        // 0 scrolls by lines, 1 by pages
    uint32_t nDefaultColor;     // frame-buffer pixel colour at the start and after "$B"
    uint16_t nLinesPerPage;     // (height + gap) / (gap + 13)
    uint16_t nTextLength;       // bytes of the text
    TEXTCTRL2_LINE* pLine;      // line table (pool block)
    uint16_t nLineCount;
    uint16_t nTopLine;          // first line drawn; callers set it to scroll
    uint8_t* pPage;             // first line of each page (pool block)
    uint16_t nPageCount;
    uint16_t nCurrentPage;
    uint16_t nTypingLine;       // line at which typing restarted after a page turn
    uint8_t bColorHold;         // "&C" holding is on
    uint32_t nHeldColor;        // colour locked while holding; TEXTCTRL2_NO_COLOR for none yet
    uint32_t nSavedColor;       // colour saved by the "&C" that started holding
    uint32_t nFont;             // font index of the textured layer
};

// The pool of 8 controls (one pool block) and its taken slots (bit n: slot n).
extern TEXTCTRL2* TEXTCTRLSYSTEM2_pPool;
extern uint8_t TEXTCTRLSYSTEM2_nUsedInfo;
// The line being laid out.
extern uint32_t TEXTCTRL2_nProcessLine;
// Width of one space in the font of the control set last.
extern int32_t gTextSpaceWidth;

// Takes the pool block from the memory pool, all controls empty and free; 1, or 0 when the pool
// is exhausted. Called once at boot.
int32_t TEXTCTRLSYSTEM2_Create();
// Resets all 8 controls and frees every slot.
void TEXTCTRLSYSTEM2_Initialize();
// Lowest free slot (0 to 7), now taken; -1 when all are taken.
int32_t TEXTCTRLSYSTEM2_Allocate();
// Resets the control of a slot 0 to 7 and frees the slot; other values are ignored.
void TEXTCTRLSYSTEM2_Free(int32_t slot);
// The control of a slot 0 to 7; null for another value or without the pool.
TEXTCTRL2* TEXTCTRLSYSTEM2_Get(int32_t slot);
// Forgets the pool without touching the memory pool (tests).
void TEXTCTRLSYSTEM2_Reset();

// Forgets the text and frees the line and page tables and the units; null is ignored.
void TEXTCTRL2_Initialize(TEXTCTRL2* control);
// Clears the record (without freeing what it held: reset a control before setting it again),
// stores the arguments and lays the text out. Colours are frame-buffer pixels.
void TEXTCTRL2_Set(TEXTCTRL2* control, const char* text, int32_t width, int32_t height, int32_t lineGap,
                   int32_t typingMode, int32_t scrollMode, uint32_t defaultColor, int32_t font);
// Lays the text out again.
void TEXTCTRL2_Process(TEXTCTRL2* control);
// Draws from the top line with the box's top-left corner at (x, y).
void TEXTCTRL2_Draw(TEXTCTRL2* control, int32_t x, int32_t y);
// Turns to the next page when there is one.
void TEXTCTRL2_MoveNextPage(TEXTCTRL2* control);
// The list scroll bar of the control: by lines in scroll mode 0, by pages in scroll mode 1.
void TEXTCTRL2_DrawScrollBar(TEXTCTRL2* control, int32_t x, int32_t y, int32_t height);
// The display unit i; null past the count.
const TEXTCTRL2_UNIT* TEXTCTRL2_GetUnit(const TEXTCTRL2* control, uint32_t i);

// Red, green and blue of a colour letter; black for a letter without a colour ("A" is brighter
// while a plain message box is open).
void TEXTCTRL2_GetRGBFromCode(int32_t letter, uint32_t* r, uint32_t* g, uint32_t* b);
// Frame-buffer colour of a colour letter.
uint32_t TEXTCTRL2_GetColorFromCode(int32_t letter);
// Colour letter of an item colour id; "D" for ids without one.
int32_t TEXTCTRL2_GetCodeFromColorID(int32_t id);
// Frame-buffer colour of an item colour id.
uint32_t TEXTCTRL2_GetColorFromColorID(int32_t id);
