// The crafting sub-state (31): the recipe with its stuff slots and count on the left, the
// inventory panel on the right, the recipe book over them; making runs one result every 10
// frames with a bar, and the game is saved when a run ends.
#include "gamestate/gamestate_mixture.h"

#include <cstdio>
#include <cstring>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_memorytext.h"
#include "engine/i_sound.h"
#include "engine/i_util.h"
#include "engine/main.h"
#include "frontend/s_save.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_PopUpButton.h"
#include "touch/w_TouchUIView.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_inven.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_mapdraw.h"
#include "world/s_mixture.h"
#include "world/s_money.h"
#include "world/s_player.h"

// -1 means no recipe is selected.
int32_t MIXMENU_nRecipeID = -1;
// Holds one STUFFSLOT per stuff position, allocated in Enter and freed in Exit; for a recipe with
// a target item, slot 0 holds that target.
STUFFSLOT* MIXMENU_pStuffList = nullptr;
LISTBOX* MIXMENU_pStuffBox = nullptr;
// The maximum is how many results the held stuff allows; the count is how many to make in a run,
// from 0 to that maximum.
uint16_t MIXMENU_nMaxMixCount, MIXMENU_nMixCount;
uint8_t MIXMENU_bStart;
// While a run is on, the frame counter rises to MIXTURE_MAKE_FRAMES, and then one result is made.
int32_t MIXMENU_nFrame;
// The key focus area: 0 is the recipe line, 1 the count, 2 the stuff box and 3 the inventory.
int8_t MIXMENU_nActiveArea;
// Recipe ids in book order, with ListIndex as the position in this list.
int32_t* MIXTURE_pRecipeList = nullptr;
int32_t MIXTURE_ListTotalCount, MIXTURE_ListIndex;
// A button index rather than a cell number; the cursor is drawn at that button's rectangle.
int32_t MIXTURE_INVEN_nCursor = MIXTURE_BUTTON_CELL;
TEXTCTRL2 gMixtureTextCtrl;
char gMixtureText_pText[512];
// Each row holds left, top, right and bottom, with right and bottom exclusive.
int32_t g_GameMixtureButton[MIXTURE_BUTTON_COUNT][4];

namespace {

// Messages (TEXTDATABASE rows).
enum {
    kMsgNoRoom = 0, kMsgNoMoney = 6, kMsgFailed = 8, kMsgAsk = 19, kMsgNetworkOnly = 79, kMsgNothing = 177,
    kMsgCountZero = 178, kMsgNoTarget = 179, kMsgSameChaos = 180, kMsgNotTarget = 181,
};
enum { kSoundFailed = 2, kSoundSelect = 6, kSoundMade = 10 };
constexpr int32_t kCountRow = 54;  // SYMBOLBASE: the "held/needed" format
constexpr int32_t kMarkRecipe = 6; // the recipe that refuses a target already marked
// A touched button shows its pressed look for 2 frames before its action runs.
constexpr int32_t kEffectFrames = 2;
// Touches up to 2 pixels outside a button's rectangle still hit it.
constexpr int32_t kTouchSlack = 2;
constexpr int32_t kCellW = 37, kCellH = 34;
constexpr int32_t kStuffX = 40, kStuffY = 225;
constexpr int32_t kPanelX = 279, kPanelY = 53;
constexpr int32_t kDescWidth = 190;
// Text colours (red in the lowest byte).
constexpr uint32_t kDarkText = 0xFF1F0D3Au;   // (58, 13, 31)
constexpr uint32_t kRedText = 0xFF0000FFu;
constexpr uint32_t kBlackText = 0xFF000000u;
// The making bar: its panel, then a track filled 150 px over the frames of one result.
constexpr int32_t kBarPanelX = 23, kBarPanelY = 126, kBarPanelW = 200, kBarPanelH = 50;
constexpr int32_t kBarX = 48, kBarY = 141, kBarW = 150, kBarH = 20;
constexpr uint32_t kBarTrack = 0xFF3A3A3Au, kBarFill = 0xFF3CA028u;  // (40, 160, 60)
enum { kUnitMenu = 1, kUnitDeco = 2 };
enum {
    kPartPlain = 12, kPartChaos = 13, kPartTitle = 27, kPartExit = 28, kPartExitPressed = 29, kPartUp = 32,
    kPartUpPressed = 33, kPartDown = 34, kPartDownPressed = 35, kPartBook = 36, kPartBookPressed = 37,
    kPartMake = 45,
};
enum { kPartCell = 16, kPartCursor = 39, kPartCursorGlow = 40, kPartPrev = 51, kPartNext = 53, kPartDeco = 62 };

// The press effect of a touched button: the routine runs with 0 on each frame, then once with 1.
struct PressEffect {
    // frames is how many frames to show, done is how many have been shown, and param is read by
    // the routine through effect.param.
    bool on = false;
    int32_t frames = 0, done = 0, param = 0;
    void (*routine)(int32_t) = nullptr;
};
PressEffect effect;

// Starting an effect replaces any effect that is still pending.
void StartEffect(void (*routine)(int32_t), int32_t param) { effect = PressEffect{true, kEffectFrames, 0, param, routine}; }

// Called from Draw once a frame: the first frames calls run routine(0) to draw the pressed look,
// and the next call runs routine(1). With 2 frames, the look is drawn twice and the action runs on
// the third frame.
void RunEffect() {
    if (!effect.on || effect.routine == nullptr) return;
    if (effect.done < effect.frames) {
        ++effect.done;
        effect.routine(0);
        return;
    }
    // The effect is turned off before the call, so the routine can start a new one, which then
    // survives the check below; effect.param is still intact during the call.
    void (*routine)(int32_t) = effect.routine;
    effect.on = false;
    routine(1);
    if (!effect.on) effect = PressEffect{};
}

void Message(int32_t row) { POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, nullptr, 0); }

// Gives 0 while no pixel converter is installed.
uint32_t Pixel(uint32_t r, uint32_t g, uint32_t b) {
    return GRP_procGetPixelFromRGB != nullptr ? GRP_procGetPixelFromRGB(r, g, b) : 0;
}

void DrawPart(int32_t unit, int32_t part, int32_t x, int32_t y, int32_t anchor, int32_t transparency) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    SGL_Texture* image = IMGSYS_GetGroup(unit);
    if (loc != nullptr && image != nullptr) GRPX_DrawPart(image, x, y, loc, anchor, 1, transparency);
}

void DrawAtButton(int32_t unit, int32_t part, int32_t button) {
    DrawPart(unit, part, g_GameMixtureButton[button][0], g_GameMixtureButton[button][1], 0, 0);
}

