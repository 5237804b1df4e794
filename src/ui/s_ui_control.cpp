/*
 * Implements pooled controls and the form that routes drawing and keys to them. A form holds up to
 * ten typed slots pointing at buttons, combo boxes, text inputs, list controls and list boxes.
 * FORM_KeyPressed offers a key first to the focused slot's control, then handles back, arrow
 * movement of the focus over slots that can take it, and finally hot keys. Buttons and forms live
 * in static arrays claimed by a used flag, while list boxes come from a heap pool that
 * LISTBOXPOOL_Create must make before LISTBOXPOOL_Allocate returns anything. FORM_EnableControl
 * clears every control's focus before setting it on one slot.
 */
#include "ui/s_ui_control.h"

#include <cstring>

#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "graphics/i_font.h"
#include "graphics/i_graphic.h"
#include "graphics/i_snasys.h"
#include "graphics/i_sprite.h"
#include "ui/s_ui.h"
#include "ui/s_ui_textinput.h"

// Zero-initialised as a global, so any drawing done before COLOR_Initialize succeeds uses zero
// pixels.
uint32_t COLOR_nValue[16];

void COLOR_Initialize() {
    static const uint8_t kRGB[16][3] = {
        {255, 255, 255}, {0, 0, 0},       {32, 144, 32},   {255, 255, 128},
        {40, 192, 0},    {15, 124, 249},  {237, 127, 0},   {192, 128, 192},
        {209, 106, 121}, {161, 63, 231},  {146, 137, 97},  {121, 116, 94},
        {144, 136, 148}, {130, 80, 153},  {168, 0, 255},   {151, 99, 181},
    };
    // Without the renderer's pixel routine the table is left unchanged, so the call must be
    // repeated once that routine is set.
    if (GRP_procGetPixelFromRGB == nullptr) return;
    for (int i = 0; i < 16; ++i) COLOR_nValue[i] = GRP_procGetPixelFromRGB(kRGB[i][0], kRGB[i][1], kRGB[i][2]);
}

namespace {

// The storage of the button and form pools, there from start-up.
BUTTON g_buttons[BUTTON_POOL_SIZE];
// A record's bUsed flag is its only ownership mark; a pointer kept after freeing still points into
// storage that the next allocation hands out again.
FORM g_forms[FORM_POOL_SIZE];

// Key roles of KEYSET_nData.
bool IsLeft(int32_t key) { return key == KEYSET_nData[0]; }
bool IsRight(int32_t key) { return key == KEYSET_nData[1]; }
bool IsUp(int32_t key) { return key == KEYSET_nData[2]; }
bool IsDown(int32_t key) { return key == KEYSET_nData[3]; }
bool IsSelect(int32_t key) { return key == KEYSET_nData[4]; }
bool IsBack(int32_t key) { return key == KEYSET_nData[18]; }

// The first record of a pool whose used flag is clear, now marked used; null when none is free.
template <class Record>
Record* TakeFree(Record* pool, int count) {
    // Scans from index 0, so the lowest free record is reused first: with records 0 and 2 used,
    // the next take returns record 1.
    for (int i = 0; i < count; ++i) {
        if (!pool[i].bUsed) {
            pool[i].bUsed = 1;
            return &pool[i];
        }
    }
    return nullptr;
}

// Marks a record free and clears the pointer to it.
template <class Record>
void GiveBack(Record** record) {
    // A null handle or an already-cleared pointer is ignored, so freeing twice through the same
    // handle does nothing the second time; another copy of the pointer is not cleared.
    if (record == nullptr || *record == nullptr) return;
    (*record)->bUsed = 0;
    *record = nullptr;
}

// Cells of a list box's grid.
int32_t Cells(const LISTBOX* box) { return static_cast<int32_t>(box->nColumns) * box->nRows; }

}  // namespace

// ---- Buttons ----

BUTTON* BUTTON_pPool = g_buttons;

// Only bUsed is set; every other field keeps what the last user left, and BUTTON_New is what
// resets them.
BUTTON* BUTTON_Allocate() { return TakeFree(BUTTON_pPool, BUTTON_POOL_SIZE); }

