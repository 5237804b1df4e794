// The crafting sub-state (31): the chosen recipe with its result, description, fee and four stuff
// slots, a count of results, and the inventory panel; the recipe book opens over it. Making runs
// one result every 10 frames.
#pragma once
#include <cstdint>

#include "ui/s_ui_textctrl2.h"

struct ITEM;
struct LISTBOX;
struct STUFFSLOT;

enum {
    MIXTURE_BUTTON_EXIT = 0,
    MIXTURE_BUTTON_PREV = 1,
    MIXTURE_BUTTON_BOOK = 2,
    MIXTURE_BUTTON_NEXT = 3,
    MIXTURE_BUTTON_DOWN = 4,
    MIXTURE_BUTTON_UP = 5,
    MIXTURE_BUTTON_MAKE = 6,
    MIXTURE_BUTTON_CELL = 7,   // 7-22 the open bag's cells
    MIXTURE_BUTTON_BAG = 23,   // 23-27 the bags
    MIXTURE_BUTTON_COUNT = 28,
    MIXTURE_MAKE_FRAMES = 10,  // frames a result takes
};

// The MIXTUREBASE row of the recipe being made; -1 for none.
extern int32_t MIXMENU_nRecipeID;
// The four stuff slots of the recipe and their list box.
extern STUFFSLOT* MIXMENU_pStuffList;
extern LISTBOX* MIXMENU_pStuffBox;
// Results the held stuff allows, and results asked for.
extern uint16_t MIXMENU_nMaxMixCount, MIXMENU_nMixCount;
// Making in progress and its frame counter.
extern uint8_t MIXMENU_bStart;
extern int32_t MIXMENU_nFrame;
// Key focus: 0 recipe, 1 count, 2 stuff slots, 3 inventory.
extern int8_t MIXMENU_nActiveArea;
// The known recipes in row order and the position of the current one, for the arrow buttons.
extern int32_t* MIXTURE_pRecipeList;
extern int32_t MIXTURE_ListTotalCount, MIXTURE_ListIndex;
// The touched control, drawn as the cursor (7 at entry).
extern int32_t MIXTURE_INVEN_nCursor;
// The recipe description's text control and text.
extern TEXTCTRL2 gMixtureTextCtrl;
extern char gMixtureText_pText[512];
// Touch rectangles {left, top, right, bottom}.
extern int32_t g_GameMixtureButton[MIXTURE_BUTTON_COUNT][4];

// 1 when the item fits the current recipe's stuff: for a special recipe any chaos target, else
// an item of one of its four stuff data ids.
int32_t MIXMENU_FindItemInStuffSlot(const ITEM* item);
// Touch events 23 to 25 in the crafting screen.
void GAMESATE_TouchMixture(uint32_t event, uint32_t x, uint32_t y);
// Sub-state handlers.
void GAMESTATE_EnterMixture();
void GAMESTATE_ExitMixture();
void GAMESTATE_ProcessMixture();
void GAMESTATE_DrawMixture();
void GAMESTATE_PressKeyMixture(int32_t key);

// Sets the recipe, its stuff slots, the maximum and the count (1 when any can be made): 1, or 0
// for a negative row (which only sets the maximum to 0).
int32_t MIXMENU_SetRecipe(int32_t row);
void MIXMENU_Start();
void MIXMENU_Stop();
// Yes answer of the making question: starts making and hides the description.
void MIXMENU_StartMix(uint64_t unused);
// Builds the recipe's description text.
void GAMESTATE_MakeDESCMixture(int32_t row);
void GAMESTATE_SetListIndex(int32_t index);
// Puts the inventory item under the cursor into the target slot of a special recipe.
void GAMESTATE_TouchAddChaosItem();
// Asks to make the counted results (the make button and key 22): messages for what stops it,
// else the making question.
void GAMESTATE_AskMixture(int32_t byKey);
void MIXMENU_SetActiveArea(int32_t area);
LISTBOX* MIXMENU_GetActiveBox();
void MIXMENU_SetDescRemake();
void* MIXMENU_GetStuffSlot(LISTBOX* box, int32_t index);
void MIXMENU_DrawStuffSlot(LISTBOX* box, int32_t index, int32_t x, int32_t y);
void MIXMENU_DrawItemFocus(LISTBOX* box);
void MIXMENU_DrawInvenItem(LISTBOX* box, int32_t index, int32_t x, int32_t y);
void GAMESTATE_SetTouchDataMixture(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h);
int32_t GAMESTATE_SelectButtonMixture(int32_t x, int32_t y);
void GAMESTATE_MixtureInvenDrawCursor(int32_t control);
// Press effects: 0 on each frame, 1 at the end.
void GAMESTATE_EffectMixture(int32_t end);
void GAMESTATE_EffectMixture_RecipeArrow(int32_t end);
void GAMESTATE_EffectMixture_OpenBook(int32_t end);
void GAMESTATE_EffectMixture_Synthesis(int32_t end);
void GAMESTATE_EffectMixtureCountDown(int32_t end);
void GAMESTATE_EffectMixtureCountUp(int32_t end);
// The screen's state forgotten (tests).
void MIXMENU_Reset();
