/*
 * Holds the player's characters, the twelve-slot shortcut bar, the pop-up that assigns an act or
 * item to a slot, and a small combat meter, all as file-level globals. PLAYER_SetActivePlayer
 * hands the keys to a character and rebuilds the bar from that character's own shortcut table
 * through PLAYER_MakeShortcut and PLAYER_PutShortcut. Every put or remove writes both the bar and
 * the character's table, so the two stay alike. SHORTCUT_GetState works a slot's state out once
 * and caches it until SHORTCUT_ResetState, so the reset has to run between frames for states to
 * change. While open, the assign pop-up holds a pooled list box that CloseChangeShortcut gives
 * back.
 */
#include "world/s_player.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_skill.h"
#include "character/s_checktime.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/main.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_scrolltext.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_mapdraw.h"
#include "world/s_mapview.h"
#include "world/s_party.h"

CHARACTER* PLAYER_pMainPlayer;
CHARACTER* PLAYER_pActivePlayer;
CHARACTER* PLAYER_pGazeTarget;
CHARACTER* PLAYER_pNearNPC;

SHORTCUT PLAYER_ShortcutBar[PLAYER_SHORTCUT_COUNT];
int32_t PLAYER_nShortcutIndex;
LISTBOX* PLAYER_pShortcutListBox;
int32_t PLAYER_nHate;
int32_t PLAYER_nHateWaitFrame;

namespace {

// An active player whose current action has this id is stopped on the spot when it takes the keys,
// instead of the camera panning to it.
constexpr int32_t kWalkAct = 1;
constexpr int32_t kCameraPanGap = 12;
constexpr int32_t kBlinkFrames = 3;
constexpr int32_t kSiegeItem = 879, kFreeWillItem = 878;
// The meter never rises past 3, and each rise holds it for 20 ProcessHate calls before it starts
// to fall.
constexpr int32_t kHateMax = 3, kHateWait = 20;

// The assign pop-up: 6 x 2 cells of 20 x 20, 1 apart across and 2 down.
constexpr int32_t kColumns = 6, kRows = 2, kCell = 20, kGapX = 1, kGapY = 2;
// (20 + 1) * 6 - 1 + 28 = 153 pixels: six cells with five gaps between them, plus 28 pixels of
// frame.
constexpr int32_t kBoxWidth = (kCell + kGapX) * kColumns - kGapX + 28;
constexpr int32_t kBoxHeight = 108;
constexpr int32_t kTitleRow = 83;       // SYMBOLBASE
constexpr int32_t kCloseButton = 121, kConfirmButton = 148;

bool ValidSlot(int32_t i) { return i >= 0 && i < PLAYER_SHORTCUT_COUNT; }

// The icon is byte 9 of a 10-byte ACTDATABASE row; a missing or short row gives icon 0.
int32_t ActIcon(int32_t id) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ACTDATABASE, id, 10);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint8(row + 9)) : 0;
}

// The icon is the 16-bit field at byte 7 of a 9-byte ITEMDATABASE row; a missing or short row
// gives 0.
int32_t ItemIcon(int32_t id) {
    const uint8_t* row = EXCELDATA_GetRowSized(EXCELDATA_ITEMDATABASE, id, 9);
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint16(row + 7)) : 0;
}

// Ready while the timer's tick lies behind the play-time counter.
int32_t TimerState(uint32_t tick) {
    // Strictly less: a timer whose tick equals the counter still reads as waiting.
    return tick < g_nGlobalCoolTimeCount ? SHORTCUT_STATE_READY : SHORTCUT_STATE_WAIT;
}

// The state of an item slot; -1 for an item that is always ready (and never blinks).
int32_t ItemState(const SHORTCUT& slot) {
    if (slot.nCount == 0) return SHORTCUT_STATE_UNAVAILABLE;
    if (slot.nID == kSiegeItem) return TimerState(CHECKTIME_nSiegeItemTick);
    if (slot.nID == kFreeWillItem) return TimerState(CHECKTIME_nFreeWillTick);
    if ((ITEMDATABASE_GetFlag5(slot.nID) & 0x80) != 0) return TimerState(CHECKTIME_nPotionTick);
    if ((ITEMDATABASE_GetFlag6(slot.nID) & 0x01) != 0) return TimerState(CHECKTIME_nBuffItemTick);
    return -1;
}

// Clearing the pointer lets the key handler and the draw routine see that no list is open.
void CloseChangeShortcut() {
    LISTBOXPOOL_Free(PLAYER_pShortcutListBox);
    PLAYER_pShortcutListBox = nullptr;
    POPUPMSG_Free();
}