void BUTTON_FreePool(BUTTON** button) { GiveBack(button); }

BUTTON* BUTTON_New(const char* label, int32_t canFocus, int32_t x, int32_t y) {
    BUTTON* b = BUTTON_Allocate();
    if (b == nullptr) return nullptr;
    // Zeroing the whole label first supplies the terminator, since the copy below never writes
    // one.
    std::memset(b->pLabel, 0, sizeof(b->pLabel));
    if (label != nullptr) {
        // Whole characters only, as many as fit before the terminating zero.
        int32_t end = 0;
        // Steps whole characters with UTIL_GetNextTextIndex so a multi-byte character is never
        // split: after 14 single-byte characters, a 2-byte one would end at 16, past the limit of
        // 15, so the label keeps 14 bytes.
        while (label[end] != 0) {
            const int32_t next = UTIL_GetNextTextIndex(label, end);
            // A step that does not advance also stops the walk, which would otherwise never end.
            if (next <= end || next > BUTTON_LABEL_SIZE - 1) break;
            end = next;
        }
        std::memcpy(b->pLabel, label, static_cast<size_t>(end));
    }
    // Positions are narrowed to 16 bits, so values outside the int16 range wrap.
    b->x = static_cast<int16_t>(x);
    b->y = static_cast<int16_t>(y);
    b->bCanFocus = canFocus != 0;
    b->bFocused = 0;
    b->fpPress = nullptr;
    b->fpDraw = nullptr;
    b->nHotKey = 0;
    return b;
}

// A draw callback replaces the default drawing entirely; the default is a left-aligned text button
// in colour 0 on fill colour 9.
void BUTTON_Draw(BUTTON* button) {
    if (button == nullptr) return;
    if (button->fpDraw != nullptr) {
        button->fpDraw(button);
        return;
    }
    UI_DrawTextButton(button->pLabel, button->x, button->y, 0, button->bFocused, COLOR_nValue[0], COLOR_nValue[9]);
}

// Select counts only while focused, but the hot key works either way; the callback receives the
// focus flag to tell the cases apart. The key is taken even with no callback.
int32_t BUTTON_KeyPressed(BUTTON* button, int32_t key) {
    if (button == nullptr) return 0;
    const bool select = button->bFocused && IsSelect(key);
    const bool hotKey = button->nHotKey != 0 && key == button->nHotKey;
    if (!select && !hotKey) return 0;
    if (button->fpPress != nullptr) button->fpPress(button, button->bFocused);
    return 1;
}

// ---- Forms ----

FORM* FORM_pPool = g_forms;

FORM* FORM_Allocate() { return TakeFree(FORM_pPool, FORM_POOL_SIZE); }

void FORM_FreePool(FORM** form) { GiveBack(form); }

// Wipes every field of every button and form, not only the used flags; the list box pool is not
// touched.
void FORM_ResetPools() {
    std::memset(g_buttons, 0, sizeof(g_buttons));
    std::memset(g_forms, 0, sizeof(g_forms));
}

FORM* FORM_New(uint64_t owner, uint8_t value1, uint8_t value2, FORM_CALLBACK back, FORM_CALLBACK draw) {
    FORM* f = FORM_Allocate();
    if (f == nullptr) return nullptr;
    *f = FORM{};
    f->bUsed = 1;
    f->nOwner = owner;
    f->nValue1 = value1;
    f->nValue2 = value2;
    f->fpBack = back;
    f->fpDraw = draw;
    return f;
}

// Slots fill in order and are never removed, so the eleventh add returns 0. Only the pointer is
// stored, so the control must stay valid while the form uses it.
int32_t FORM_AddControl(FORM* form, int32_t type, void* control) {
    if (form == nullptr || form->nCount >= FORM_MAX_CONTROLS) return 0;
    form->pSlot[form->nCount].nType = static_cast<uint8_t>(type);
    form->pSlot[form->nCount].pControl = control;
    ++form->nCount;
    return 1;
}

