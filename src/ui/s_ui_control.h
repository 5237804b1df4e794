// Forms and controls, and the UI's colour table.
//
// Buttons, combo boxes, grid list boxes and paged list controls, grouped by forms that draw them
// and move a focus among them with the arrow keys. All records come from fixed pools: 15 buttons,
// 5 forms, 5 list boxes. Keys are compared with the roles of KEYSET_nData (0 left, 1 right, 2 up,
// 3 down, 4 select, 18 back).
#pragma once
#include <cstdint>
#include <functional>

// The UI's 16 colours as frame-buffer pixels; 0 white and 1 black are the default text colours.
extern uint32_t COLOR_nValue[16];
// Makes the colour table with the renderer's pixel routine (after GRP_Initialize).
void COLOR_Initialize();

enum {
    BUTTON_POOL_SIZE = 15,
    FORM_POOL_SIZE = 5,
    LISTBOX_POOL_SIZE = 5,
    FORM_MAX_CONTROLS = 10,
    BUTTON_LABEL_SIZE = 16,
};

// Control types of a form's slots.
enum {
    FORM_CONTROL_BUTTON = 0,
    FORM_CONTROL_COMBOBOX = 1,
    FORM_CONTROL_TEXTINPUT = 2,
    FORM_CONTROL_LISTCONTROL = 3,
    FORM_CONTROL_LISTBOX = 4,
};

struct BUTTON;
struct FORM;
struct COMBOBOX;
struct LISTBOX;
struct LISTCONTROL;

typedef void (*BUTTON_PRESSFUNC)(BUTTON* button, int32_t focused);
typedef void (*BUTTON_DRAWFUNC)(BUTTON* button);

struct BUTTON {
    int16_t x;
    int16_t y;
    char pLabel[BUTTON_LABEL_SIZE];  // at most 15 bytes and a terminating zero
    uint8_t bCanFocus;
    uint8_t bFocused;
    BUTTON_PRESSFUNC fpPress;
    BUTTON_DRAWFUNC fpDraw;
    int32_t nHotKey;                 // 0: none
    uint8_t bUsed;
};

typedef void (*FORM_CALLBACK)(FORM* form);

struct FORM_SLOT {
    uint8_t nType;    // FORM_CONTROL_*
    void* pControl;
};

struct FORM {
    uint64_t nOwner;
    int16_t x, y, nWidth, nHeight;
    uint8_t nValue1, nValue2;  // kept for the owner; nothing reads them
    int8_t nFocus;             // the focused slot
    uint8_t nCount;            // controls in the slots
    FORM_SLOT pSlot[FORM_MAX_CONTROLS];
    FORM_CALLBACK fpBack;      // run by the back key
    FORM_CALLBACK fpDraw;      // draws the form's background; its owner runs it before FORM_DrawForm
    void* pReserved;           // cleared at creation; nothing uses it
    uint8_t bUsed;
};

typedef void (*COMBOBOX_CHANGEFUNC)(COMBOBOX* box);

struct COMBOBOX {
    int16_t x, y, nWidth, nHeight;  // the height is the open list's
    uint8_t bFocused;
    uint8_t bOpen;
    uint8_t nHighlight;
    uint8_t nSelected;
    uint8_t nCount;
    const char** pItems;
    COMBOBOX_CHANGEFUNC fpChange;
};

typedef void (*LISTBOX_DRAWITEMFUNC)(LISTBOX* box, int32_t cell, int32_t x, int32_t y);
typedef void (*LISTBOX_DRAWFOCUSFUNC)(LISTBOX* box);
typedef void* (*LISTBOX_GETITEMFUNC)(LISTBOX* box, int32_t index);
typedef void (*LISTBOX_DRAWFUNC)(LISTBOX* box);
typedef void (*LISTBOX_SELECTFUNC)(LISTBOX* box, int32_t enabled);

// A grid of cells; cell index = column + row x columns.
struct LISTBOX {
    uint8_t nColumns, nRows;
    uint8_t nVisibleColumns, nVisibleRows;
    uint8_t nFirstColumn, nFirstRow;  // the first visible column and row
    uint8_t nCellWidth, nCellHeight;
    int8_t nGapX, nGapY;
    int8_t nFocus;                    // the focused cell, -1 none
    uint8_t nCount;                   // items
    void** pItems;
    int16_t nFocusX, nFocusY;         // screen position of the focused cell at the last draw
    uint8_t bUsed;
    LISTBOX_DRAWITEMFUNC fpDrawItem;
    LISTBOX_DRAWFOCUSFUNC fpDrawFocus;
    LISTBOX_GETITEMFUNC fpGetItem;
    uint8_t bEnabled;                 // has the form's focus
    LISTBOX_DRAWFUNC fpDraw;          // draws the box inside a form
    LISTBOX_SELECTFUNC fpSelect;
};

typedef void (*LISTCONTROL_FUNC)(LISTCONTROL* control, int32_t enabled);
typedef void (*LISTCONTROL_DRAWFUNC)(LISTCONTROL* control);

struct LISTCONTROL {
    uint8_t bUsable;
    uint8_t bEnabled;
    uint16_t nPageCount;
    uint16_t nPage;
    uint8_t nCount;
    uint8_t nFocus;
    int32_t nPrevPageKey;
    int32_t nNextPageKey;
    uint8_t bKeepPosition;
    LISTCONTROL_FUNC fpSelect;
    LISTCONTROL_DRAWFUNC fpDraw;
    LISTCONTROL_FUNC fpPage;
};