// The count arrows are the side arrows turned a quarter, 13 pixels right of their button.
void DrawCountArrow(int32_t part, int32_t button) {
    // GRPX_Rotate is global, so it is set only for this draw and then reset to 0.
    GRPX_Rotate = 90;
    DrawPart(kUnitMenu, part, g_GameMixtureButton[button][0] + 13, g_GameMixtureButton[button][1], 0, 0);
    GRPX_Rotate = 0;
}

// The size of an image part; a cell of 32 x 32 while the unit is not loaded, so that the
// screen still answers touches.
void PartSize(int32_t unit, int32_t part, int32_t* w, int32_t* h) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    *w = loc != nullptr ? loc->w : 32;
    *h = loc != nullptr ? loc->h : 32;
}

// The 32 x 32 icon of a data id from the icon atlases (unit 4, from icon 225 on unit 5).
void DrawIcon(int32_t id, int32_t x, int32_t y, int32_t transparency) {
    // Ids out of range draw nothing. A temporary ITEM is filled from the id only to read its icon
    // index. Atlas cells sit at a 33-pixel pitch with a 1-pixel border, 15 to a row: icon 245 is
    // unit 5, cell 20, read from x 5*33+1 = 166 and y 1*33+1 = 34.
    if (id < 0 || id >= ITEM_DATA_ID_COUNT) return;
    ITEM probe{};
    ITEM_SetItemData(&probe, static_cast<uint32_t>(id));
    const int32_t icon = ITEM_GetIconImage(&probe);
    const int32_t unit = icon < 225 ? 4 : 5;
    const int32_t cell = icon < 225 ? icon : icon - 225;
    SGL_Texture* image = IMGSYS_GetGroup(unit);
    if (image != nullptr)
        GRPX_DrawPartEx(image, x, y, (cell % 15) * 33 + 1, (cell / 15) * 33 + 1, 32, 32, 0, 0, 0, 1, transparency);
}

int32_t ScreenWidth() {
    const int32_t width = GRPX_GetScreenWidth();
    // Falls back to GRP_nScreenWidth when GRPX reports no positive width.
    return width > 0 ? width : static_cast<int32_t>(GRP_nScreenWidth);
}

// A recipe counts as special when it has a target item; that target takes stuff slot 0.
bool IsSpecial() { return MIXSYSTEM_GetTargetItem(MIXMENU_nRecipeID) >= 0; }
bool HasRecipe() { return MIXMENU_nRecipeID >= 0 && MIXTURE_ListTotalCount > 0; }

ITEM* ItemAtCell(int32_t cell) {
    if (cell < 0 || cell >= INVEN_BAG_SLOT_COUNT) return nullptr;
    // Cells are read from the open bag, with the bag index reduced mod INVEN_BAG_COUNT.
    return INVEN_pItem[INVEN_nBagSlotSelected % INVEN_BAG_COUNT][cell];
}

void ShowItem(ITEM* item) { DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(item), PLAYER_pActivePlayer); }

// Button positions are fixed, and their sizes come from the image parts. Inventory cells follow
// the item box's grid, defaulting to 37 x 34 cells with 2-pixel gaps and 4 columns: cell 5 is then
// column 1, row 1, at (286 + 39, 93 + 36) = (325, 129). Bags are laid out from (279, 53).
void FillTouchTable() {
    int32_t w = 0, h = 0;
    PartSize(kUnitMenu, kPartExit, &w, &h);
    GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_EXIT, ScreenWidth() - 48, 3, w, h);
    PartSize(kUnitDeco, kPartPrev, &w, &h);
    GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_PREV, 66, 38, w, h);
    PartSize(kUnitMenu, kPartBook, &w, &h);
    GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_BOOK, 99, 32, w, h);
    PartSize(kUnitDeco, kPartNext, &w, &h);
    GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_NEXT, 165, 38, w, h);
    PartSize(kUnitMenu, kPartDown, &w, &h);
    GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_DOWN, 221, 253, w, h);
    PartSize(kUnitMenu, kPartUp, &w, &h);
    GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_UP, 221, 217, w, h);
    PartSize(kUnitMenu, kPartMake, &w, &h);
    GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_MAKE, 78, 273, w, h);
    const LISTBOX* items = INVENUI_pItemBox;
    const int32_t iw = items != nullptr ? items->nCellWidth : kCellW, ih = items != nullptr ? items->nCellHeight : kCellH;
    const int32_t igx = items != nullptr ? items->nGapX : 2, igy = items != nullptr ? items->nGapY : 2;
    const int32_t icols = items != nullptr && items->nColumns > 0 ? items->nColumns : 4;
    for (int32_t i = 0; i < INVEN_BAG_SLOT_COUNT; ++i) {
        GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_CELL + i, 286 + (i % icols) * (iw + igx),
                                      93 + (i / icols) * (ih + igy), iw, ih);
    }
    const LISTBOX* bags = INVENUI_pBagBox;
    const int32_t bw = bags != nullptr ? bags->nCellWidth : 32, bh = bags != nullptr ? bags->nCellHeight : 32;
    const int32_t bgx = bags != nullptr ? bags->nGapX : 0, bgy = bags != nullptr ? bags->nGapY : 0;
    const int32_t bcols = bags != nullptr && bags->nColumns > 0 ? bags->nColumns : int32_t{INVEN_BAG_COUNT};
    for (int32_t k = 0; k < INVEN_BAG_COUNT; ++k) {
        GAMESTATE_SetTouchDataMixture(MIXTURE_BUTTON_BAG + k, 279 + (k % bcols) * (bw + bgx), 53 + (k / bcols) * (bh + bgy),
                                      bw, bh);
    }
}

// State resources are released before play resumes.
void ToPlay() {
    GAMESTATE_ExitMixture();
    isSaveLcdOn = false;
    MAP_nPaintType = MAP_PAINT_ALL;
    GAMESTATE_SetState(GAMESTATE_PLAY);
}

// The cursor follows onto an inventory cell and the item there is described.
void FocusCell(int32_t control) {
    MIXTURE_INVEN_nCursor = control;
    // Bag and other buttons only move the cursor; cells also take the item box's focus and
    // describe their item.
    if (control < MIXTURE_BUTTON_CELL || control >= MIXTURE_BUTTON_BAG) return;
    if (INVENUI_pItemBox != nullptr) INVENUI_pItemBox->nFocus = static_cast<int8_t>(control - MIXTURE_BUTTON_CELL);
    ShowItem(ItemAtCell(control - MIXTURE_BUTTON_CELL));
}

// Count down and up wrap over 0 and the maximum.
void CountDown() { MIXMENU_nMixCount = MIXMENU_nMixCount == 0 ? MIXMENU_nMaxMixCount : static_cast<uint16_t>(MIXMENU_nMixCount - 1); }
void CountUp() { MIXMENU_nMixCount = MIXMENU_nMixCount >= MIXMENU_nMaxMixCount ? 0 : static_cast<uint16_t>(MIXMENU_nMixCount + 1); }