int32_t FORM_GetControlType(const FORM* form, int32_t slot) {
    if (form == nullptr || slot < 0 || slot >= form->nCount) return -1;
    return form->pSlot[slot].nType;
}

void* FORM_GetControlPtr(const FORM* form, int32_t slot) {
    if (form == nullptr || slot < 0 || slot >= form->nCount) return nullptr;
    return form->pSlot[slot].pControl;
}

// The range and null check happen in FORM_GetControlPtr, so pSlot[slot] below is read only for a
// valid slot. Combo boxes and text inputs can always take the focus.
int32_t FORM_CanEnableControl(const FORM* form, int32_t slot) {
    void* control = FORM_GetControlPtr(form, slot);
    if (control == nullptr) return 0;
    switch (form->pSlot[slot].nType) {
    case FORM_CONTROL_BUTTON:
        return static_cast<const BUTTON*>(control)->bCanFocus ? 1 : 0;
    case FORM_CONTROL_LISTCONTROL: {
        const LISTCONTROL* list = static_cast<const LISTCONTROL*>(control);
        // A list control needs both its usable flag and at least one item.
        return list->bUsable && list->nCount > 0 ? 1 : 0;
    }
    default:
        return 1;
    }
}

// List controls and list boxes lose only bEnabled and keep their focused item.
// TEXTINPUTSYSTEM_FocusOff is called once for each text input slot.
void FORM_DisableAllControls(FORM* form) {
    if (form == nullptr) return;
    for (int i = 0; i < form->nCount; ++i) {
        void* control = form->pSlot[i].pControl;
        if (control == nullptr) continue;
        switch (form->pSlot[i].nType) {
        case FORM_CONTROL_BUTTON: static_cast<BUTTON*>(control)->bFocused = 0; break;
        case FORM_CONTROL_COMBOBOX: static_cast<COMBOBOX*>(control)->bFocused = 0; break;
        case FORM_CONTROL_TEXTINPUT: TEXTINPUTSYSTEM_FocusOff(); break;
        case FORM_CONTROL_LISTCONTROL: static_cast<LISTCONTROL*>(control)->bEnabled = 0; break;
        case FORM_CONTROL_LISTBOX: static_cast<LISTBOX*>(control)->bEnabled = 0; break;
        default: break;
        }
    }
}

// The check comes before the clearing, so a refused slot leaves the current focus as it was. Only
// the two list types use forward.
int32_t FORM_EnableControl(FORM* form, int32_t slot, int32_t forward) {
    if (!FORM_CanEnableControl(form, slot)) return 0;
    FORM_DisableAllControls(form);
    void* control = form->pSlot[slot].pControl;
    switch (form->pSlot[slot].nType) {
    case FORM_CONTROL_BUTTON: static_cast<BUTTON*>(control)->bFocused = 1; break;
    case FORM_CONTROL_COMBOBOX: static_cast<COMBOBOX*>(control)->bFocused = 1; break;
    case FORM_CONTROL_TEXTINPUT: TEXTINPUTSYSTEM_FocusOn(static_cast<TEXTINPUT*>(control)); break;
    case FORM_CONTROL_LISTCONTROL: LISTCONTROL_SetEnable(static_cast<LISTCONTROL*>(control), forward); break;
    case FORM_CONTROL_LISTBOX: LISTBOX_SetEnable(static_cast<LISTBOX*>(control), forward); break;
    default: break;
    }
    form->nFocus = static_cast<int8_t>(slot);
    return 1;
}

