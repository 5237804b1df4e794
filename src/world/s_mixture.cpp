// Crafting: the recipe data, the recipe book and its scrolling list, the stuff slots, the result
// count and the making and stuff-consuming steps. The crafting screen drives them.
#include "world/s_mixture.h"

#include <cstring>

#include "character/s_character.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "engine/i_mem.h"
#include "engine/i_sound.h"
#include "gamestate/gamestate_mixture.h"
#include "gamestate/state_game.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/ScrollObj.h"
#include "touch/w_PopUpButton.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_inventory.h"
#include "world/s_item.h"
#include "world/s_item_stat.h"
#include "world/s_player.h"

// One bit per recipe row: row r is bit r % 8 of byte r / 8; for example row 13 is bit 5 of byte 1.
uint8_t* MIXSYSTEM_pRecipeBook = nullptr;
// The data rows of the known recipes in row order; it exists only while the book is open, and a
// list row indexes it.
int32_t* MIXSYSTEM_pRecipeList = nullptr;
// Taken from the list-box pool while the book is open; null means closed, and most book functions
// then return at once.
LISTBOX* MIXSYSTEM_pRecipeBox = nullptr;
int32_t gMixButtonStartY, gMixButtonSlotH, gMixButtonSlotViewCount, gMixButtonSlotTotalCount;
// -1 means no row is selected; the gap is the scroll offset within one slot, which is used to line
// touches up with the rows.
int32_t gMixButtonSelect = -1, gMixButtonSelectGapH;
// Half-open rectangles x0, y0, x1, y1: entries 0 to count - 1 are the list rows and entry count is
// the close button.
int32_t gMixSystemButton[MIXSYSTEM_BUTTON_COUNT][4];
// Holds the name of the focused recipe when that name is too long for its cell and has to scroll.
SCROLLTEXT gMixScrollText;