void MoveRecipe(int32_t step) {
    if (MIXTURE_ListTotalCount <= 0 || MIXTURE_pRecipeList == nullptr) return;
    // Recipes wrap around: with 5 recipes, stepping back from 0 gives 4. The stuff slots and
    // description text are then rebuilt, and the panel is hidden.
    MIXTURE_ListIndex = (MIXTURE_ListIndex + step + MIXTURE_ListTotalCount) % MIXTURE_ListTotalCount;
    MIXMENU_SetRecipe(MIXTURE_pRecipeList[MIXTURE_ListIndex]);
    GAMESTATE_MakeDESCMixture(MIXMENU_nRecipeID);
    DESC_bDisplay = 0;
}

// One result: made, stored (or its chaos applied), its stuff and fee taken.
void MakeOne() {
    const int32_t recipe = MIXMENU_nRecipeID;
    int32_t shown = -1;  // bag << 5 | slot of the item to show
    const uint32_t fee = MIXSYSTEM_GetFee(recipe);
    // The fee is checked before making. A null result stops the run with message 6 if money is
    // short, otherwise message 8.
    ITEM* made = INVEN_GetMoney() >= fee ? MIXSYSTEM_MakeItem(recipe) : nullptr;
    if (made == nullptr) {
        MIXMENU_Stop();
        Message(INVEN_GetMoney() >= fee ? kMsgFailed : kMsgNoMoney);
        SOUNDSYSTEM_Play(kSoundFailed);
    } else if (MIXSYSTEM_MakeSepcialItem(made, MIXMENU_pStuffList)) {
        // The target is captured before SetRecipe reinitialises slot 0.
        ITEM* target = MIXMENU_pStuffList[0].pItem;
        MIXSYSTEM_UseStuff(recipe, MIXMENU_pStuffList);
        INVEN_SetMoney(INVEN_GetMoney() - fee);
        MIXMENU_SetRecipe(recipe);
        SAVE_Save();
        ITEMPOOL_Free(made);
        MIXMENU_Stop();
        INVENPOS pos = 0;
        if (INVEN_FindItemSlot(target, &pos)) shown = pos;
    } else {
        INVENPOS pos = 0;
        // If the result cannot be stored, it is freed and the run stops with message 0.
        if (INVEN_FindSaveSlot(made, &pos) == 0 || INVEN_SaveItem(made) == 0) {
            ITEMPOOL_Free(made);
            MIXMENU_Stop();
            Message(kMsgNoRoom);
            SOUNDSYSTEM_Play(kSoundFailed);
        } else {
            MIXSYSTEM_UseStuff(recipe, MIXMENU_pStuffList);
            INVEN_SetMoney(INVEN_GetMoney() - fee);
            // SetRecipe resets the count to 1 or 0, so the previous count is kept and lowered by
            // one: 3 becomes 2.
            const uint16_t before = MIXMENU_nMixCount;
            MIXMENU_SetRecipe(recipe);
            MIXMENU_nMixCount = static_cast<uint16_t>(before > 0 ? before - 1 : 0);
            // The run ends when nothing more can be made or the count reaches 0; the slots are
            // then rebuilt and the game saved, so saving happens only at the end of a run.
            if (MIXMENU_nMaxMixCount == 0 || MIXMENU_nMixCount == 0) {
                MIXMENU_Stop();
                MIXMENU_SetRecipe(recipe);
                SAVE_Save();
            }
            shown = pos;
        }
    }
    if (shown >= 0) {
        // pos packs the bag above 5 bits and the slot in the low 5 bits: 0x43 is bag 2, slot 3.
        INVENUI_OpenBag(shown >> 5);
        MIXTURE_INVEN_nCursor = MIXTURE_BUTTON_CELL + (shown & 31);
        SOUNDSYSTEM_Play(kSoundMade);
    }
    // The frame counter is reset so the next result takes the full frame count.
    MIXMENU_nFrame = 0;
    FocusCell(MIXTURE_INVEN_nCursor);
    DESC_bDisplay = 1;
}

}  // namespace

// ---- Recipe and count ----

int32_t MIXMENU_SetRecipe(int32_t row) {
    // A negative row sets the maximum to 0 and returns 0, leaving the recipe id as it was.
    if (row < 0) {
        MIXMENU_nMaxMixCount = 0;
        return 0;
    }
    MIXMENU_nRecipeID = row;
    if (MIXMENU_pStuffList != nullptr) {
        // The slots are cleared and then filled with the recipe's stuff and the held counts.
        for (int32_t i = 0; i < MIXSYSTEM_STUFF_COUNT; ++i) STUFFSLOT_Initialize(&MIXMENU_pStuffList[i]);
        MIXSYSTEM_MakeStuffSlot(row, MIXMENU_pStuffList);
    }
    const int32_t max = MIXMENU_pStuffList != nullptr ? MIXSYSTEM_GetResultItemCount(row, MIXMENU_pStuffList) : 0;
    // The maximum is clamped to 65535 to fit the uint16_t.
    MIXMENU_nMaxMixCount = static_cast<uint16_t>(max > UINT16_MAX ? UINT16_MAX : max);
    // A new recipe starts at a count of 1 whenever at least one result is possible.
    MIXMENU_nMixCount = MIXMENU_nMaxMixCount > 0 ? 1 : 0;
    return 1;
}

void MIXMENU_Start() {
    MIXMENU_bStart = 1;
    MIXMENU_nFrame = 0;
}

void MIXMENU_Stop() {
    MIXMENU_bStart = 0;
    MIXMENU_nFrame = 0;
}

// This is the confirmation's yes callback; the description is hidden during the run.
void MIXMENU_StartMix(uint64_t) {
    MIXMENU_Start();
    DESC_bDisplay = 0;
}

void GAMESTATE_SetListIndex(int32_t index) { MIXTURE_ListIndex = index; }

