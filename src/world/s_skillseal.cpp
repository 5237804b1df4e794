/*
 * Runs the skill seal dialog over shared state. SKILLSEAL_Open refuses when saving is not
 * possible; SKILLSEAL_Enter checks the seal and builds the question into SKILLSEAL_pText. A yes/no
 * popup drawn by SKILLSEAL_Draw then opens, with SKILLSEAL_PressOK and SKILLSEAL_PressCancel as
 * its answers. PressOK calls SKILLSEAL_Use, which opens a slot and returns its training row or a
 * negative result, then shows the result, consumes the seal and saves. The character, item and
 * text stay set until a cancel or the result box's callback runs SKILLSEAL_Exit.
 */
#include "world/s_skillseal.h"

#include "character/s_act.h"
#include "character/s_character.h"
#include "character/s_character_skill.h"
#include "engine/i_exceldata.h"
#include "engine/i_math.h"
#include "engine/i_mem.h"
#include "engine/i_util.h"
#include "frontend/s_save.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textctrl2.h"
#include "world/s_inventory.h"
#include "world/s_item.h"

CHARACTER* SKILLSEAL_pCharacter = nullptr;
ITEM* SKILLSEAL_pItem = nullptr;
char* SKILLSEAL_pText = nullptr;

namespace {

// Slots 0 to 15: the range a random seal draws from and the range a training row's slot must stay
// within.
constexpr int32_t kSlotCount = 16;
constexpr int32_t kTrainRowSize = 9;  // SKILLTRAINBASE: +0 class, +1 act id, +8 skill slot
// The question box size in frame pixels; Draw centres it.
constexpr int32_t kBoxW = 142, kBoxH = 120;
// ITEMDATABASE text row drawn as the box title.
constexpr int32_t kTitleItem = 665;
// TEXTDATABASE rows of the question and the results.
constexpr int32_t kAskRandom = 43, kAskFixed = 44, kOpened = 45, kDrawnOpen = 46, kSlotOpen = 47, kAllOpen = 48,
                  kOtherClass = 49, kNotUsable = 8, kNoSave = 50;

// A negative row, such as a random seal's -1, gives null without reading the table; rows are read
// 9 bytes wide.
const uint8_t* TrainRow(int32_t row) {
    return row >= 0 ? EXCELDATA_GetRowSized(EXCELDATA_SKILLTRAINBASE, row, kTrainRowSize) : nullptr;
}

// A training row whose slot the 16-bit mask can hold.
bool ValidSkillRow(const uint8_t* row) { return row != nullptr && MEM_ReadUint8(row + 8) < kSlotCount; }

// The act name of a training row, through the act id at byte 1; null when the row is missing.
const char* SkillName(int32_t trainRow) {
    const uint8_t* row = TrainRow(trainRow);
    return row != nullptr ? UI_GetTableText(EXCELDATA_ACTDATABASE, MEM_ReadUint8(row + 1)) : nullptr;
}

// A seal is an item whose data carries the skill seal bit of flag group 6; null is no seal.
bool IsSeal(const ITEM* item) {
    return item != nullptr &&
           (ITEMDATABASE_GetFlag6(static_cast<int32_t>(ITEM_GetItemData(item))) & ITEMDATA_FLAG6_SKILL_SEAL) != 0;
}

// The text of a TEXTDATABASE row filled with text arguments into the dialog's text.
void Format(int32_t row, const UTIL_FORMATARG* args, int32_t count) {
    // A missing format row still writes a result, formatted from an empty text.
    const char* format = UI_GetTableText(EXCELDATA_TEXTDATABASE, row);
    UTIL_FormatArgs(SKILLSEAL_pText, SKILLSEAL_TEXT_SIZE, format != nullptr ? format : "", args, count);
}

// Sets the global drawing colour from RGB components.
void SetRGB(int32_t r, int32_t g, int32_t b) { GRP_nColor = GRP_GetPixelFromRGB(r, g, b); }

}  // namespace

// An item with any option counts as fixed and takes its training row from ITEM_GetSkillSealID; one
// without options is random.
int32_t SKILLSEAL_IsFixed(const ITEM* item) { return item != nullptr && ITEM_GetOptionCount(item) > 0 ? 1 : 0; }

