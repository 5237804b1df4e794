// The inventory sub-state and the item-apply task: the short timed highlight while an item (an
// enchant scroll, a stone, an ether, a repair tool) is applied to another, the confirm-before-use
// question, the active-area helpers shared with the touch menu and the store, and the key-driven
// inventory page with its pop-up menu of item actions.
#pragma once
#include <cstdint>

struct CHARACTER;
struct ITEM;
struct LISTBOX;

// Sub-state handlers.
void GAMESTATE_EnterInven();
void GAMESTATE_ExitInven();
void GAMESTATE_ProcessInven();
void GAMESTATE_DrawInven();
void GAMESTATE_PressKeyInven(int32_t key);

// The one apply task.
struct INVENTASK {
    uint8_t bOn;     // bit 0 set while the task runs
    uint8_t nKind;   // 0: apply the item to the focused item
    int16_t nFrame;  // frames elapsed, 0 to 6
    int16_t x, y;    // the highlighted cell
    ITEM* pItem;     // the item being applied
};
extern INVENTASK INVENTASK_Task;

enum {
    INVENTASK_FRAMES = 6,
    INVENTASK_APPLY_FRAME = 5,  // the frame on which the item is applied
    INVENTASK_SIZE = 36,        // the highlight square
    INVENMENU_BOOST_SCROLL = 0x1,        // INVEN_nEnchantInfo: one item 832 goes with the scroll
    INVENMENU_BOOST_SCROLL_STONE = 0x2,  // one item 832 and one item 968 go with the scroll
    INVENMENU_CONFIRM_SIZE = 512,        // the confirm question's buffer
};

// The inventory menu's active area: 0 the equipment box, 1 the inventory panel.
extern int8_t INVENMENU_nActiveArea;

// Keys inactive, the task running from frame 0. Exit: keys active again, task off.
void INVENTASK_Enter(int32_t kind, ITEM* item, int32_t x, int32_t y);
void INVENTASK_Exit();
bool INVENTASK_IsOn();
// Off without touching the keys.
void INVENTASK_SetOff();
// One frame of the task: the item is applied on frame 5; the task ends on the call after frame 6.
void INVENTASK_Process();
// The white highlight square, its alpha following the frame.
void INVENTASK_Draw();

// Starts the task for an item carried onto a target at (x, y): 1 when it started.
int32_t INVENMENU_StartApplyStuff(ITEM* target, ITEM* item, int32_t x, int32_t y);
// 1 when the carried item can be applied to the target item; else 0.
int32_t INVENMENU_IsApplyStuff(const ITEM* target, const ITEM* item);
// 1 when nothing forbids it; otherwise an OK message says why and 0.
int32_t INVENMENU_CheckApplyStuff(const ITEM* target, const ITEM* item);
// Applies the item to the target: 1 when applied.
int32_t INVENMENU_ProcessApplyStuff(ITEM* target, ITEM* item);
// The upgrade log of network play (never on here).
void INVENMENU_SendNetworkLog(const ITEM* target, int32_t applied);
// Asks whether the character shall use the item: 1 when the question was opened.
int32_t INVENMENU_ConfirmUseItem(CHARACTER* character, ITEM* item);
// The Yes answer of the question.
void INVENMENU_PressOKConfirmUseItem(ITEM* item);
// The network cash items' shop requests, and the state's network handlers (both do nothing).
void INVENMENU_UseNetCashItem(int32_t kind);
void INVENMENU_NetSend(int32_t request);
void INVENMENU_NetReceive();
// The active area; the inventory panel's own area follows (1, or 255 for no focus).
void INVENMENU_SetActiveArea(int32_t area);
// The equipment box for area 0, the inventory panel's active box for area 1, else null.
LISTBOX* INVENMENU_GetActiveBox();
// After a count was chosen: the cursor carries that many of the item.
void INVENMENU_PressDivideMove(ITEM* item, int32_t count);
// The pop-up menu's entries for an item of an area, and its actions.
void INVENMENU_MakePMenu(ITEM* item, CHARACTER* character, int32_t area);
void INVENMENU_PressOK(int32_t entry);

// Forgets the module's state (tests).
void INVENMENU_Reset();
// A mercenary seal used from the bags (saving must be allowed): the hire joins beside the active
// player with its greeting and play resumes, or waits in the roster with a notice; then the game
// is saved. 1 when someone was hired.
int32_t INVENMENU_UseMercenarySeal(ITEM* seal);
// A status die used from the bags (saving must be allowed): the dice screen for its kind; 1 when
// it opened.
int32_t INVENMENU_UseDice(const ITEM* die);