// The box is centred on the display; integer halving can leave it one pixel left or up.
int32_t BoxLeft() { return (GRP_nDisplayW - kBoxWidth) / 2; }
int32_t BoxTop() { return (GRP_nDisplayH - kBoxHeight) / 2; }

}  // namespace

void PLAYER_Initialize() {
    // Drops all four references without touching the characters themselves.
    PLAYER_pMainPlayer = PLAYER_pActivePlayer = PLAYER_pGazeTarget = PLAYER_pNearNPC = nullptr;
    PLAYER_InitializeShortcut();
    PLAYER_InitializeHate();
}

int32_t PLAYER_SetMainPlayer(CHARACTER* c) {
    PLAYER_pMainPlayer = c;
    // A null character only clears the hero and still counts as success.
    if (c == nullptr) return 1;
    PARTY_Include(c);
    c->nSide = CHAR_SIDE_PLAYER;
    c->nSituation = CHAR_SITUATION_ACTIVE;
    return 1;
}

int32_t PLAYER_SetActivePlayer(CHARACTER* c) {
    if (c == nullptr) return 0;
    // The previous leader goes back to AI control before the new one takes the keys, so only one
    // character reads the keys.
    if (PLAYER_pActivePlayer != nullptr) PLAYER_pActivePlayer->nControl = CHAR_CONTROL_AI;
    PLAYER_pActivePlayer = c;
    // The bar is rebuilt from the new leader's table, so its act slots point at that character's
    // acts.
    PLAYER_MakeShortcut(c);
    c->nControl = CHAR_CONTROL_KEYS;

    // A walking leader is halted and the map is focused at once with a full repaint; any other
    // leader gets a camera pan with a gap of 12.
    if (c->pAction != nullptr && c->pAction->nID == kWalkAct) {
        MAP_bFocusMove = 0;
        CHAR_SetActionID(c, 0, nullptr);
        PLAYKEY_bPressed = 0;
        MAP_nPaintType = MAP_PAINT_ALL;
        MAP_SetFocus(c->x, c->y);
    } else {
        MAP_SetFocusMove(c->x, c->y, kCameraPanGap);
    }

    // The target plate shows the new leader's target: its name line starts again for that
    // target, also when it still names the previous leader's one (else the plate would put that
    // name over the new target's level and life).
    if (c->pTarget != nullptr) {
        SCROLLTEXT_Initialize(&SCROLLTEXT_Target);
        SCROLLTEXT_SetTarget(c->pTarget);
    }
    return 1;
}

// ---- The shortcut bar ----

void SHORTCUT_Initialize(SHORTCUT* slot) {
    if (slot == nullptr) return;
    *slot = SHORTCUT{};
    slot->nState = SHORTCUT_STATE_UNKNOWN;
}

void PLAYER_InitializeShortcut() {
    for (SHORTCUT& slot : PLAYER_ShortcutBar) SHORTCUT_Initialize(&slot);
    PLAYER_nShortcutIndex = 0;
}

void PLAYER_MakeShortcut(CHARACTER* c) {
    // Clearing first makes slots that are empty in the character's table empty on the bar as well.
    for (SHORTCUT& slot : PLAYER_ShortcutBar) SHORTCUT_Initialize(&slot);
    for (int32_t i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        const int32_t type = CHAR_GetShortcutType(c, i);
        if (type != SHORTCUT_TYPE_EMPTY) PLAYER_PutShortcut(c, i, type, CHAR_GetShortcutID(c, i));
    }
}

// The type is stored in 8 bits and the id in 16 bits. The act pointer and item count are refreshed
// for the new contents, and the same values go back into the character's table.
int32_t PLAYER_PutShortcut(CHARACTER* c, int32_t i, int32_t type, int32_t id) {
    if (!ValidSlot(i)) return 0;
    SHORTCUT& slot = PLAYER_ShortcutBar[i];
    slot.nType = static_cast<uint8_t>(type);
    slot.nID = static_cast<uint16_t>(id);
    slot.pAct = nullptr;
    slot.nCount = 0;
    if (type == SHORTCUT_TYPE_ACT) {
        slot.nIcon = static_cast<uint16_t>(ActIcon(id));
        slot.pAct = CHAR_FindAction(c, id);
    } else if (type == SHORTCUT_TYPE_ITEM) {
        slot.nIcon = static_cast<uint16_t>(ItemIcon(id));
        slot.nCount = INVEN_GetItemCount(id);
    } else {
        slot.nIcon = 0;
    }
    CHAR_SetShortcutType(c, i, type);
    CHAR_SetShortcutID(c, i, id);
    return 1;
}

// Duplicates are not checked: the same act can sit in several slots.
int32_t PLAYER_AddShortcut(CHARACTER* c, int32_t type, int32_t id) {
    for (int32_t i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        if (PLAYER_ShortcutBar[i].nType == SHORTCUT_TYPE_EMPTY) return PLAYER_PutShortcut(c, i, type, id);
    }
    return 0;
}