namespace {

// The fee is a 4-byte value at +25, which ends the 29 bytes requested.
constexpr int32_t kMixtureSize = 29;  // bytes up to the fee
// A 16-bit item id here that is 0 or more makes the recipe special: the target item is its first
// stuff.
constexpr int32_t kTargetOffset = 22;
constexpr int32_t kSpecialChaosA = 594, kSpecialChaosB = 595;
constexpr uint8_t kStackable = 0x01;  // ITEMDATABASE byte +5 bit 0

// Messages (TEXTDATABASE rows).
enum { kMsgRecipeFailed = 16, kMsgNoRecipeBook = 17 };

// The book's layout.
constexpr int32_t kListX = 274, kListY = 73, kSlotH = 32, kViewRows = 6;
// A 28 px cell plus a 4 px gap gives the 32 px slot pitch.
constexpr int32_t kCellW = 127, kCellH = 28, kGapY = 4;
constexpr int32_t kClipW = 144;
constexpr int32_t kCloseX = 310, kCloseY = 267;
constexpr int32_t kPanelX = 213, kPanelY = 10, kTitleX = 346, kTitleY = 35, kNameY = 45;
// 32 x 6 - 12 = 180 px.
constexpr int32_t kBarX = 423, kBarY = 79, kBarLength = kSlotH * kViewRows - 12;
// Each touch rectangle is widened by 2 px on every side.
constexpr int32_t kTouchSlack = 2;
constexpr int32_t kOpenSound = 20;
constexpr int32_t kCloseFrames = 3;
// Names this many pixels wide or wider scroll in the focused row.
constexpr int32_t kLongName = 135;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDarkText = 0xFF1F0D3Au;  // (58, 13, 31)
constexpr uint32_t kBarColour = 0xFF4A698Au;
enum { kUnitMenu = 1, kUnitFrame = 6 };
enum { kPartTitle = 27, kPartRow = 38, kPartRowLit = 39, kPartPanel = 15, kPartClosePressed = 69, kPartClose = 70 };

// The size of the book in bytes; 0 when none was allocated, so Known and the loops then see an
// empty book.
int32_t bookBytes = 0;

// The close button's press effect: its routine runs with 0 on each frame, then once with 1.
struct PressEffect {
    bool on = false;
    int32_t frames = 0, done = 0;
    void (*routine)(int32_t) = nullptr;
};
PressEffect effect;

// Runs once per DrawBook. With frames at 3, the routine gets 0 on the first three calls; on the
// fourth the effect is cleared and the routine gets 1.
void RunEffect() {
    if (!effect.on || effect.routine == nullptr) return;
    if (effect.done < effect.frames) {
        ++effect.done;
        effect.routine(0);
        return;
    }
    // The effect is cleared before the final call, so the routine may close the book or start
    // another effect.
    void (*routine)(int32_t) = effect.routine;
    effect = PressEffect{};
    routine(1);
}

// Null when the recipe has no row.
const uint8_t* Row(int32_t recipe) { return EXCELDATA_GetRowSized(EXCELDATA_MIXTUREBASE, recipe, kMixtureSize); }

// Offset of the data id of a stuff index in the row; -1 outside 0 to 4.
int32_t StuffOffset(const uint8_t* row, int32_t index) {
    // For a special recipe, index 0 is the target and the other indexes shift down by one. Stuff k
    // sits at 10 + 3k, so plain index 2 gives 16 and special index 2 gives 13.
    const bool special = MEM_ReadInt16(row + kTargetOffset) >= 0;
    if (special) {
        if (index == 0) return kTargetOffset;
        --index;
    }
    return index >= 0 && index < 4 ? 10 + 3 * index : -1;
}

// Bits past the allocated book always read as unknown.
bool Known(int32_t row) {
    return MIXSYSTEM_pRecipeBook != nullptr && row >= 0 && row < bookBytes * 8 &&
           (MIXSYSTEM_pRecipeBook[row / 8] & (1u << (row % 8))) != 0;
}

int32_t RowCount() { return static_cast<int32_t>(MIXTUREBASE_nRecordCount); }

void DrawPart(int32_t unit, int32_t part, int32_t x, int32_t y, int32_t anchor) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    SGL_Texture* image = IMGSYS_GetGroup(unit);
    // Draws nothing while the image unit is not loaded.
    if (loc != nullptr && image != nullptr) GRPX_DrawPart(image, x, y, loc, anchor, 1, 0);
}

// The size of an image part; a cell of 32 x 32 while the unit is not loaded, so that the
// screen still answers touches.
void PartSize(int32_t unit, int32_t part, int32_t* w, int32_t* h) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    *w = loc != nullptr ? loc->w : 32;
    *h = loc != nullptr ? loc->h : 32;
}

const char* Name(int32_t id) {
    const char* name = ITEMSYSTEM_GetSimpleName(id);
    // An unknown id gives an empty string, so the drawing and measuring calls never get null.
    return name != nullptr ? name : "";
}

// The scroll offset of the list, 0 without a scroll object; DrawBook draws the list at kListY plus
// this value.
int32_t ScrollPosition() { return g_pMixKey != nullptr ? g_pMixKey->op.GetPosition(g_pMixKey) : 0; }

void ShowRecipeDescription(int32_t row) {
    if (MIXSYSTEM_pRecipeList == nullptr || row < 0 || row >= gMixButtonSlotTotalCount) return;
    // The description is built for the active player.
    DESC_SetRemake(DESC_TYPE_RECIPE, static_cast<uintptr_t>(MIXSYSTEM_pRecipeList[row]), PLAYER_pActivePlayer);
}

}  // namespace