void FORM_DrawForm(FORM* form) {
    if (form == nullptr) return;
    bool iconsOff = false;  // an input being edited hides its icon and those after it
    for (int i = 0; i < form->nCount; ++i) {
        void* control = form->pSlot[i].pControl;
        if (control == nullptr) continue;
        switch (form->pSlot[i].nType) {
        case FORM_CONTROL_BUTTON:
            BUTTON_Draw(static_cast<BUTTON*>(control));
            break;
        case FORM_CONTROL_TEXTINPUT: {
            TEXTINPUT* field = static_cast<TEXTINPUT*>(control);
            // Each text input is marked as part of a form on every draw, before it is drawn.
            field->nFlag = static_cast<uint8_t>(field->nFlag | TEXTINPUT_FLAG_IN_FORM);
            TEXTINPUTSYSTEM_Draw(field);
            // Once the active input is in edit mode the flag stays set for the rest of the loop:
            // with inputs in slots 1, 3 and 5 and slot 3 being edited, slot 1 draws its mode icon
            // and slots 3 and 5 do not.
            if (field == TEXTINPUTSYSTEM_pActiveTextInput && TEXTINPUTSYSTEM_IsEditMode()) iconsOff = true;
            // The icon needs text mode and at least one non-negative coordinate; both negative
            // means the input has no icon position.
            if (!iconsOff && field->nMode == TEXTINPUT_MODE_TEXT && (field->nModeX >= 0 || field->nModeY >= 0)) {
                TEXTINPUT_DrawMode(field->nModeX, field->nModeY, field->nMode,
                                   field == TEXTINPUTSYSTEM_pActiveTextInput);
            }
            break;
        }
        case FORM_CONTROL_LISTCONTROL:
            LISTCONTROL_Draw(static_cast<LISTCONTROL*>(control));
            break;
        case FORM_CONTROL_LISTBOX:
            LISTBOX_DrawControl(static_cast<LISTBOX*>(control));
            break;
        default:
            break;
        }
    }
    // Combo boxes last, so that an open list lies over the other controls.
    for (int i = 0; i < form->nCount; ++i) {
        if (form->pSlot[i].nType == FORM_CONTROL_COMBOBOX && form->pSlot[i].pControl != nullptr)
            COMBOBOX_Draw(static_cast<COMBOBOX*>(form->pSlot[i].pControl));
    }
}

int32_t FORM_KeyPressed(FORM* form, int32_t key) {
    if (form == nullptr) return 0;
    const int32_t count = form->nCount;
    if (count > 0) {
        // A focus outside the slots, such as -1, yields null here and skips straight to the form's
        // own keys.
        void* control = FORM_GetControlPtr(form, form->nFocus);
        int32_t taken = 0;
        if (control != nullptr) {
            switch (form->pSlot[form->nFocus].nType) {
            case FORM_CONTROL_BUTTON: taken = BUTTON_KeyPressed(static_cast<BUTTON*>(control), key); break;
            case FORM_CONTROL_COMBOBOX: taken = COMBOBOX_KeyPressed(static_cast<COMBOBOX*>(control), key); break;
            case FORM_CONTROL_LISTCONTROL:
                taken = LISTCONTROL_KeyPressed(static_cast<LISTCONTROL*>(control), key);
                break;
            case FORM_CONTROL_LISTBOX: taken = LISTBOX_KeyPressed(static_cast<LISTBOX*>(control), key); break;
            default: break;  // a text input takes no key here
            }
        }
        // A list that steps off an end disables itself and returns 0, so the same arrow key falls
        // through and moves the form's focus on.
        if (taken) return 1;
    }
    // Back is taken even when the form has no back callback.
    if (IsBack(key)) {
        if (form->fpBack != nullptr) form->fpBack(form);
        return 1;
    }
    const bool back = IsUp(key) || IsLeft(key);
    if (back || IsDown(key) || IsRight(key)) {
        int32_t slot = form->nFocus;
        // Tries at most count slots with wrap-around, stopping at the first that accepts. With 3
        // slots and focus 1, moving forward tries 2, 0, then 1 itself, so a lone focusable slot is
        // re-entered, and a list restarts at its first item. The key is taken even when no slot
        // accepts.
        for (int32_t step = 0; step < count; ++step) {
            // An out-of-range focus such as -1 wraps to the last slot when going back and to slot
            // 0 going forward.
            if (back) slot = slot <= 0 || slot > count ? count - 1 : slot - 1;
            else slot = slot < 0 || slot >= count - 1 ? 0 : slot + 1;
            if (FORM_EnableControl(form, slot, back ? 0 : 1)) break;
        }
        return 1;
    }
    // Any other key is a hot key of a button or a list control.
    for (int i = 0; i < count; ++i) {
        void* control = form->pSlot[i].pControl;
        if (control == nullptr) continue;
        if (form->pSlot[i].nType == FORM_CONTROL_BUTTON && BUTTON_KeyPressed(static_cast<BUTTON*>(control), key))
            return 1;
        if (form->pSlot[i].nType == FORM_CONTROL_LISTCONTROL &&
            LISTCONTROL_KeyPressed(static_cast<LISTCONTROL*>(control), key))
            return 1;
    }
    return 0;
}