// ---- Buttons ----

// The 15 buttons, made at start-up.
extern BUTTON* BUTTON_pPool;
// Takes a free button: the label (cut to 15 bytes on a character boundary) when given, position,
// can-focus flag; no focus, callbacks or hot key. Null when all are used.
BUTTON* BUTTON_New(const char* label, int32_t canFocus, int32_t x, int32_t y);
// The draw callback, or the label as a text button.
void BUTTON_Draw(BUTTON* button);
// Select while focused, or the hot key: the press callback runs, 1; else 0.
int32_t BUTTON_KeyPressed(BUTTON* button, int32_t key);
// The first free button marked used, or null.
BUTTON* BUTTON_Allocate();
// Marks the button free and clears the pointer.
void BUTTON_FreePool(BUTTON** button);

// ---- Forms ----

// The 5 forms, made at start-up.
extern FORM* FORM_pPool;
// Takes a free form with no controls, focus on slot 0; null when all are used.
FORM* FORM_New(uint64_t owner, uint8_t value1, uint8_t value2, FORM_CALLBACK back, FORM_CALLBACK draw);
// Appends a control in the next slot: 1, or 0 when the form is full.
int32_t FORM_AddControl(FORM* form, int32_t type, void* control);
// Slot accessors: the type (-1) and the control (null) of a slot outside the form.
int32_t FORM_GetControlType(const FORM* form, int32_t slot);
void* FORM_GetControlPtr(const FORM* form, int32_t slot);
// 1 when the slot's control can take the focus.
int32_t FORM_CanEnableControl(const FORM* form, int32_t slot);
// Takes the focus from every control.
void FORM_DisableAllControls(FORM* form);
// Gives the focus to the slot's control (forward 1: a list starts at its first item, else its
// last): 1, or 0 when it cannot take it.
int32_t FORM_EnableControl(FORM* form, int32_t slot, int32_t forward);
// Draws the controls, combo boxes last.
void FORM_DrawForm(FORM* form);
// A key: first the focused control, then back, focus movement and hot keys; 1 when used.
int32_t FORM_KeyPressed(FORM* form, int32_t key);
// The first free form marked used, or null.
FORM* FORM_Allocate();
// Marks the form free and clears the pointer.
void FORM_FreePool(FORM** form);
// Frees every button and form (tests).
void FORM_ResetPools();

// ---- Combo boxes ----

void COMBOBOX_Draw(COMBOBOX* box);
// Not focused: 0. Closed: select opens it. Open: every key is taken.
int32_t COMBOBOX_KeyPressed(COMBOBOX* box, int32_t key);
// Opens (with the highlight on the selected item) or closes the list.
void COMBOBOX_SetSelectMode(COMBOBOX* box, int32_t open);

// ---- List boxes ----

// The pool of 5 list boxes; null before LISTBOXPOOL_Create or when memory ran out.
extern LISTBOX* LISTBOXPOOL_pPool;
// Makes the pool of 5 list boxes from the engine pool (once, at loading), all free.
void LISTBOXPOOL_Create();
// The first free box, marked used and initialised; null when none.
LISTBOX* LISTBOXPOOL_Allocate();
void LISTBOXPOOL_Free(LISTBOX* box);
void LISTBOXPOOL_FreeAll();
// Forgets the pool (tests; the engine pool is reset with it).
void LISTBOXPOOL_Reset();
// Sizes, positions, counts and callbacks 0, gaps 2, no focused cell, not enabled.
void LISTBOX_Initialize(LISTBOX* box);
// The item at an index: 0 outside the items; the get-item callback's or the array's entry.
void* LISTBOX_GetItem(LISTBOX* box, int32_t index);
// Draws the visible cells from (x, y) and the focus.
void LISTBOX_Draw(LISTBOX* box, int32_t x, int32_t y);
// Calls draw for each visible cell with its index and its top-left corner, the first at (x, y), as
// LISTBOX_Draw places them.
void LISTBOX_ForEachVisibleCell(LISTBOX* box, int32_t x, int32_t y,
                                const std::function<void(int32_t cell, int32_t cx, int32_t cy)>& draw);
// Moves the focused cell over the grid with wrap-around: 1 when the key moved it.
int32_t LISTBOX_PressKey(LISTBOX* box, int32_t key);
// Moves the focus from a cell of one grid into the other across a side (0 top, 1 right,
// 2 bottom, 3 left).
void LISTBOX_MoveArea(LISTBOX* from, LISTBOX* to, int32_t cell, int32_t side);
// Scrolls the focused cell into view.
void LISTBOX_Refresh(LISTBOX* box);
// Enables the box with its first cell (forward 1) or its last.
void LISTBOX_SetEnable(LISTBOX* box, int32_t forward);
// A key from a form: 1 when used; a step off the grid disables the box and gives 0.
int32_t LISTBOX_KeyPressed(LISTBOX* box, int32_t key);
// The scroll bar of the visible rows.
void LISTBOX_DrawScrollBar(LISTBOX* box, int32_t x, int32_t y, int32_t height);
// Runs the box's draw callback.
void LISTBOX_DrawControl(LISTBOX* box);

// ---- List controls ----

void LISTCONTROL_SetEnable(LISTCONTROL* control, int32_t forward);
void LISTCONTROL_Draw(LISTCONTROL* control);
int32_t LISTCONTROL_KeyPressed(LISTCONTROL* control, int32_t key);