void MIXSYSTEM_Create() {
    // The book's size follows the current recipe record count; a failed allocation leaves the book
    // empty.
    bookBytes = MIXSYSTEM_GetRecipeBookSize();
    MIXSYSTEM_pRecipeBook =
        bookBytes > 0 ? static_cast<uint8_t*>(MEM_Malloc(static_cast<uint32_t>(bookBytes))) : nullptr;
    if (MIXSYSTEM_pRecipeBook == nullptr) bookBytes = 0;
    MIXSYSTEM_pRecipeList = nullptr;
    MIXSYSTEM_pRecipeBox = nullptr;
    MIXSYSTEM_Initialize();
    SCROLLTEXT_Initialize(&gMixScrollText);
}

void MIXSYSTEM_Initialize() {
    // Forgets every learned recipe; the book's size stays.
    if (MIXSYSTEM_pRecipeBook != nullptr) std::memset(MIXSYSTEM_pRecipeBook, 0, static_cast<size_t>(bookBytes));
}

// Rounds up; for example 20 rows need 3 bytes.
int32_t MIXSYSTEM_GetRecipeBookSize() { return (RowCount() + 7) / 8; }

int32_t MIXSYSTEM_AddRecipe(int32_t row) {
    // A recipe that is already known gives 0, which LearnRecipe reports as a failure.
    if (row < 0 || row >= RowCount() || row >= bookBytes * 8 || Known(row)) return 0;
    MIXSYSTEM_pRecipeBook[row / 8] = static_cast<uint8_t>(MIXSYSTEM_pRecipeBook[row / 8] | (1u << (row % 8)));
    return 1;
}

int32_t MIXSYSTEM_GetRecipeCount() {
    int32_t count = 0;
    for (int32_t i = 0; i < bookBytes; ++i) {
        // Each pass clears the lowest set bit; for example 0b1011 takes three passes, counting 3.
        for (uint32_t b = MIXSYSTEM_pRecipeBook[i]; b != 0; b &= b - 1) ++count;
    }
    return count;
}

int32_t MIXSYSTEM_MakeRecipeList(int32_t* list, int32_t max) {
    int32_t n = 0;
    if (list == nullptr) return 0;
    // Stops at max, so only the first known recipes in row order are listed.
    for (int32_t row = 0; row < bookBytes * 8 && n < max; ++row) {
        if (Known(row)) list[n++] = row;
    }
    return n;
}

int32_t MIXSYSTEM_GetFirstRecipeID() {
    for (int32_t row = 0; row < bookBytes * 8; ++row) {
        if (Known(row)) return row;
    }
    return -1;
}

int32_t MIXSYSTEM_GetStuffItem(int32_t recipe, int32_t index) {
    const uint8_t* row = Row(recipe);
    const int32_t at = row != nullptr ? StuffOffset(row, index) : -1;
    // -1 for a missing row or a stuff index outside the row.
    return at < 0 ? -1 : MEM_ReadInt16(row + at);
}

int32_t MIXSYSTEM_GetStuffCount(int32_t recipe, int32_t index) {
    const uint8_t* row = Row(recipe);
    const int32_t at = row != nullptr ? StuffOffset(row, index) : -1;
    // The count byte follows the 16-bit id.
    return at < 0 ? 0 : static_cast<int32_t>(MEM_ReadUint8(row + at + 2));
}

int32_t MIXSYSTEM_GetTargetItem(int32_t recipe) {
    const uint8_t* row = Row(recipe);
    return row != nullptr ? MEM_ReadInt16(row + kTargetOffset) : -1;
}

int32_t MIXSYSTEM_GetResultItem(int32_t recipe) {
    const uint8_t* row = Row(recipe);
    // The result item is a 16-bit id at +4.
    return row != nullptr ? static_cast<int32_t>(MEM_ReadUint16(row + 4)) : -1;
}

uint32_t MIXSYSTEM_GetFee(int32_t recipe) {
    const uint8_t* row = Row(recipe);
    return row != nullptr ? MEM_ReadUint32(row + 25) : 0;
}

void STUFFSLOT_Initialize(STUFFSLOT* slot) {
    if (slot == nullptr) return;
    slot->nItemID = -1;
    slot->nCount = 0;
    slot->nNeed = 0;
    slot->pItem = nullptr;
}