// Builds the result's description line, then one "-name(count)" line per stuff with a positive
// count, into the 512-byte buffer. A negative result leaves the text empty.
void GAMESTATE_MakeDESCMixture(int32_t row) {
    gMixtureText_pText[0] = '\0';
    int32_t length = 0;
    const int32_t result = MIXSYSTEM_GetResultItem(row);
    char line[256];
    if (result >= 0) {
        const uint8_t* desc = EXCELDATA_GetRowSized(EXCELDATA_ITEMDESCBASE, ITEMSYSTEM_FindDescID(result), 4);
        // Bytes 2-3 of the description row hold the uint16 text index.
        const char* text = desc != nullptr ? MEMORYTEXT_GetText(static_cast<int32_t>(MEM_ReadUint16(desc + 2))) : nullptr;
        if (text != nullptr) {
            const UTIL_FORMATARG arg = UTIL_TextArg(text);
            UTIL_FormatArgs(line, sizeof line, "$S%s$B&N", &arg, 1);
            UTIL_AppendText(gMixtureText_pText, sizeof gMixtureText_pText, &length, line);
        }
        for (int32_t i = 0; i < MIXSYSTEM_STUFF_COUNT; ++i) {
            const int32_t count = MIXSYSTEM_GetStuffCount(row, i);
            if (count <= 0) continue;
            const char* name = ITEMSYSTEM_GetSimpleName(MIXSYSTEM_GetStuffItem(row, i));
            const UTIL_FORMATARG args[2] = {UTIL_TextArg(name), UTIL_IntArg(count)};
            UTIL_FormatArgs(line, sizeof line, "-%s(%d)&N", args, 2);
            UTIL_AppendText(gMixtureText_pText, sizeof gMixtureText_pText, &length, line);
        }
    }
    TEXTCTRL2_Initialize(&gMixtureTextCtrl);
    // The text wraps at 190 pixels, in the dark text colour.
    TEXTCTRL2_Set(&gMixtureTextCtrl, gMixtureText_pText, kDescWidth, 120, 2, 2, 0, Pixel(58, 13, 31), 1);
}

int32_t MIXMENU_FindItemInStuffSlot(const ITEM* item) {
    // For a special recipe, any chaos-target item matches. Otherwise an item matches when its data
    // id equals any stuff with a positive count. The inventory drawer uses this to mark usable
    // items.
    if (item == nullptr || MIXMENU_nRecipeID < 0) return 0;
    const int32_t id = static_cast<int32_t>(ITEM_GetItemData(item));
    if (IsSpecial()) return (ITEMDATABASE_GetFlag6(id) & ITEMDATA_FLAG6_CHAOS_TARGET) != 0 ? 1 : 0;
    for (int32_t i = 0; i < MIXSYSTEM_STUFF_COUNT; ++i) {
        if (MIXSYSTEM_GetStuffCount(MIXMENU_nRecipeID, i) > 0 && MIXSYSTEM_GetStuffItem(MIXMENU_nRecipeID, i) == id)
            return 1;
    }
    return 0;
}

// Puts the item under the inventory cursor as the target; 1 when it went in, 0 when refused
// (with the message of the refusal, if any, in *message).
static int32_t PutTarget(int32_t* message) {
    *message = -1;
    // The item under the inventory focus must be a chaos target, or it is refused silently with
    // message -1.
    if (!HasRecipe() || !IsSpecial() || MIXMENU_pStuffList == nullptr || INVENUI_pItemBox == nullptr) return 0;
    ITEM* item = ItemAtCell(INVENUI_pItemBox->nFocus);
    if (item == nullptr) return 0;
    const int32_t id = static_cast<int32_t>(ITEM_GetItemData(item));
    if ((ITEMDATABASE_GetFlag6(id) & ITEMDATA_FLAG6_CHAOS_TARGET) == 0) return 0;
    // Recipe 6 refuses an item whose chaos mark has bit 0 set, and reports message 180.
    if (MIXMENU_nRecipeID == kMarkRecipe && (ITEM_GetChaosMark(item) & 1) != 0) {
        *message = kMsgSameChaos;
        return 0;
    }
    // The target goes into slot 0 with a count of 1.
    MIXMENU_pStuffList[0].nCount = 1;
    MIXMENU_pStuffList[0].nItemID = id;
    MIXMENU_pStuffList[0].pItem = item;
    return 1;
}

void GAMESTATE_TouchAddChaosItem() {
    int32_t message = -1;
    // On touch, only a refusal that carries a message is reported.
    if (PutTarget(&message) == 0 && message >= 0) Message(message);
}

// Checks run in this order: network-only (key use only), nothing makeable 177, count 0 178, target
// not held 179, and money below fee × count 6. For example, a fee of 100, a count of 3 and 250
// money is refused. Otherwise a yes/no question is asked.
void GAMESTATE_AskMixture(int32_t byKey) {
    if (!HasRecipe()) return;
    // Only the key path checks network mode; touch calls this with 0.
    if (byKey && IsSpecial() && (GAMESTATE_bNetworkMode & 1) == 0) {
        Message(kMsgNetworkOnly);
        return;
    }
    if (MIXMENU_nMaxMixCount == 0) {
        Message(kMsgNothing);
        return;
    }
    if (MIXMENU_nMixCount == 0) {
        Message(kMsgCountZero);
        return;
    }
    if (IsSpecial()) {
        const int32_t target = MIXMENU_pStuffList != nullptr ? MIXMENU_pStuffList[0].nItemID : -1;
        if (target < 0 || INVEN_FindItem(target) == nullptr) {
            Message(kMsgNoTarget);
            return;
        }
    }
    const uint64_t fee = MIXSYSTEM_GetFee(MIXMENU_nRecipeID);
    // fee is uint64_t, so the product is computed in 64 bits.
    if (fee > 0 && INVEN_GetMoney() < fee * MIXMENU_nMixCount) {
        Message(kMsgNoMoney);
        return;
    }
    POPUPMSG_CreateYesNOFromTextData(kMsgAsk, POPUPMSG_DISPLAY_PLAIN, MIXMENU_StartMix, nullptr, 0);
}

// ---- Enter, exit, process ----