// ---- Combo boxes ----

void COMBOBOX_SetSelectMode(COMBOBOX* box, int32_t open) {
    // Opening copies the selected item to the highlight so the list starts on the current choice;
    // closing leaves the highlight where it was.
    if (box == nullptr) return;
    box->bOpen = open != 0;
    if (box->bOpen) box->nHighlight = box->nSelected;
}

void COMBOBOX_Draw(COMBOBOX* box) {
    if (box == nullptr) return;
    const int32_t x = box->x, y = box->y, w = box->nWidth;
    // A closed box is 13 pixels tall; the open height must cover the item rows drawn 15 pixels
    // apart from y + 18.
    const int32_t h = box->bOpen ? box->nHeight : 13;
    const uint32_t line = GRP_GetPixelFromRGB(123, 117, 90);
    GRP_nColor = line;
    UI_DrawBalloonRect(x - 3, y - 2, w + 6, h + 4);
    GRP_nColor = GRP_GetPixelFromRGB(255, 255, 255);
    UI_FillCrossRect(x - 2, y - 1, w + 4, h + 2);
    const bool items = box->pItems != nullptr;
    // Nothing is shown for a selected index at or past nCount or a null entry.
    if (items && box->nSelected < box->nCount && box->pItems[box->nSelected] != nullptr) {
        GRP_nColor = COLOR_nValue[1];
        GRP_DrawString(box->pItems[box->nSelected], x, y, GRP_ANCHOR_LEFT);
    }
    SPR_Draw(SNASYS_GetSprite(9, 185), x + w - 7, y + 4);
    if (box->bOpen) {
        GRP_nColor = line;
        // The separator lies under the closed row at y + 14, and items start four pixels below it.
        GRP_DrawHLine(x - 2, y + 14, x + w + 2);
        if (items && box->nHighlight < box->nCount && box->pItems[box->nHighlight] != nullptr) {
            GRP_nColor = GRP_GetPixelFromRGB(198, 255, 0);
            // Item i's row starts at y + 18 + 15 × i, so highlight 2 sits at y + 48, one pixel
            // left of the text and two pixels wider than it.
            GRP_FillRect(x - 1, y + 18 + 15 * box->nHighlight, FONT_GetStringWidth(box->pItems[box->nHighlight]) + 2,
                         15);
        }
        GRP_nColor = COLOR_nValue[1];
        for (int i = 0; items && i < box->nCount; ++i) {
            if (box->pItems[i] != nullptr) GRP_DrawString(box->pItems[i], x, y + 18 + 15 * i, GRP_ANCHOR_LEFT);
        }
    } else if (box->bFocused) {
        UI_DrawItemFocus(x - 2, y - 1, w + 4, h + 2);
    }
}

int32_t COMBOBOX_KeyPressed(COMBOBOX* box, int32_t key) {
    if (box == nullptr || !box->bFocused) return 0;
    if (!box->bOpen) {
        if (!IsSelect(key)) return 0;
        COMBOBOX_SetSelectMode(box, 1);
        return 1;
    }
    if (IsBack(key)) {
        COMBOBOX_SetSelectMode(box, 0);
    } else if (IsUp(key) && box->nCount > 0) {
        // Up wraps from the first item to the last, as does an out-of-range highlight: with 4
        // items, highlight 0 becomes 3.
        box->nHighlight = static_cast<uint8_t>(box->nHighlight == 0 || box->nHighlight >= box->nCount
                                                   ? box->nCount - 1
                                                   : box->nHighlight - 1);
    } else if (IsDown(key) && box->nCount > 0) {
        // Down wraps from the last item to the first: with 4 items, highlight 3 becomes 0.
        box->nHighlight = static_cast<uint8_t>(box->nHighlight + 1 >= box->nCount ? 0 : box->nHighlight + 1);
    } else if (IsSelect(key)) {
        // Select commits the highlight and runs the change callback even when the same item is
        // chosen again.
        COMBOBOX_SetSelectMode(box, 0);
        box->nSelected = box->nHighlight;
        if (box->fpChange != nullptr) box->fpChange(box);
    }
    // An open box takes every key, unrecognised ones included, so the form cannot move the focus
    // or run back while the list is open.
    return 1;
}