int32_t SKILLSEAL_Enter(CHARACTER* c, ITEM* item) {
    if (c == nullptr || !IsSeal(item)) return 0;
    const int32_t skill = SKILLSEAL_IsFixed(item) ? ITEM_GetSkillSealID(item) : -1;
    // These checks run before the old dialog is cleared, so a refused item leaves any open
    // question intact.
    if (SKILLSEAL_IsFixed(item) && TrainRow(skill) == nullptr) return 0;
    SKILLSEAL_Exit();
    // From here a failure leaves everything cleared: after Exit, a failed allocation returns 0
    // with no character, item or text kept.
    SKILLSEAL_pText = static_cast<char*>(MEM_Malloc(SKILLSEAL_TEXT_SIZE));
    if (SKILLSEAL_pText == nullptr) return 0;
    if (SKILLSEAL_IsFixed(item)) {
        const UTIL_FORMATARG args[] = {UTIL_TextArg(CHAR_GetName(c)), UTIL_TextArg(SkillName(skill))};
        Format(kAskFixed, args, 2);
    } else {
        const UTIL_FORMATARG args[] = {UTIL_TextArg(CHAR_GetName(c))};
        Format(kAskRandom, args, 1);
    }
    // The character and the item are kept only once the question text exists.
    SKILLSEAL_pCharacter = c;
    SKILLSEAL_pItem = item;
    return 1;
}

void SKILLSEAL_Exit() {
    SKILLSEAL_pCharacter = nullptr;
    SKILLSEAL_pItem = nullptr;
    if (SKILLSEAL_pText != nullptr) MEM_Free(SKILLSEAL_pText);
    SKILLSEAL_pText = nullptr;
}

void SKILLSEAL_PressCancel(uint64_t) { SKILLSEAL_Exit(); }

// Checks in order: unusable seal, then every slot open, then the slot itself. Every result except
// a training row is negative, so PressOK tells success by a result >= 0.
int32_t SKILLSEAL_Use(CHARACTER* c, ITEM* item) {
    if (c == nullptr || !IsSeal(item)) return SKILLSEAL_NOT_USABLE;
    const bool fixed = SKILLSEAL_IsFixed(item) != 0;
    const int32_t fixedRow = fixed ? ITEM_GetSkillSealID(item) : -1;
    // A seal whose row names a slot the mask cannot hold opens nothing: it is no usable seal.
    if (fixed && !ValidSkillRow(TrainRow(fixedRow))) return SKILLSEAL_NOT_USABLE;
    if (CHAR_IsSkillOpenAll(c)) return SKILLSEAL_ALL_OPEN;
    int32_t slot = 0, row = fixedRow;
    if (!fixed) {
        // A random seal draws any of the 16 slots, open or not; an open draw ends the attempt, and
        // PressOK still consumes the seal.
        slot = MATH_GetRandom(0, kSlotCount - 1);
        if (CHAR_IsSkillOpen(c, slot)) return SKILLSEAL_DRAWN_OPEN;
        // The drawn slot's training row for the character's class; a class with no valid row there
        // makes the seal unusable.
        row = ACTSYSTEM_FindTrainID(c->nClass, slot);
        if (!ValidSkillRow(TrainRow(row))) return SKILLSEAL_NOT_USABLE;
    } else {
        const uint8_t* train = TrainRow(row);
        // Byte 0 of a fixed seal's row is its class, which must equal the character's.
        if (static_cast<int32_t>(MEM_ReadUint8(train)) != c->nClass) return SKILLSEAL_OTHER_CLASS;
        slot = MEM_ReadUint8(train + 8);
        if (CHAR_IsSkillOpen(c, slot)) return SKILLSEAL_SLOT_OPEN;
    }
    // The slot is opened only here, so every refusal above leaves the character unchanged.
    CHAR_SetSkillOpenOn(c, slot);
    return row;
}

void SKILLSEAL_PressOK(uint64_t) {
    CHARACTER* c = SKILLSEAL_pCharacter;
    ITEM* item = SKILLSEAL_pItem;
    INVENPOS pos = 0;
    // Nothing happens when the dialog was cleared or the seal is no longer in the bags; pos
    // receives its place for the refresh below.
    if (item == nullptr || SKILLSEAL_pText == nullptr || !INVEN_FindItemSlot(item, &pos)) return;
    const int32_t result = SKILLSEAL_Use(c, item);
    bool used = true;
    if (result >= 0) {
        const UTIL_FORMATARG args[] = {UTIL_TextArg(SkillName(result))};
        // The result overwrites the question in SKILLSEAL_pText; the OK box's callback frees it
        // when the box is dismissed.
        Format(kOpened, args, 1);
        POPUPMSG_CreateOK(SKILLSEAL_pText, 1, POPUPMSG_DISPLAY_PLAIN, SKILLSEAL_PressCancel, 0);
    } else {
        int32_t row = kNotUsable;
        switch (result) {
        case SKILLSEAL_ALL_OPEN: row = kAllOpen; break;
        case SKILLSEAL_SLOT_OPEN: row = kSlotOpen; break;
        case SKILLSEAL_OTHER_CLASS: row = kOtherClass; break;
        case SKILLSEAL_DRAWN_OPEN: row = kDrawnOpen; break;
        default: break;
        }
        // Every other refusal keeps the seal.
        used = result == SKILLSEAL_DRAWN_OPEN;  // a random seal that drew an open slot is lost
        POPUPMSG_CreateOKFromTextData(row, POPUPMSG_DISPLAY_PLAIN, SKILLSEAL_PressCancel, 0);
    }
    // A kept seal leaves the state set until the result box's callback runs Exit.
    if (!used) return;
    INVEN_ConsumeItem(item);
    // The game is saved right after the seal is consumed and the slot opened.
    SAVE_Save();
    // pos packs the bag above the low 5 bits and the slot in them: pos 70 is bag 2, slot 6.
    const int32_t bag = pos >> 5, slot = pos & 31;
    // The description is rebuilt from whatever that bag slot holds after consumption.
    DESC_SetRemake(0, reinterpret_cast<uintptr_t>(INVEN_pItem[bag][slot]), c);
}