void GAMESTATE_EnterMixture() {
    // All pooled list boxes are released first, so the book's box pointer is only dropped, not
    // freed.
    LISTBOXPOOL_FreeAll();
    MIXSYSTEM_pRecipeBox = nullptr;
    MIXSYSTEM_CloseBook();
    MIXMENU_Stop();
    effect = PressEffect{};
    bool ok = true;
    MIXMENU_pStuffList = static_cast<STUFFSLOT*>(MEM_Malloc(sizeof(STUFFSLOT) * MIXSYSTEM_STUFF_COUNT));
    ok = MIXMENU_pStuffList != nullptr;
    if (ok) {
        for (int32_t i = 0; i < MIXSYSTEM_STUFF_COUNT; ++i) STUFFSLOT_Initialize(&MIXMENU_pStuffList[i]);
    }
    MIXTURE_ListIndex = 0;
    MIXTURE_ListTotalCount = MIXSYSTEM_GetRecipeCount();
    MIXMENU_nRecipeID = -1;
    // SetRecipe(-1) only zeroes the maximum; the count is zeroed on the next line.
    MIXMENU_SetRecipe(-1);
    MIXMENU_nMixCount = 0;
    if (ok && MIXTURE_ListTotalCount > 0) {
        MIXTURE_pRecipeList =
            static_cast<int32_t*>(MEM_Malloc(static_cast<uint32_t>(MIXTURE_ListTotalCount) * sizeof(int32_t)));
        ok = MIXTURE_pRecipeList != nullptr;
        if (ok) {
            // The list builder's own count replaces the allocated total.
            MIXTURE_ListTotalCount = MIXSYSTEM_MakeRecipeList(MIXTURE_pRecipeList, MIXTURE_ListTotalCount);
            // The first recipe shown comes from MIXSYSTEM_GetFirstRecipeID, while ListIndex stays
            // 0.
            MIXMENU_SetRecipe(MIXSYSTEM_GetFirstRecipeID());
        }
    }
    if (ok) {
        INVENUI_Create();
        ok = INVENUI_pItemBox != nullptr && INVENUI_pBagBox != nullptr;
        // Inventory cells are drawn by MIXMENU_DrawInvenItem so usable items are marked.
        if (ok) INVENUI_pItemBox->fpDrawItem = MIXMENU_DrawInvenItem;
    }
    if (ok) {
        MIXMENU_pStuffBox = LISTBOXPOOL_Allocate();
        ok = MIXMENU_pStuffBox != nullptr;
    }
    // On any failure, ToPlay's Exit frees whatever was allocated; each pointer there is checked.
    if (!ok) {
        ToPlay();
        isStateChanged = 1;  // the switch to play made here stands
        return;
    }
    LISTBOX* box = MIXMENU_pStuffBox;
    // The stuff box is one row of MIXSYSTEM_STUFF_COUNT cells, with no focus until area 2 is
    // entered.
    box->nColumns = box->nVisibleColumns = MIXSYSTEM_STUFF_COUNT;
    box->nRows = box->nVisibleRows = 1;
    box->nCellWidth = kCellW;
    box->nCellHeight = kCellH;
    box->nCount = MIXSYSTEM_STUFF_COUNT;
    box->fpDrawItem = MIXMENU_DrawStuffSlot;
    box->fpDrawFocus = MIXMENU_DrawItemFocus;
    box->fpGetItem = MIXMENU_GetStuffSlot;
    box->nFocus = -1;
    MIXMENU_nActiveArea = 0;
    // Going from area 0 to area 0 turns the inventory area off (-1).
    MIXMENU_SetActiveArea(0);
    FillTouchTable();
    DESC_Initialize();
    DESC_bDisplay = 0;
    MIXTURE_INVEN_nCursor = MIXTURE_BUTTON_CELL;
    gMixtureText_pText[0] = '\0';
    TEXTCTRL2_Initialize(&gMixtureTextCtrl);
    if (MIXMENU_nRecipeID >= 0) GAMESTATE_MakeDESCMixture(MIXMENU_nRecipeID);
}

void GAMESTATE_ExitMixture() {
    MIXMENU_Stop();
    MIXSYSTEM_CloseBook();
    if (MIXMENU_pStuffList != nullptr) MEM_Free(MIXMENU_pStuffList);
    MIXMENU_pStuffList = nullptr;
    if (MIXMENU_pStuffBox != nullptr) LISTBOXPOOL_Free(MIXMENU_pStuffBox);
    MIXMENU_pStuffBox = nullptr;
    if (MIXTURE_pRecipeList != nullptr) MEM_Free(MIXTURE_pRecipeList);
    MIXTURE_pRecipeList = nullptr;
    MIXTURE_ListTotalCount = 0;
    INVENUI_Destroy();
    TEXTCTRL2_Initialize(&gMixtureTextCtrl);
    effect = PressEffect{};
}

void GAMESTATE_ProcessMixture() {
    if (!MIXMENU_bStart) return;
    // One result is made each time the counter reaches MIXTURE_MAKE_FRAMES; MakeOne resets it.
    if (++MIXMENU_nFrame < MIXTURE_MAKE_FRAMES) return;
    MakeOne();
}

// ---- Touch ----

void GAMESTATE_SetTouchDataMixture(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (index < 0 || index >= MIXTURE_BUTTON_COUNT) return;
    g_GameMixtureButton[index][0] = x;
    g_GameMixtureButton[index][1] = y;
    // Right and bottom are exclusive, matching the x < r[2] test in SelectButtonMixture.
    g_GameMixtureButton[index][2] = x + w;
    g_GameMixtureButton[index][3] = y + h;
}

int32_t GAMESTATE_SelectButtonMixture(int32_t x, int32_t y) {
    // The first matching index wins when rectangles overlap.
    for (int32_t i = 0; i < MIXTURE_BUTTON_COUNT; ++i) {
        const int32_t* r = g_GameMixtureButton[i];
        if (x >= r[0] - kTouchSlack && x < r[2] + kTouchSlack && y >= r[1] - kTouchSlack && y < r[3] + kTouchSlack)
            return i;
    }
    return -1;
}

void GAMESATE_TouchMixture(uint32_t event, uint32_t ux, uint32_t uy) {
    // Touches are ignored while a run is on.
    if (MIXMENU_bStart) return;
    const int32_t x = static_cast<int32_t>(ux), y = static_cast<int32_t>(uy);
    int32_t bookEvent = -1;
    // Events 23, 24 and 25 map to press, release and move; anything else is ignored.
    if (event == 23) bookEvent = MIXSYSTEM_TOUCH_PRESS;
    else if (event == 24) bookEvent = MIXSYSTEM_TOUCH_RELEASE;
    else if (event == 25) bookEvent = MIXSYSTEM_TOUCH_MOVE;
    if (bookEvent < 0) return;
    // While the book is open, it takes every touch event.
    if (MIXSYSTEM_pRecipeBox != nullptr) {
        MIXSYSTEM_Touch(bookEvent, x, y);
        return;
    }
    // With the book closed, only presses act, and the description's pop-up buttons get them first.
    if (bookEvent != MIXSYSTEM_TOUCH_PRESS) return;
    if (DESC_bOn && DESC_bDisplay && PopUpButton_Touch(x, y) != 0) return;
    const int32_t control = GAMESTATE_SelectButtonMixture(x, y);
    // No button starts while an effect is pending.
    if (control < 0 || effect.on) return;
    if (control >= MIXTURE_BUTTON_CELL && control < MIXTURE_BUTTON_BAG) {
        // A cell touch switches to the inventory area, focuses the cell and shows its description;
        // the sound plays only when the cell holds an item.
        MIXMENU_SetActiveArea(3);
        INVENUI_nActiveArea = 1;
        FocusCell(control);
        DESC_bDisplay = 1;
        if (ItemAtCell(control - MIXTURE_BUTTON_CELL) != nullptr) SOUNDSYSTEM_Play(kSoundSelect);
        return;
    }
    if (control >= MIXTURE_BUTTON_BAG) {
        const int32_t bag = control - MIXTURE_BUTTON_BAG;
        MIXTURE_INVEN_nCursor = control;
        // For an empty bag slot, the cursor moves but no bag opens.
        if (INVEN_pBagSlot[bag] == nullptr) return;
        INVENUI_OpenBag(bag);
        if (INVENUI_pBagBox != nullptr) INVENUI_pBagBox->nFocus = static_cast<int8_t>(bag);
        DESC_bDisplay = 0;
        return;
    }
    if (control == MIXTURE_BUTTON_EXIT) {
        StartEffect(GAMESTATE_EffectMixture, 0);
        return;
    }
    // Every button except exit needs a recipe.
    if (!HasRecipe()) return;
    switch (control) {
    case MIXTURE_BUTTON_BOOK:
        DESC_bDisplay = 0;
        StartEffect(GAMESTATE_EffectMixture_OpenBook, 0);
        return;
    case MIXTURE_BUTTON_PREV: StartEffect(GAMESTATE_EffectMixture_RecipeArrow, 0); return;
    case MIXTURE_BUTTON_NEXT: StartEffect(GAMESTATE_EffectMixture_RecipeArrow, 1); return;
    case MIXTURE_BUTTON_DOWN: StartEffect(GAMESTATE_EffectMixtureCountDown, 0); return;
    case MIXTURE_BUTTON_UP: StartEffect(GAMESTATE_EffectMixtureCountUp, 0); return;
    case MIXTURE_BUTTON_MAKE: StartEffect(GAMESTATE_EffectMixture_Synthesis, 0); return;
    default: return;
    }
}