int32_t PLAYER_FindShortcut(int32_t type, int32_t id) {
    for (int32_t i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        if (PLAYER_ShortcutBar[i].nType == type && PLAYER_ShortcutBar[i].nID == id) return i;
    }
    return -1;
}

void PLAYER_RemoveShortcut(CHARACTER* c, int32_t i) {
    if (!ValidSlot(i)) return;
    // Only the type is cleared; the id and icon stay, but an empty type makes SHORTCUT_GetState
    // report empty and the searches by type skip the slot.
    PLAYER_ShortcutBar[i].nType = SHORTCUT_TYPE_EMPTY;
    CHAR_SetShortcutType(c, i, SHORTCUT_TYPE_EMPTY);
}

void PLAYER_RemoveShortcutAll(CHARACTER* c, int32_t type, int32_t id) {
    for (int32_t i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        if (PLAYER_ShortcutBar[i].nType == type && PLAYER_ShortcutBar[i].nID == id) PLAYER_RemoveShortcut(c, i);
    }
}

void PLAYER_RemoveShortcutType(CHARACTER* c, int32_t type) {
    for (int32_t i = 0; i < PLAYER_SHORTCUT_COUNT; ++i) {
        if (PLAYER_ShortcutBar[i].nType == type) PLAYER_RemoveShortcut(c, i);
    }
}

// Only item slots of the id change, so this can run after any inventory change without touching
// act slots.
void PLAYER_UpdateShortcut(int32_t id) {
    for (SHORTCUT& slot : PLAYER_ShortcutBar) {
        if (slot.nType == SHORTCUT_TYPE_ITEM && slot.nID == id) slot.nCount = INVEN_GetItemCount(id);
    }
}

void PLAYER_ScrollShortcut() {
    // With 12 slots and 6 shown, the index goes 0 → 6 → 0.
    PLAYER_nShortcutIndex = (PLAYER_nShortcutIndex + PLAYER_SHORTCUT_SHOWN) % PLAYER_SHORTCUT_COUNT;
}

// A cached state is returned as it is until SHORTCUT_ResetState marks it unknown. An empty slot
// always answers empty, even when nothing is cached.
int32_t SHORTCUT_GetState(CHARACTER* c, SHORTCUT* slot) {
    if (slot == nullptr) return SHORTCUT_STATE_EMPTY;
    if (slot->nType == SHORTCUT_TYPE_EMPTY) return slot->nState = SHORTCUT_STATE_EMPTY;
    if (slot->nState != SHORTCUT_STATE_UNKNOWN) return slot->nState;

    int32_t state;
    if (slot->nType == SHORTCUT_TYPE_ACT) {
        const int32_t action = CHAR_GetActionState(c, slot->pAct);
        // CHAR_GetActionState 0 means ready and 2 means waiting; any other value makes the slot
        // unavailable.
        state = action == 0 ? SHORTCUT_STATE_READY : action == 2 ? SHORTCUT_STATE_WAIT : SHORTCUT_STATE_UNAVAILABLE;
    } else {
        state = ItemState(*slot);
        // Items that ItemState reports as -1 are ready at once and skip the blink below.
        if (state < 0) return slot->nState = SHORTCUT_STATE_READY;
    }
    // The blink starts only when the slot turns ready from another state: a slot that is still
    // ready next frame does not restart it.
    if (state == SHORTCUT_STATE_READY && slot->nPrevState != SHORTCUT_STATE_READY) slot->nBlink = kBlinkFrames;
    return slot->nState = static_cast<uint8_t>(state);
}

void SHORTCUT_ResetState(SHORTCUT* slot) {
    if (slot == nullptr) return;
    // The previous state is what the blink test in SHORTCUT_GetState compares against.
    slot->nPrevState = slot->nState;
    slot->nState = SHORTCUT_STATE_UNKNOWN;
}

// ---- The assign pop-up ----