// ---- List boxes ----

LISTBOX* LISTBOXPOOL_pPool = nullptr;

// The memory is allocated once; later calls reuse it but reinitialise every box and mark all free,
// so boxes in use are freed too.
void LISTBOXPOOL_Create() {
    if (LISTBOXPOOL_pPool == nullptr)
        LISTBOXPOOL_pPool = static_cast<LISTBOX*>(MEM_Malloc(LISTBOX_POOL_SIZE * sizeof(LISTBOX)));
    // On allocation failure the pool stays null and LISTBOXPOOL_Allocate returns null.
    if (LISTBOXPOOL_pPool == nullptr) return;
    for (int i = 0; i < LISTBOX_POOL_SIZE; ++i) {
        LISTBOX_Initialize(&LISTBOXPOOL_pPool[i]);
        LISTBOXPOOL_pPool[i].bUsed = 0;
    }
}

LISTBOX* LISTBOXPOOL_Allocate() {
    if (LISTBOXPOOL_pPool == nullptr) return nullptr;
    LISTBOX* box = TakeFree(LISTBOXPOOL_pPool, LISTBOX_POOL_SIZE);
    // Initialisation keeps bUsed, so the taken box stays marked; with no free box it receives null
    // and does nothing.
    LISTBOX_Initialize(box);
    return box;
}

// Only the flag is cleared; the box's contents remain until the next allocation reinitialises it.
void LISTBOXPOOL_Free(LISTBOX* box) {
    if (box != nullptr) box->bUsed = 0;
}

void LISTBOXPOOL_FreeAll() {
    if (LISTBOXPOOL_pPool == nullptr) return;
    for (int i = 0; i < LISTBOX_POOL_SIZE; ++i) LISTBOXPOOL_pPool[i].bUsed = 0;
}

// Drops the pointer without releasing the memory; the next LISTBOXPOOL_Create allocates again.
void LISTBOXPOOL_Reset() { LISTBOXPOOL_pPool = nullptr; }

void LISTBOX_Initialize(LISTBOX* box) {
    if (box == nullptr) return;
    // bUsed survives the wipe, so reinitialising never changes pool ownership.
    const uint8_t used = box->bUsed;
    *box = LISTBOX{};
    box->bUsed = used;
    box->nGapX = 2;
    box->nGapY = 2;
    box->nFocus = -1;
}

// Bounded by nCount, the number of items, not by the number of grid cells; a get-item callback
// takes precedence over the array.
void* LISTBOX_GetItem(LISTBOX* box, int32_t index) {
    if (box == nullptr || index < 0 || index >= box->nCount) return nullptr;
    if (box->fpGetItem != nullptr) return box->fpGetItem(box, index);
    return box->pItems != nullptr ? box->pItems[index] : nullptr;
}

// Cell index is first column + c + (first row + r) × columns: with 4 columns, first row 2 and
// first column 1, visible cell r 0, c 1 is 1 + 1 + 8 = 10. Cells past nCount are passed too.
void LISTBOX_ForEachVisibleCell(LISTBOX* box, int32_t x, int32_t y,
                                const std::function<void(int32_t cell, int32_t cx, int32_t cy)>& draw) {
    if (box == nullptr) return;
    int32_t cy = y;
    for (int32_t r = 0; r < box->nVisibleRows; ++r) {
        const int32_t row = box->nFirstRow + r;
        int32_t cx = x;
        for (int32_t c = 0; c < box->nVisibleColumns; ++c) {
            draw(box->nFirstColumn + c + row * box->nColumns, cx, cy);
            cx += box->nCellWidth + box->nGapX;
        }
        cy += box->nCellHeight + box->nGapY;
    }
}