void GAMESTATE_EffectMixture(int32_t end) {
    // Each effect routine draws its pressed part when called with 0 and acts when called with 1.
    if (end == 0) {
        DrawAtButton(kUnitMenu, kPartExitPressed, MIXTURE_BUTTON_EXIT);
        return;
    }
    ToPlay();
}

void GAMESTATE_EffectMixture_RecipeArrow(int32_t end) {
    // A param of 1 means the next arrow, and 0 the previous one.
    const bool next = effect.param == 1;
    if (end == 0) {
        DrawAtButton(kUnitDeco, next ? kPartNext : kPartPrev, next ? MIXTURE_BUTTON_NEXT : MIXTURE_BUTTON_PREV);
        return;
    }
    MoveRecipe(next ? 1 : -1);
}

void GAMESTATE_EffectMixture_OpenBook(int32_t end) {
    if (end == 0) {
        DrawAtButton(kUnitMenu, kPartBookPressed, MIXTURE_BUTTON_BOOK);
        return;
    }
    MIXSYSTEM_OpenBook();
}

void GAMESTATE_EffectMixture_Synthesis(int32_t end) {
    if (end == 0) {
        DrawAtButton(kUnitMenu, kPartMake, MIXTURE_BUTTON_MAKE);
        return;
    }
    // The touch path passes 0, so the network-only check is skipped.
    GAMESTATE_AskMixture(0);
}

void GAMESTATE_EffectMixtureCountDown(int32_t end) {
    if (end == 0) {
        DrawCountArrow(kPartDownPressed, MIXTURE_BUTTON_DOWN);
        return;
    }
    CountDown();
}

void GAMESTATE_EffectMixtureCountUp(int32_t end) {
    if (end == 0) {
        DrawCountArrow(kPartUpPressed, MIXTURE_BUTTON_UP);
        return;
    }
    CountUp();
}

// ---- Keys ----

void MIXMENU_SetActiveArea(int32_t area) {
    // Area 3 turns the inventory area on (to 1 if it was off). Leaving area 2 for 0 or 1 clears
    // the stuff focus and leaves the inventory area as it is. Every other change turns the
    // inventory area off: 0 to 1 sets it to -1.
    const int32_t before = MIXMENU_nActiveArea;
    MIXMENU_nActiveArea = static_cast<int8_t>(area);
    if (area == 3) {
        if (INVENUI_nActiveArea < 0) INVENUI_nActiveArea = 1;
        return;
    }
    if (before == 2 && (area == 0 || area == 1)) {
        if (MIXMENU_pStuffBox != nullptr) MIXMENU_pStuffBox->nFocus = -1;
        return;
    }
    INVENUI_nActiveArea = -1;
}

// Only areas 2 and 3 have a box; null for the others keeps Draw from showing a description.
LISTBOX* MIXMENU_GetActiveBox() {
    if (MIXMENU_nActiveArea == 2) return MIXMENU_pStuffBox;
    if (MIXMENU_nActiveArea == 3) return INVENUI_GetActiveBox();
    return nullptr;
}

void MIXMENU_SetDescRemake() {
    // Area 0 describes the recipe, and hides the panel when there is none. Area 2 describes the
    // target for slot 0 of a special recipe, and otherwise nothing. Area 3 describes the focused
    // bag item. Area 1 changes nothing.
    switch (MIXMENU_nActiveArea) {
    case 0:
        if (MIXMENU_nRecipeID >= 0) DESC_SetRemake(DESC_TYPE_RECIPE, static_cast<uintptr_t>(MIXMENU_nRecipeID), PLAYER_pActivePlayer);
        else DESC_bDisplay = 0;
        return;
    case 2:
        if (IsSpecial() && MIXMENU_pStuffBox != nullptr && MIXMENU_pStuffBox->nFocus == 0)
            DESC_SetRemake(DESC_TYPE_EQUIPSTUFF, 0, PLAYER_pActivePlayer);
        else ShowItem(nullptr);
        return;
    case 3: {
        LISTBOX* box = INVENUI_GetActiveBox();
        ShowItem(box == INVENUI_pItemBox && box != nullptr ? ItemAtCell(box->nFocus) : nullptr);
        return;
    }
    default: return;
    }
}