void MIXSYSTEM_MakeStuffSlot(int32_t recipe, STUFFSLOT* slots) {
    if (slots == nullptr || Row(recipe) == nullptr) return;
    for (int32_t i = 0; i < MIXSYSTEM_STUFF_COUNT; ++i) {
        STUFFSLOT_Initialize(&slots[i]);
        const int32_t need = MIXSYSTEM_GetStuffCount(recipe, i);
        if (need <= 0) continue;
        slots[i].nItemID = MIXSYSTEM_GetStuffItem(recipe, i);
        slots[i].nNeed = static_cast<uint16_t>(need);
        const int32_t held = slots[i].nItemID >= 0 ? INVEN_GetItemCount(slots[i].nItemID) : 0;
        // The count held is clamped to 0 to 65535 to fit the slot.
        slots[i].nCount = static_cast<uint16_t>(held > UINT16_MAX ? UINT16_MAX : (held < 0 ? 0 : held));
    }
}

int32_t MIXSYSTEM_GetResultItemCount(int32_t recipe, const STUFFSLOT* slots) {
    if (slots == nullptr || Row(recipe) == nullptr) return 0;
    const bool special = MIXSYSTEM_GetTargetItem(recipe) >= 0;
    int32_t least = -1;
    // Special recipes skip slot 0, the target, which is changed rather than counted.
    for (int32_t i = special ? 1 : 0; i < MIXSYSTEM_STUFF_COUNT; ++i) {
        if (slots[i].nNeed == 0) continue;
        // Each stuff allows count / need makes; for example 7 held of 3 needed gives 2, 9 of 2
        // gives 4, and the least, 2, wins.
        const int32_t n = slots[i].nCount / slots[i].nNeed;
        // Any stuff that falls short makes the result 0.
        if (n == 0) return 0;
        if (least < 0 || n < least) least = n;
    }
    // A recipe that needs no stuff at all gives 0.
    if (least < 0) return 0;
    // A special recipe gives at most one result.
    return special ? 1 : least;
}

ITEM* MIXSYSTEM_MakeItem(int32_t recipe) {
    const int32_t id = MIXSYSTEM_GetResultItem(recipe);
    if (id < 0) return nullptr;
    // Made at the main player's level, or level 0 without a main player.
    const int32_t level = PLAYER_pMainPlayer != nullptr ? PLAYER_pMainPlayer->nLevel : 0;
    return ITEMSYSTEM_CreatePerfectItem(static_cast<uint32_t>(id), level);
}

int32_t MIXSYSTEM_MakeSepcialItem(const ITEM* made, STUFFSLOT* slots) {
    // The target item must already be in slots[0].pItem.
    if (made == nullptr || slots == nullptr || slots[0].pItem == nullptr) return 0;
    const uint32_t id = ITEM_GetItemData(made);
    if (id == kSpecialChaosA) return ITEMSYSTEM_MakeChaos(slots[0].pItem, 0) != 0 ? 1 : 0;
    if (id == kSpecialChaosB) return ITEMSYSTEM_MakeChaos(slots[0].pItem, 1) != 0 ? 1 : 0;
    // Any other result id makes nothing.
    return 0;
}

void MIXSYSTEM_UseStuff(int32_t recipe, const STUFFSLOT* slots) {
    if (slots == nullptr || Row(recipe) == nullptr) return;
    const bool special = MIXSYSTEM_GetTargetItem(recipe) >= 0;
    // The target in slot 0 of a special recipe is left in the inventory by this loop.
    for (int32_t i = special ? 1 : 0; i < MIXSYSTEM_STUFF_COUNT; ++i) {
        if (slots[i].nNeed == 0 || slots[i].nItemID < 0) continue;
        const bool stackable = (ITEMDATABASE_GetFlag5(slots[i].nItemID) & kStackable) != 0;
        // Stackable stuff loses nNeed units; other stuff is removed with a count of 1.
        INVEN_RemoveItemData(slots[i].nItemID, stackable ? slots[i].nNeed : 1);
    }
}