void PLAYER_MakeChangeShortcutUI(int32_t, int32_t id) {
    // Reopening gives the old list back to the pool first, so at most one list stays taken.
    if (PLAYER_pShortcutListBox != nullptr) LISTBOXPOOL_Free(PLAYER_pShortcutListBox);
    LISTBOX* box = LISTBOXPOOL_Allocate();
    PLAYER_pShortcutListBox = box;
    if (box == nullptr) return;
    box->nColumns = box->nVisibleColumns = kColumns;
    box->nRows = box->nVisibleRows = kRows;
    box->nCellWidth = box->nCellHeight = kCell;
    box->nGapX = kGapX;
    box->nGapY = kGapY;
    box->nFocus = 0;
    // All 12 slots are shown at once as a 6 x 2 grid, not the 6 that the bar shows.
    box->nCount = PLAYER_SHORTCUT_COUNT;
    box->fpGetItem = PLAYER_GetShortcutItem;
    box->fpDrawItem = PLAYER_DrawShortcutItem;
    box->fpDrawFocus = PLAYER_DrawShortcutFocus;
    // The id rides on the pop-up as its value and comes back as the second argument of the draw
    // and key callbacks.
    POPUPMSG_CreateDisplayFree(0, static_cast<uint64_t>(id), PLAYER_DrawChangeShortcut);
    // If the pop-up could not open, the list is given back at once, so no list box stays taken
    // without a pop-up.
    if (!POPUPMSG_bOn) {
        LISTBOXPOOL_Free(box);
        PLAYER_pShortcutListBox = nullptr;
        return;
    }
    POPUPMSG_fpPressKey = PLAYER_PressKeyChangeShortcut;
}

void PLAYER_DrawChangeShortcut(uint64_t) {
    const int32_t left = BoxLeft(), top = BoxTop(), w = kBoxWidth;
    UI_DrawPaperBox(10, left, top, w, kBoxHeight);
    UI_DrawOutlineDeco(left + 5, top + 5, w - 10, kBoxHeight - 10);
    if (const char* title = UI_GetTableText(EXCELDATA_SYMBOLBASE, kTitleRow); title != nullptr) {
        GRP_nColor = COLOR_nValue[1];
        GRP_DrawString(title, left + w / 2, top + 12, GRP_ANCHOR_CENTER);
    }
    GRP_nColor = GRP_GetPixelFromRGB(123, 101, 90);
    UI_DrawHDotLine(left + 9, top + 27, w - 18);
    if (PLAYER_pShortcutListBox != nullptr) LISTBOX_Draw(PLAYER_pShortcutListBox, left + 14, top + 36);
    UI_DrawButtonEx(0, kCloseButton, left + w - 29, top + 93, 0);
    UI_DrawButtonEx(0, kConfirmButton, left + w / 2, top + 103, 0);
}

int32_t PLAYER_PressKeyChangeShortcut(int32_t key, uint64_t id) {
    LISTBOX* box = PLAYER_pShortcutListBox;
    // The key in KEYSET_nData slot 18, or a list that has vanished, closes the pop-up without
    // changing the bar.
    if (key == KEYSET_nData[18] || box == nullptr) {
        CloseChangeShortcut();
        return 1;
    }
    if (key == KEYSET_nData[4]) {
        // On the skill screen the id is an act; everywhere else it is an item. The slot goes into
        // the table of the character shown in the menu, which need not be the active one.
        const int32_t type = GAMESTATE_nState == GAMESTATE_SKILL ? SHORTCUT_TYPE_ACT : SHORTCUT_TYPE_ITEM;
        PLAYER_PutShortcut(PMENU_pChar, box->nFocus, type, static_cast<int32_t>(id));
        CloseChangeShortcut();
        return 1;
    }
    // Other keys move the focus; every key is reported as handled, so none reaches the screen
    // below.
    LISTBOX_PressKey(box, key);
    return 1;
}

void* PLAYER_GetShortcutItem(LISTBOX*, int32_t i) {
    return ValidSlot(i) ? &PLAYER_ShortcutBar[i] : nullptr;
}

void PLAYER_DrawShortcutItem(LISTBOX*, int32_t, int32_t, int32_t) {}

void PLAYER_DrawShortcutFocus(LISTBOX* list) {
    if (list == nullptr) return;
    // The focus frame is drawn one pixel outside the cell on every side.
    UI_DrawNormalSlotFocus(list->nFocusX - 1, list->nFocusY - 1, list->nCellWidth + 2, list->nCellHeight + 2);
}

// ---- The combat meter ----

void PLAYER_InitializeHate() {
    PLAYER_nHate = 0;
    PLAYER_nHateWaitFrame = 0;
}

// At the cap a new hit neither raises the meter nor restarts the wait.
void PLAYER_AddHate() {
    if (PLAYER_nHate >= kHateMax) return;
    ++PLAYER_nHate;
    PLAYER_nHateWaitFrame = kHateWait;
}

// After the last rise the wait counts 20 calls down; the 21st call drops the meter to 2, and the
// meter then falls one per call until it reaches 0, so PLAYER_IsHateOn stays 1 for 20 calls.
void PLAYER_ProcessHate() {
    if (PLAYER_nHate <= 0) return;
    if (PLAYER_nHateWaitFrame > 0) {
        --PLAYER_nHateWaitFrame;
    } else {
        --PLAYER_nHate;
    }
}

int32_t PLAYER_IsHateOn() { return PLAYER_nHate >= kHateMax ? 1 : 0; }