void GAMESTATE_PressKeyMixture(int32_t key) {
    // Key roles are read from KEYSET_nData entries 0, 1, 2, 3, 4, 18 and 22.
    const int32_t left = KEYSET_nData[0], right = KEYSET_nData[1], up = KEYSET_nData[2], down = KEYSET_nData[3];
    const int32_t select = KEYSET_nData[4], back = KEYSET_nData[18], make = KEYSET_nData[22];
    // During a run, only back is heard.
    if (MIXMENU_bStart) {
        // Results made so far stay; the run is not saved.
        if (key == back) MIXMENU_Stop();
        return;
    }
    // The description panel gets keys first, then the open book.
    if (DESC_PressKey(key)) return;
    if (MIXSYSTEM_pRecipeBox != nullptr) {
        const int32_t row = MIXSYSTEM_pRecipeBox->nFocus;
        // Select on a focused book row picks that recipe; if the book then closes, the text is
        // rebuilt for the current recipe.
        if (key == select && row >= 0) {
            MIXSYSTEM_Cursor_Mixture(row);
        } else {
            MIXSYSTEM_PressKeyBook(key);
        }
        if (MIXSYSTEM_pRecipeBox == nullptr && MIXMENU_nRecipeID >= 0) GAMESTATE_MakeDESCMixture(MIXMENU_nRecipeID);
        return;
    }
    if (key == back) {
        ToPlay();
        return;
    }
    if (key == make) {
        GAMESTATE_AskMixture(1);
        return;
    }
    bool handled = true;
    switch (MIXMENU_nActiveArea) {
    case 0:
        if (key == down) MIXMENU_SetActiveArea(1);
        else if (key == select && HasRecipe()) MIXSYSTEM_OpenBook();
        else handled = false;
        break;
    case 1:
        if (key == up) {
            MIXMENU_SetActiveArea(0);
        } else if (key == down) {
            MIXMENU_SetActiveArea(2);
            if (MIXMENU_pStuffBox != nullptr) MIXMENU_pStuffBox->nFocus = 0;
        } else if ((key == left || key == right) && HasRecipe() && !IsSpecial() && MIXMENU_nMaxMixCount > 0) {
            if (key == left) CountDown();
            else CountUp();
        } else {
            handled = false;
        }
        break;
    case 2:
    case 3: {
        LISTBOX* box = MIXMENU_GetActiveBox();
        // In the inventory, select on a special recipe tries to place the target; a refusal always
        // shows a message, 181 by default.
        if (MIXMENU_nActiveArea == 3 && key == select && IsSpecial()) {
            int32_t message = -1;
            if (PutTarget(&message) == 0) Message(message >= 0 ? message : kMsgNotTarget);
            break;
        }
        // The inventory module gets remaining keys in area 3 before list movement.
        if (MIXMENU_nActiveArea == 3 && INVENUI_PressKey(key)) break;
        if (box == nullptr || box->nFocus < 0) {
            handled = false;
            break;
        }
        // Column and row come from the focus, with at least one column assumed.
        const int32_t column = box->nFocus % (box->nColumns > 0 ? box->nColumns : 1);
        const int32_t row = box->nFocus / (box->nColumns > 0 ? box->nColumns : 1);
        // Up from the stuff row goes to the count. Right from the last stuff column enters the
        // inventory, and left from inventory column 0 returns to the stuff box.
        if (key == up && row == 0 && MIXMENU_nActiveArea == 2) {
            MIXMENU_SetActiveArea(1);
        } else if (key == right && MIXMENU_nActiveArea == 2 && column == box->nColumns - 1 && INVENUI_pItemBox != nullptr) {
            LISTBOX_MoveArea(box, INVENUI_pItemBox, box->nFocus, 1);
            MIXMENU_SetActiveArea(3);
            INVENUI_nActiveArea = 1;
        } else if (key == left && MIXMENU_nActiveArea == 3 && column == 0 && box == INVENUI_pItemBox &&
                   MIXMENU_pStuffBox != nullptr) {
            LISTBOX_MoveArea(box, MIXMENU_pStuffBox, box->nFocus, 3);
            MIXMENU_SetActiveArea(2);
        } else {
            handled = LISTBOX_PressKey(box, key) != 0;
        }
        // Keeps the touch cursor on the cell focused by keys.
        if (MIXMENU_nActiveArea == 3 && INVENUI_pItemBox != nullptr && INVENUI_pItemBox->nFocus >= 0)
            MIXTURE_INVEN_nCursor = MIXTURE_BUTTON_CELL + INVENUI_pItemBox->nFocus;
        break;
    }
    default: handled = false; break;
    }
    // The description is remade only when the key was used.
    if (handled) MIXMENU_SetDescRemake();
}

// ---- Drawing ----

void* MIXMENU_GetStuffSlot(LISTBOX*, int32_t index) {
    if (MIXMENU_pStuffList == nullptr || index < 0 || index >= MIXSYSTEM_STUFF_COUNT) return nullptr;
    return &MIXMENU_pStuffList[index];
}

void MIXMENU_DrawStuffSlot(LISTBOX*, int32_t index, int32_t x, int32_t y) {
    if (MIXMENU_pStuffList == nullptr || index < 0 || index >= MIXSYSTEM_STUFF_COUNT) return;
    const STUFFSLOT& slot = MIXMENU_pStuffList[index];
    // Cells with no need are drawn half transparent. Slot 0 of a special recipe blinks its chaos
    // frame, 4 frames on and 4 off.
    DrawPart(kUnitDeco, kPartCell, x, y, 0, slot.nNeed == 0 ? 50 : 0);
    if (index == 0 && IsSpecial() && (g_nGlobalFrame / 4) % 2 == 0) DrawPart(kUnitMenu, kPartChaos, x, y, 0, 0);
    // Icons are drawn only for needed stuff, half transparent when none is held. The "held/needed"
    // text turns red when short, such as 1/3.
    if (slot.nNeed == 0 || slot.nItemID < 0) return;
    DrawIcon(slot.nItemID, x + 2, y + 2, slot.nCount == 0 ? 50 : 0);
    char text[32];
    const int32_t values[2] = {slot.nCount, slot.nNeed};
    UTIL_FormatInts(text, sizeof text, UI_GetTableText(EXCELDATA_SYMBOLBASE, kCountRow), values, 2);
    GRPX_SetFontColor(slot.nCount < slot.nNeed ? kRedText : kDarkText);
    GRPX_DrawStringWithFont(text, x + kCellW / 2, y + kCellH + 2, 2, 0);
}

void MIXMENU_DrawItemFocus(LISTBOX* box) {
    // The stuff focus is drawn only in area 2.
    if (box == nullptr || MIXMENU_nActiveArea != 2) return;
    UI_DrawItemFocus(box->nFocusX, box->nFocusY, box->nCellWidth, box->nCellHeight);
}

void MIXMENU_DrawInvenItem(LISTBOX* box, int32_t index, int32_t x, int32_t y) {
    const ITEM* item = static_cast<const ITEM*>(LISTBOX_GetItem(box, index));
    INVENUI_DrawItemSlot(item, x, y);
    if (item == nullptr || !MIXMENU_FindItemInStuffSlot(item)) return;
    // Items the recipe can use get the plain marker, or the chaos marker for a special recipe.
    DrawPart(kUnitMenu, IsSpecial() ? kPartChaos : kPartPlain, x, y, 0, 0);
}