int32_t MIXSYSTEM_LearnRecipe(ITEM* recipeItem) {
    // Learning needs the recipe book in the inventory.
    if (!INVEN_HaveItem(MIXSYSTEM_RECIPE_BOOK_ITEM)) {
        POPUPMSG_CreateOKFromTextData(kMsgNoRecipeBook, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return 0;
    }
    const int32_t id = recipeItem != nullptr ? static_cast<int32_t>(ITEM_GetItemData(recipeItem)) : -1;
    if (id < 0 || MIXSYSTEM_AddRecipe(ITEMSYSTEM_GetRecipeID(id)) == 0) {
        POPUPMSG_CreateOKFromTextData(kMsgRecipeFailed, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return 0;
    }
    // The recipe item is used up only after the recipe has been added.
    INVEN_ConsumeItem(recipeItem);
    return 1;
}

// ---- The book ----

void MixButtonInfoInit() {
    // Clears the list layout and any selection.
    gMixButtonStartY = 0;
    gMixButtonSlotH = 0;
    gMixButtonSlotViewCount = 0;
    gMixButtonSlotTotalCount = 0;
    gMixButtonSelect = -1;
    gMixButtonSelectGapH = 0;
}

void MIXSYSTEM_SetTouchData(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (index < 0 || index >= MIXSYSTEM_BUTTON_COUNT) return;
    gMixSystemButton[index][0] = x;
    gMixSystemButton[index][1] = y;
    // Right and bottom edges are stored exclusive.
    gMixSystemButton[index][2] = x + w;
    gMixSystemButton[index][3] = y + h;
}

int32_t MIXSYSTEM_SelectButton(int32_t x, int32_t y) {
    // Row rectangles plus the close button; no hits while the book is closed.
    const int32_t count = MIXSYSTEM_pRecipeBox != nullptr ? gMixButtonSlotTotalCount + 1 : 0;
    for (int32_t i = 0; i < count && i < MIXSYSTEM_BUTTON_COUNT; ++i) {
        const int32_t* r = gMixSystemButton[i];
        if (x >= r[0] - kTouchSlack && x < r[2] + kTouchSlack && y >= r[1] - kTouchSlack && y < r[3] + kTouchSlack)
            return i;
    }
    return -1;
}

int32_t MIXSYSTEM_OpenBook() {
    // Frees any list or box left from a previous opening.
    MIXSYSTEM_CloseBook();
    MIXSYSTEM_pRecipeBox = LISTBOXPOOL_Allocate();
    // The list has a touch rectangle per row and one for the close button: the first rows in
    // row order that fit are listed.
    int32_t count = MIXSYSTEM_GetRecipeCount();
    // Capped at MIXSYSTEM_LIST_MAX, so only that many recipes, in row order, are listed.
    if (count > MIXSYSTEM_LIST_MAX) count = MIXSYSTEM_LIST_MAX;
    if (MIXSYSTEM_pRecipeBox != nullptr && count > 0)
        MIXSYSTEM_pRecipeList = static_cast<int32_t*>(MEM_Malloc(static_cast<uint32_t>(count) * sizeof(int32_t)));
    // Any failure releases whatever was taken and reports 0.
    if (MIXSYSTEM_pRecipeBox == nullptr || count <= 0 || MIXSYSTEM_pRecipeList == nullptr) {
        MIXSYSTEM_CloseBook();
        return 0;
    }
    count = MIXSYSTEM_MakeRecipeList(MIXSYSTEM_pRecipeList, count);
    LISTBOX* box = MIXSYSTEM_pRecipeBox;
    box->nCount = static_cast<uint8_t>(count);
    box->nColumns = box->nVisibleColumns = 1;
    // The box holds every row; the clipping in DrawRecipe and the offset in DrawBook show only six
    // at a time.
    box->nRows = box->nVisibleRows = static_cast<uint8_t>(count);
    box->nCellWidth = kCellW;
    box->nCellHeight = kCellH;
    box->nGapX = 0;
    box->nGapY = kGapY;
    box->fpDrawItem = MIXSYSTEM_DrawRecipe;

    MixButtonInfoInit();
    gMixButtonStartY = kListY;
    gMixButtonSlotH = kSlotH;
    gMixButtonSlotViewCount = kViewRows;
    gMixButtonSlotTotalCount = count;

    if (g_pMixKey != nullptr) {
        SCROLLOBJ* s = g_pMixKey;
        s->op.Initialize(s);
        s->op.SetEnable(s, count > kViewRows ? 1 : 0);
        // The scroll range is the height beyond six rows; for example 10 rows give 32 x 4 = 128
        // px.
        s->op.SetViewSize(s, count > kViewRows ? kSlotH * (count - kViewRows) : 0);
        s->op.SetPosition(s, 0.0f);
    }
    int32_t w = 0, h = 0;
    PartSize(kUnitMenu, kPartRow, &w, &h);
    // Falls back to the cell size while the menu unit is not loaded.
    if (IMGSYS_GetLoc(kUnitMenu, kPartRow) == nullptr) {
        w = kCellW;
        h = kCellH;
    }
    // Rectangles sit at unscrolled positions; Touch shifts y by the scroll offset before testing
    // them.
    for (int32_t i = 0; i < count; ++i) MIXSYSTEM_SetTouchData(i, kListX, kListY + kSlotH * i, w, h);
    PartSize(kUnitFrame, kPartClosePressed, &w, &h);
    // The close button takes index count, just past the last row.
    MIXSYSTEM_SetTouchData(count, kCloseX, kCloseY, w, h);
    // Drops any press effect left from a previous opening.
    effect = PressEffect{};
    SOUNDSYSTEM_Play(kOpenSound);
    return 1;
}

void MIXSYSTEM_CloseBook() {
    if (MIXSYSTEM_pRecipeList != nullptr) MEM_Free(MIXSYSTEM_pRecipeList);
    MIXSYSTEM_pRecipeList = nullptr;
    if (MIXSYSTEM_pRecipeBox != nullptr) LISTBOXPOOL_Free(MIXSYSTEM_pRecipeBox);
    MIXSYSTEM_pRecipeBox = nullptr;
    gMixButtonSelect = -1;
}

void MIXSYSTEM_Close(int32_t end) {
    // Called with 0 on each effect frame to draw the pressed button, then with 1 to close the book
    // and hide the description.
    if (end == 0) {
        DrawPart(kUnitFrame, kPartClosePressed, kCloseX, kCloseY, 0);
        return;
    }
    MIXSYSTEM_CloseBook();
    DESC_bDisplay = 0;
}

void MIXSYSTEM_DrawRecipe(LISTBOX* box, int32_t index, int32_t x, int32_t y) {
    if (box == nullptr || MIXSYSTEM_pRecipeList == nullptr || index < 0 || index >= gMixButtonSlotTotalCount) return;
    // Clips to the visible list area, 144 x 192 px, so rows scrolled out of it are not drawn.
    GRPX_SetClip(x, kListY, kClipW, kSlotH * kViewRows);
    DrawPart(kUnitMenu, kPartRow, x, y, 0);
    const char* name = Name(MIXSYSTEM_GetResultItem(MIXSYSTEM_pRecipeList[index]));
    // The focused row gets dark text and the lit frame; other rows get white text.
    if (index == box->nFocus) {
        GRPX_SetFontColor(kDarkText);
        if (GRPX_GetTextWidthWithFont(name, -1, 1) >= kLongName) {
            // The scroller restarts only when the name changes, so it keeps running across frames.
            if (std::strcmp(gMixScrollText.pText, name) != 0) {
                SCROLLTEXT_Initialize(&gMixScrollText);
                std::strncpy(gMixScrollText.pText, name, SCROLLTEXT_TEXT_SIZE - 1);
                gMixScrollText.nBoxWidth = kLongName;
                gMixScrollText.nWait = 10;
                gMixScrollText.nStep = 1;
            }
            gMixScrollText.x = static_cast<int16_t>(x + 5);
            gMixScrollText.y = static_cast<int16_t>(y + 7);
            SCROLLTEXT_Draw(&gMixScrollText);
        } else {
            GRPX_DrawStringWithFont(name, x + 5, y + 7, 0, 1);
        }
        DrawPart(kUnitMenu, kPartRowLit, x - 5, y - 6, 0);
    } else {
        GRPX_SetFontColor(kWhite);
        GRPX_DrawStringWithFont(name, x + 5, y + 7, 0, 1);
    }
    GRPX_ReSetClip();
}

void MIXSYSTEM_DrawBook() {
    if (MIXSYSTEM_pRecipeBox == nullptr) return;
    if (const IMGLOC* panel = IMGSYS_GetLoc(kUnitFrame, kPartPanel)) {
        // Turned a quarter clockwise about its anchor, the panel's top-left corner lands on
        // (213, 10) whatever offset the part carries.
        GRPX_Rotate = 90;
        DrawPart(kUnitFrame, kPartPanel, kPanelX + panel->h + panel->oy, kPanelY - panel->ox, 0);
        GRPX_Rotate = 0;
    }
    DrawPart(kUnitMenu, kPartTitle, kTitleX, kTitleY, 2);
    GRPX_SetFontColor(kWhite);
    GRPX_DrawStringWithFont(Name(MIXSYSTEM_RECIPE_BOOK_ITEM), kTitleX, kNameY, 2, 1);
    // The scroll object is updated before its position is read, so the list and the bar use this
    // frame's value.
    if (g_pMixKey != nullptr) g_pMixKey->op.Update(g_pMixKey);
    const int32_t position = ScrollPosition();
    LISTBOX_Draw(MIXSYSTEM_pRecipeBox, kListX, kListY + position);
    if (gMixButtonSlotTotalCount > kViewRows) {
        GRPX_FillRect(kBarX, kBarY, 3, kBarLength, 0x80000000u);
        // For example, with 12 rows and the position at -64, the thumb starts at 79 + 32 = 111 and
        // is 180 x 6 / 12 = 90 px long.
        const int32_t thumb = kBarY - position * kViewRows / gMixButtonSlotTotalCount;
        GRPX_FillRect(kBarX - 1, thumb, 5, kBarLength * kViewRows / gMixButtonSlotTotalCount, kBarColour);
    }
    // The description is drawn only when a row has focus and both description flags are set.
    if (MIXSYSTEM_pRecipeBox->nFocus >= 0 && DESC_bOn && DESC_bDisplay) {
        DESC_nX = 20;
        DESC_nY = 60;
        DESC_Draw(DESC_nX, DESC_nY);
    }
    // The plain close button is drawn first; while an effect runs, RunEffect draws the pressed
    // image over it.
    DrawPart(kUnitFrame, kPartClose, kCloseX, kCloseY, 0);
    RunEffect();
}

void MIXSYSTEM_Cursor_Mixture(int32_t row) {
    if (MIXSYSTEM_pRecipeList == nullptr || row < 0 || row >= gMixButtonSlotTotalCount) return;
    const int32_t recipe = MIXSYSTEM_pRecipeList[row];
    // On the crafting screen, a tap picks the recipe, builds its description, closes the book and
    // remembers the row.
    MIXMENU_SetRecipe(recipe);
    GAMESTATE_MakeDESCMixture(recipe);
    MIXSYSTEM_CloseBook();
    GAMESTATE_SetListIndex(row);
    gMixButtonSelect = -1;
}

void MIXSYSTEM_Cursor(int32_t row) {
    if (MIXSYSTEM_pRecipeBox == nullptr || row < 0 || row >= gMixButtonSlotTotalCount) return;
    // Outside crafting, a tap only moves the focus and shows the recipe's description.
    MIXSYSTEM_pRecipeBox->nFocus = static_cast<int8_t>(row);
    ShowRecipeDescription(row);
}

void MIXSYSTEM_Touch(int32_t event, int32_t x, int32_t y) {
    if (MIXSYSTEM_pRecipeBox == nullptr) return;
    if (event == MIXSYSTEM_TOUCH_PRESS) {
        // A popup button takes the press first.
        if (PopUpButton_Touch(x, y) != 0) return;
        // A press on the close button starts the effect rather than closing at once: three pressed
        // frames, then the close.
        if (MIXSYSTEM_SelectButton(x, y) == gMixButtonSlotTotalCount) {
            effect = PressEffect{true, kCloseFrames, 0, MIXSYSTEM_Close};
            return;
        }
    }
    // Only touches at or to the right of the list's x reach the scroll object.
    if (x < kListX || g_pMixKey == nullptr) return;
    SCROLLOBJ* s = g_pMixKey;
    switch (event) {
    case MIXSYSTEM_TOUCH_PRESS:
        s->op.KeyEvent(s, SCROLLOBJ_PRESS, y);
        // A new press clears the previous selection.
        gMixButtonSelect = -1;
        return;
    case MIXSYSTEM_TOUCH_MOVE: s->op.KeyEvent(s, SCROLLOBJ_MOVE, y); return;
    case MIXSYSTEM_TOUCH_RELEASE: {
        // Only a release that the scroll object answers with nonzero can select a row.
        if (s->op.KeyEvent(s, SCROLLOBJ_RELEASE, y) == 0) return;
        // The release must lie within the six visible rows.
        if (y < kListY || y >= kListY + kSlotH * kViewRows) return;
        const int32_t position = ScrollPosition();
        gMixButtonSelectGapH = position % kSlotH;
        // With the position at -70, the gap is -6 and the quotient below is -2, so a release at y
        // 83 tests y 89, hits row 0 and becomes row 2, the row drawn there.
        const int32_t hit = MIXSYSTEM_SelectButton(x, y - gMixButtonSelectGapH);
        if (hit < 0 || hit >= gMixButtonSlotTotalCount) return;
        const int32_t row = hit - position / kSlotH;
        if (row < 0 || row >= gMixButtonSlotTotalCount) return;
        gMixButtonSelect = row;
        if (GAMESTATE_nState == GAMESTATE_MIXTURE) MIXSYSTEM_Cursor_Mixture(row);
        else MIXSYSTEM_Cursor(row);
        return;
    }
    default: return;
    }
}

int32_t MIXSYSTEM_PressKeyBook(int32_t key) {
    if (MIXSYSTEM_pRecipeBox == nullptr) return 0;
    // Key 18 of the key set closes the book.
    if (key == KEYSET_nData[18]) {
        MIXSYSTEM_CloseBook();
        return 1;
    }
    LISTBOX* box = MIXSYSTEM_pRecipeBox;
    const int32_t before = box->nFocus;
    if (LISTBOX_PressKey(box, key) == 0) return 0;
    // The description is rebuilt only when the key moved the focus.
    if (box->nFocus != before) ShowRecipeDescription(box->nFocus);
    return 1;
}

void MIXSYSTEM_Reset() {
    // Sets the pointers to null and the size to 0 without freeing anything; the book then reads as
    // empty and closed until Create runs.
    MIXSYSTEM_pRecipeBook = nullptr;
    MIXSYSTEM_pRecipeList = nullptr;
    MIXSYSTEM_pRecipeBox = nullptr;
    bookBytes = 0;
    MixButtonInfoInit();
    effect = PressEffect{};
    std::memset(gMixSystemButton, 0, sizeof gMixSystemButton);
    SCROLLTEXT_Initialize(&gMixScrollText);
}