void LISTBOX_Draw(LISTBOX* box, int32_t x, int32_t y) {
    if (box == nullptr || box->fpDrawItem == nullptr) return;
    // The focused cell's position is recorded during the pass so the focus callback, run after all
    // cells, draws over them; a focused cell out of view leaves the previous position.
    LISTBOX_ForEachVisibleCell(box, x, y, [box](int32_t cell, int32_t cx, int32_t cy) {
        box->fpDrawItem(box, cell, cx, cy);
        if (cell == box->nFocus) {
            box->nFocusX = static_cast<int16_t>(cx);
            box->nFocusY = static_cast<int16_t>(cy);
        }
    });
    if (box->nFocus >= 0 && box->fpDrawFocus != nullptr) box->fpDrawFocus(box);
}

// Scrolls by the least amount: with 3 visible rows, first row 0 and focus in row 4, the first row
// becomes 2. No focus or zero columns returns early, which also avoids dividing by zero.
void LISTBOX_Refresh(LISTBOX* box) {
    if (box == nullptr || box->nFocus < 0 || box->nColumns == 0) return;
    const int32_t column = box->nFocus % box->nColumns, row = box->nFocus / box->nColumns;
    if (column < box->nFirstColumn) box->nFirstColumn = static_cast<uint8_t>(column);
    else if (column >= box->nFirstColumn + box->nVisibleColumns && box->nVisibleColumns > 0)
        box->nFirstColumn = static_cast<uint8_t>(column - box->nVisibleColumns + 1);
    if (row < box->nFirstRow) box->nFirstRow = static_cast<uint8_t>(row);
    else if (row >= box->nFirstRow + box->nVisibleRows && box->nVisibleRows > 0)
        box->nFirstRow = static_cast<uint8_t>(row - box->nVisibleRows + 1);
}

int32_t LISTBOX_PressKey(LISTBOX* box, int32_t key) {
    if (box == nullptr) return 0;
    int32_t cell = box->nFocus;
    uint8_t edge = 0;
    // The movement is done by KEY_MoveCursor on a copy; the box changes, and scrolls into view,
    // only when the cell differs.
    if (!KEY_MoveCursor(key, box->nColumns, box->nRows, &cell, &edge)) return 0;
    if (cell != box->nFocus) {
        box->nFocus = static_cast<int8_t>(cell);
        LISTBOX_Refresh(box);
    }
    return 1;
}

// The entry is an index within the target's visible grid. With 3 visible columns, first column 1,
// first row 2 and 6 columns, entry 4 gives column 2, row 3, and focus 2 + 3 × 6 = 20; the source
// loses its focus.
void LISTBOX_MoveArea(LISTBOX* from, LISTBOX* to, int32_t cell, int32_t side) {
    if (from == nullptr || to == nullptr) return;
    // The entry cell within the target's visible grid, placed on the target's whole grid.
    const int32_t entry =
        KEY_MoveArea(cell, side, from->nVisibleColumns, from->nVisibleRows, to->nVisibleColumns, to->nVisibleRows);
    const int32_t visibleColumns = to->nVisibleColumns > 0 ? to->nVisibleColumns : 1;
    const int32_t column = to->nFirstColumn + entry % visibleColumns;
    const int32_t row = to->nFirstRow + entry / visibleColumns;
    // nFocus is a signed byte, so cell indices must stay below 128 to be stored unchanged.
    to->nFocus = static_cast<int8_t>(column + row * to->nColumns);
    from->nFocus = -1;
}

void LISTBOX_SetEnable(LISTBOX* box, int32_t forward) {
    if (box == nullptr) return;
    box->bEnabled = 1;
    // Going backward lands on the grid's last cell, columns × rows − 1, not the last item; an
    // empty grid gives -1, which Refresh ignores.
    box->nFocus = static_cast<int8_t>(forward == 1 ? 0 : Cells(box) - 1);
    LISTBOX_Refresh(box);
}