void GAMESTATE_MixtureInvenDrawCursor(int32_t control) {
    if (control < 0 || control >= MIXTURE_BUTTON_COUNT) return;
    const int32_t x = g_GameMixtureButton[control][0], y = g_GameMixtureButton[control][1];
    DrawPart(kUnitDeco, kPartCursor, x, y, 0, 0);
    // The glow's transparency cycles through 0, 10, 20, 30 and 40 with the global frame.
    DrawPart(kUnitDeco, kPartCursorGlow, x - 3, y - 3, 0, static_cast<int32_t>(g_nGlobalFrame % 5) * 10);
}

void GAMESTATE_DrawMixture() {
    if (isSaveLcdOn) {
        GRP_RestoreLCD();
        GRPX_Start();
    }
    TouchUIView_DrawRoundRect(250, 36, 220, 270);
    DrawPart(kUnitMenu, kPartTitle, 131, 3, 2, 0);
    GRPX_SetFontColor(0xFFFFFFFFu);
    const char* npc = PLAYER_pNearNPC != nullptr ? CHAR_GetName(PLAYER_pNearNPC) : nullptr;
    if (npc != nullptr) GRPX_DrawStringWithFont(npc, 131, 12, 2, 1);
    GRPX_Scale = 120;
    DrawPart(kUnitDeco, kPartDeco, 14, 85, 0, 0);
    DrawPart(kUnitDeco, kPartDeco, 14, 209, 0, 0);
    GRPX_Scale = 100;
    INVENUI_Draw(kPanelX, kPanelY);
    DrawAtButton(kUnitDeco, kPartPrev, MIXTURE_BUTTON_PREV);
    DrawAtButton(kUnitMenu, kPartBook, MIXTURE_BUTTON_BOOK);
    DrawAtButton(kUnitDeco, kPartNext, MIXTURE_BUTTON_NEXT);
    if (MIXMENU_nRecipeID >= 0) {
        const int32_t result = MIXSYSTEM_GetResultItem(MIXMENU_nRecipeID);
        const char* name = ITEMSYSTEM_GetSimpleName(result);
        GRPX_SetFontColor(kDarkText);
        if (name != nullptr) GRPX_DrawStringWithFont(name, 135, 76, 2, 1);
        TEXTCTRL2_Draw(&gMixtureTextCtrl, 35, 94);
        const uint32_t fee = MIXSYSTEM_GetFee(MIXMENU_nRecipeID);
        if (fee > 0) {
            // The fee is drawn below at most 8 text lines, each the font height plus 2: with 3
            // lines and a 12-pixel font it sits at 94 + 42 + 4 = 140.
            const int32_t lines = gMixtureTextCtrl.nLineCount < 8 ? gMixtureTextCtrl.nLineCount : 8;
            const uint32_t colour =
                INVEN_GetMoney() < fee * (MIXMENU_nMixCount > 0 ? MIXMENU_nMixCount : 1u) ? kRedText : kDarkText;
            DrawMoney(fee, 35, 94 + lines * (GRPX_GetFontHeight(1) + 2) + 4, 2, 0, 1, colour, 0);
        }
        DrawIcon(result, 115, 38, 0);
    }
    char count[32];
    const int32_t values[2] = {MIXMENU_nMixCount, MIXMENU_nMaxMixCount};
    // The "count/maximum" text is drawn under the count arrows.
    UTIL_FormatInts(count, sizeof count, UI_GetTableText(EXCELDATA_SYMBOLBASE, kCountRow), values, 2);
    GRPX_SetFontColor(kBlackText);
    GRPX_DrawStringWithFont(count, g_GameMixtureButton[MIXTURE_BUTTON_DOWN][0] + 3,
                            g_GameMixtureButton[MIXTURE_BUTTON_DOWN][1] + 21, 0, 1);
    DrawCountArrow(kPartUp, MIXTURE_BUTTON_UP);
    DrawCountArrow(kPartDown, MIXTURE_BUTTON_DOWN);
    GAMESTATE_MixtureInvenDrawCursor(MIXTURE_INVEN_nCursor);
    RunEffect();
    LISTBOX_Draw(MIXMENU_pStuffBox, kStuffX, kStuffY);
    DrawAtButton(kUnitMenu, kPartMake, MIXTURE_BUTTON_MAKE);
    DrawAtButton(kUnitMenu, kPartExit, MIXTURE_BUTTON_EXIT);
    if (DESC_bOn && DESC_bDisplay && MIXSYSTEM_pRecipeBox == nullptr) {
        LISTBOX* box = MIXMENU_GetActiveBox();
        if (box != nullptr && box->nFocus >= 0) {
            // A panel with action buttons is placed by them, away from the finger.
            if (PopUpButton_GetCount() == 0) {
                int32_t x = box->nFocusX + box->nCellWidth;
                // The panel goes right of the focused cell, or left of it when it would pass the
                // screen's edge, with x clamped at 0.
                if (x + DESC_nWidth > ScreenWidth()) x = box->nFocusX - DESC_nWidth;
                DESC_nX = static_cast<int16_t>(x < 0 ? 0 : x);
                DESC_nY = static_cast<int16_t>(box->nFocusY);
            }
            DESC_Draw(box->nFocusX, box->nFocusY + box->nCellHeight);
        }
    }
    MIXSYSTEM_DrawBook();
    if (MIXMENU_bStart) {
        TouchUIView_DrawRoundRect(kBarPanelX, kBarPanelY, kBarPanelW, kBarPanelH);
        GRPX_FillRect(kBarX, kBarY, kBarW, kBarH, kBarTrack);
        // The fill grows with the frame: at frame 4 of 10 it is 150 × 4 / 10 = 60 pixels.
        const int32_t filled = kBarW * MIXMENU_nFrame / MIXTURE_MAKE_FRAMES;
        if (filled > 0) GRPX_FillRect(kBarX, kBarY, filled, kBarH, kBarFill);
    }
}

// Sets every global of this file back to its initial value, clearing the text control and the
// button table with memset.
void MIXMENU_Reset() {
    MIXMENU_nRecipeID = -1;
    MIXMENU_pStuffList = nullptr;
    MIXMENU_pStuffBox = nullptr;
    MIXMENU_nMaxMixCount = MIXMENU_nMixCount = 0;
    MIXMENU_bStart = 0;
    MIXMENU_nFrame = 0;
    MIXMENU_nActiveArea = 0;
    MIXTURE_pRecipeList = nullptr;
    MIXTURE_ListTotalCount = MIXTURE_ListIndex = 0;
    MIXTURE_INVEN_nCursor = MIXTURE_BUTTON_CELL;
    std::memset(&gMixtureTextCtrl, 0, sizeof gMixtureTextCtrl);
    gMixtureText_pText[0] = '\0';
    effect = PressEffect{};
    std::memset(g_GameMixtureButton, 0, sizeof g_GameMixtureButton);
}