// Recomputed each frame from the screen size: a 240-wide screen gives left (240 - 142) / 2 = 49.
void SKILLSEAL_Draw(uint64_t) {
    const int32_t left = (static_cast<int32_t>(GRP_nScreenWidth) - kBoxW) / 2;
    const int32_t top = (static_cast<int32_t>(GRP_nScreenHeight) - kBoxH) / 2;
    UI_DrawPaperBox(10, left, top, kBoxW, kBoxH);
    UI_DrawOutlineDeco(left + 5, top + 5, kBoxW - 10, kBoxH - 10);
    UI_DrawButtonEx(0, 104, left + 71, top + 115, 0);
    // Yes and no are drawn in the button style that shows focus, so the answer select gives is seen.
    UI_DrawButtonEx(1, 167, left + 72, top + 103, POPUPMSG_nIndex == 0);
    UI_DrawButtonEx(1, 168, left + 112, top + 103, POPUPMSG_nIndex == 1);
    GRP_nColor = COLOR_nValue[1];
    // The title is skipped when the table has no text for the row.
    if (const char* title = UI_GetTableText(EXCELDATA_ITEMDATABASE, kTitleItem))
        GRP_DrawString(title, left + kBoxW / 2, top + 13, GRP_ANCHOR_CENTER);
    SetRGB(230, 221, 209);
    UI_DrawHDotLine(left + 10, top + 30, 122);
    // The box goes to the screen before the question, which the textured layer draws over it.
    GRP_Flush();
    if (SKILLSEAL_pText == nullptr) return;
    // A text control is taken and given back within each draw, so none is held between frames; a
    // failed get leaves the question undrawn for that frame.
    const int32_t slot = TEXTCTRLSYSTEM2_Allocate();
    TEXTCTRL2* text = TEXTCTRLSYSTEM2_Get(slot);
    if (text == nullptr) return;
    // The box lies in the software frame buffer, which is stretched over the screen: the question
    // goes to the box's place on the screen.
    const int32_t x = GRPX_FromFrameX(left + 15), y = GRPX_FromFrameY(top + 42);
    // The question is laid out in the screen size of a 112 x 120 frame area, converted the same
    // way as its corner.
    TEXTCTRL2_Set(text, SKILLSEAL_pText, GRPX_FromFrameX(left + 15 + 112) - x, GRPX_FromFrameY(top + 42 + 120) - y, 2, 1, 1,
                  COLOR_nValue[1], 1);
    TEXTCTRL2_Draw(text, x, y);
    TEXTCTRLSYSTEM2_Free(slot);
}

int32_t SKILLSEAL_Open(CHARACTER* c, ITEM* item) {
    // Saving must be possible first, because a used seal is saved at once; this check comes before
    // any state is built.
    if (!SAVE_IsOK()) {
        POPUPMSG_CreateOKFromTextData(kNoSave, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return 0;
    }
    if (!SKILLSEAL_Enter(c, item)) return 0;
    // The popup is created with only its drawer; the answer callbacks are set after it opens.
    POPUPMSG_CreateDisplayFree(POPUPMSG_TYPE_YESNO, 0, SKILLSEAL_Draw);
    if (!POPUPMSG_bOn) {
        // A popup that did not open frees the question text, so no dialog state is left behind.
        SKILLSEAL_Exit();
        return 0;
    }
    POPUPMSG_fpOK = SKILLSEAL_PressOK;
    POPUPMSG_fpCancel = SKILLSEAL_PressCancel;
    return 1;
}

void SKILLSEAL_Reset() {
    SKILLSEAL_pCharacter = nullptr;
    SKILLSEAL_pItem = nullptr;
    SKILLSEAL_pText = nullptr;
}