// Arrows move one cell or one row without wrapping; left from cell 4 of a 4-column grid lands on
// cell 3 at the end of the row above. Keys other than select and arrows return 0.
int32_t LISTBOX_KeyPressed(LISTBOX* box, int32_t key) {
    if (box == nullptr || !box->bEnabled) return 0;
    if (IsSelect(key)) {
        if (box->fpSelect != nullptr) box->fpSelect(box, box->bEnabled);
        return 1;
    }
    const int32_t cells = Cells(box), columns = box->nColumns;
    int32_t cell = box->nFocus;
    if (IsLeft(key)) cell -= 1;
    else if (IsRight(key)) cell += 1;
    else if (IsUp(key)) cell -= columns;
    else if (IsDown(key)) cell += columns;
    else return 0;
    if (cell < 0 || cell >= cells) {
        box->bEnabled = 0;  // the form hands the focus on
        return 0;
    }
    box->nFocus = static_cast<int8_t>(cell);
    LISTBOX_Refresh(box);
    return 1;
}

void LISTBOX_DrawScrollBar(LISTBOX* box, int32_t x, int32_t y, int32_t height) {
    if (box == nullptr) return;
    // Rows are the scroll units: the first visible row as position, all rows as total, visible
    // rows as page.
    UI_DrawScrollBar(x, y, height, box->nFirstRow, box->nRows, box->nVisibleRows, 0);
}

void LISTBOX_DrawControl(LISTBOX* box) {
    if (box != nullptr && box->fpDraw != nullptr) box->fpDraw(box);
}

// ---- List controls ----

void LISTCONTROL_SetEnable(LISTCONTROL* control, int32_t forward) {
    if (control == nullptr) return;
    control->bEnabled = 1;
    // The last item's index, or 0 for an empty list.
    const uint8_t last = control->nCount > 0 ? static_cast<uint8_t>(control->nCount - 1) : 0;
    // A one-shot request: the current focus is kept, clamped to the last item (focus 7 with 5
    // items becomes 4), then the flag clears so the next enable picks an end again.
    if (control->bKeepPosition) {
        if (control->nFocus > last) control->nFocus = last;
        control->bKeepPosition = 0;
    } else {
        control->nFocus = forward == 1 ? 0 : last;
    }
}

void LISTCONTROL_Draw(LISTCONTROL* control) {
    if (control != nullptr && control->fpDraw != nullptr) control->fpDraw(control);
}

int32_t LISTCONTROL_KeyPressed(LISTCONTROL* control, int32_t key) {
    if (control == nullptr) return 0;
    if (control->bEnabled) {
        int32_t step = 0;
        if (IsUp(key) || IsLeft(key)) step = -1;
        else if (IsDown(key) || IsRight(key)) step = 1;
        if (step != 0) {
            // An arrow past either end that is also not a page key returns 0, so the form moves
            // its focus on.
            const int32_t item = control->nFocus + step;
            if (item >= 0 && item < control->nCount) {
                control->nFocus = static_cast<uint8_t>(item);
                return 1;
            }
            control->bEnabled = 0;  // off either end: the key goes on to paging
        } else if (IsSelect(key)) {
            if (control->fpSelect != nullptr) control->fpSelect(control, control->bEnabled);
            return 1;
        }
    }
    // Page keys work whether or not the list is enabled and keep the page within 0 to nPageCount −
    // 1; the focused item is not reset, and the page callback runs after the change.
    if (key == control->nPrevPageKey && control->nPage > 0) {
        --control->nPage;
        if (control->fpPage != nullptr) control->fpPage(control, control->bEnabled);
        return 1;
    }
    if (key == control->nNextPageKey && control->nPage + 1 < control->nPageCount) {
        ++control->nPage;
        if (control->fpPage != nullptr) control->fpPage(control, control->bEnabled);
        return 1;
    }
    return 0;
}
