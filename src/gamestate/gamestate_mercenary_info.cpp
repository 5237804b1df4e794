#include "gamestate/gamestate_mercenary_info.h"

#include "character/s_character.h"
#include "character/s_character_view.h"
#include "engine/i_exceldata.h"
#include "engine/i_key.h"
#include "gamestate/gamestate_menu.h"
#include "gamestate/state_game.h"
#include "graphics/i_graphic.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "ui/s_ui.h"
#include "ui/s_ui_control.h"
#include "ui/s_ui_desc.h"
#include "ui/s_ui_equip.h"
#include "ui/s_ui_imgfont.h"
#include "ui/s_ui_pmenu.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_skill.h"
#include "world/s_mercenary_system.h"

CHARACTER* MERCENARYINFO_pCharacter;
int32_t MERCENARYINFO_nReturnState = GAMESTATE_PLAY;
int32_t MERCENARYINFO_nState;

namespace {

constexpr int32_t kPages = 3;
constexpr int32_t kManagerState = 39;
constexpr int32_t kActionUnequip = 40;
constexpr int32_t kMsgNoRoom = 1;
constexpr int32_t kPageTitle[kPages] = {21, 22, 25};  // SYMBOLBASE
constexpr int32_t kKeySelect = 4, kKeyBack = 18, kKeyPrevPage = 21, kKeyNextPage = 22;
// Wide enough for the skill view: its passive grid stands right of the active one by the grids'
// width and two gaps (38-pixel cells, gap 9), 196 pixels from the inset, with the inset's margin on
// the right as well. High enough for its four rows (gap 6) under the view's top and the title plate,
// 223 pixels from the panel's top, with a margin under them.
constexpr int32_t kPanelW = 224, kPanelH = 232, kNarrowViewShift = 24;
constexpr int32_t kViewInset = 14, kViewTop = 20, kSkillTop = 30;  // the views' place in the panel
// The equipment slots in the view's side boxes (28 x 106, the right one 108 to the right): from
// (4, 10) of the view, a column to a box, 22-pixel slots one pixel apart, so that four fit a box.
constexpr int32_t kSlotX = 4, kSlotY = 10, kSlotColumnStep = 108, kSlotSize = 22, kSlotRowStep = 23;
constexpr int32_t kMenuUnit = 2, kSlotFramePart = 16;


ITEM* FocusedItem() {
    LISTBOX* box = EQUIPUI_pEquipBox;
    if (box == nullptr || box->nFocus < 0) return nullptr;
    return static_cast<ITEM*>(LISTBOX_GetItem(box, box->nFocus));
}

void Describe() {
    CHARACTER* ch = MERCENARYINFO_pCharacter;
    if (MERCENARYINFO_nState == 1) {
        DESC_SetRemake(DESC_TYPE_ITEM, reinterpret_cast<uintptr_t>(FocusedItem()), ch);
    } else if (MERCENARYINFO_nState == 2) {
        LISTBOX* box = SKILLUI_GetActiveBox();
        void* entry = box != nullptr && box->nFocus >= 0 ? LISTBOX_GetItem(box, box->nFocus) : nullptr;
        DESC_SetRemake(DESC_TYPE_SKILL, reinterpret_cast<uintptr_t>(entry), ch);
    } else {
        DESC_SetRemake(DESC_TYPE_ITEM, 0, ch);
    }
}

bool HiredSlot(const CHARACTER* ch) {
    return ch != nullptr && ch->nMercenarySlot >= 1 && ch->nMercenarySlot < MERCENARYSYSTEM_nSlotCount;
}

void FillMenu(ITEM* item, CHARACTER* ch, int32_t, ITEM*, PMENU_OKFUNC) {
    if (item == nullptr || !HiredSlot(ch)) return;
    PMENU_Add(kActionUnequip, CHAR_CanUnequipItem(ch, item));
}

// The equipment slots over the flushed frame, into the side boxes of the equipment view at (x, y).
// The slots are screen art (image unit 2) and the boxes frame-buffer boxes drawn under them, so the
// slots are drawn after the frame and shrunk to the boxes; the focus is framed on the same layer,
// and the description panel opens at its place.
void DrawEquipSlots(int32_t x, int32_t y) {
    LISTBOX* box = EQUIPUI_pEquipBox;
    const IMGLOC* frame = IMGSYS_GetLoc(kMenuUnit, kSlotFramePart);
    if (box == nullptr) return;
    const int32_t size = GRPX_FromFrameX(x + kSlotSize) - GRPX_FromFrameX(x);
    GRPX_Scale = frame != nullptr && frame->w > 0 ? size * 100 / frame->w : 100;
    for (int32_t slot = 0; slot < box->nCount; ++slot) {
        const int32_t column = slot % 2, row = slot / 2;
        const int32_t sx = GRPX_FromFrameX(x + kSlotX + column * kSlotColumnStep);
        const int32_t sy = GRPX_FromFrameY(y + kSlotY + row * kSlotRowStep);
        if (box->fpDrawItem != nullptr) box->fpDrawItem(box, slot, sx, sy);
        if (slot == box->nFocus) {
            box->nFocusX = static_cast<int16_t>(sx);
            box->nFocusY = static_cast<int16_t>(sy);
        }
    }
    GRPX_Scale = 100;
    if (box->nFocus >= 0) GAMEMENU_DrawFocusFrame(box->nFocusX, box->nFocusY, size, size);
}

}  // namespace

void MERCENARYINFO_SetInfo(CHARACTER* ch, int32_t returnState) {
    MERCENARYINFO_pCharacter = ch;
    MERCENARYINFO_nReturnState = returnState;
}

void MERCENARYINFO_SetState(int32_t page) {
    MERCENARYINFO_nState = ((page % kPages) + kPages) % kPages;
    EQUIPUI_nActiveArea = static_cast<int8_t>(MERCENARYINFO_nState == 1 ? 0 : 1);
    SKILLUI_SetActiveArea(MERCENARYINFO_nState == 2 ? 0 : -1);
    Describe();
}

void MERCENARYINFO_MakePMenu(ITEM* item, CHARACTER* ch, int32_t argument, ITEM*, void (*ok)(int32_t)) {
    PMENU_MakeMenu(item, ch, argument, FillMenu, ok);
}

void MERCENARYINFO_PressOK(int32_t action) {
    CHARACTER* ch = PMENU_pChar;
    ITEM* item = PMENU_pItem;
    if (action != kActionUnequip || ch == nullptr || item == nullptr) return;
    const int32_t slot = CHAR_FindSlotInEquip(ch, item);
    if (slot < 0) return;
    if (!CHAR_UnequipItemToInven(ch, slot)) {
        POPUPMSG_CreateOKFromTextData(kMsgNoRoom, POPUPMSG_DISPLAY_PLAIN, nullptr, 0);
        return;
    }
    DESC_SetRemake(DESC_TYPE_ITEM, 0, ch);
}

void GAMESTATE_EnterMercenaryInfo() {
    PMENU_Init();
    EQUIPUI_Create(MERCENARYINFO_pCharacter, 1, 1);
    SKILLUI_Create(MERCENARYINFO_pCharacter, 0);
    MERCENARYINFO_SetState(0);
}

void GAMESTATE_ExitMercenaryInfo() {
    PMENU_Init();
    EQUIPUI_Destroy();
    SKILLUI_Destroy();
}

void GAMESTATE_ProcessMercenaryInfo() {}

void MERCENARYINFO_GetPanel(int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
    // The panel and the views inside it are laid out in frame-buffer pixels, like the views.
    *w = kPanelW;
    *h = kPanelH;
    *x = (static_cast<int32_t>(GRP_nScreenWidth) - kPanelW) / 2;
    *y = (static_cast<int32_t>(GRP_nScreenHeight) - kPanelH) / 2;
}

void GAMESTATE_DrawMercenaryInfo() {
    CHARACTER* ch = MERCENARYINFO_pCharacter;
    int32_t x = 0, y = 0, w = 0, h = 0;
    MERCENARYINFO_GetPanel(&x, &y, &w, &h);
    UI_DrawPaperBox(5, x, y, w, h);
    const int32_t cx = x + w / 2, top = y + 6;
    if (const char* title = UI_GetTableText(EXCELDATA_SYMBOLBASE, kPageTitle[MERCENARYINFO_nState]); title != nullptr)
        IMGFONT_DrawString(title, 0, cx, top, 2, COLOR_nValue[1]);
    IMGFONT_DrawString("<", 0, cx - 40, top, 2, COLOR_nValue[1]);
    IMGFONT_DrawString(">", 0, cx + 40, top, 2, COLOR_nValue[1]);
    // The status and equipment views are narrower than the skill view: they stand in the middle.
    const int32_t bx = x + kViewInset + (MERCENARYINFO_nState == 2 ? 0 : kNarrowViewShift), by = y + kViewTop;
    if (ch != nullptr) {
        // The figure stands in the room each view leaves free: the status view's portrait box, the
        // space between the equipment columns, and left of the skill view's point plate.
        switch (MERCENARYINFO_nState) {
        case 0:
            CHARACTERVIEW_DrawInfo(ch, bx, by);
            CHAR_DrawStand(ch, bx + 37, by + 40);
            break;
        case 1:
            CHARACTERVIEW_DrawEquipBoxes(ch, bx, by);
            CHAR_DrawStand(ch, bx + 68, by + 40);
            break;
        default:
            CHARACTERVIEW_DrawSkill(ch, bx, by + kSkillTop);
            CHAR_DrawStand(ch, bx + 20, by + kSkillTop - 4);
            break;
        }
    }
    LISTBOX* box = MERCENARYINFO_nState == 1 ? EQUIPUI_pEquipBox : MERCENARYINFO_nState == 2 ? SKILLUI_GetActiveBox() : nullptr;
    if (box != nullptr && box->nFocus >= 0 && PMENU_nMenuCount > 0) {
        // The equipment slots stand on the screen's layer: their focus is mapped back to the frame.
        if (MERCENARYINFO_nState == 1) PMENU_Draw(GAMEMENU_SoftX(box->nFocusX) + 20, GAMEMENU_SoftY(box->nFocusY));
        else PMENU_Draw(box->nFocusX + 20, box->nFocusY);
    }
    GRP_Flush();
    if (ch != nullptr && MERCENARYINFO_nState == 1) DrawEquipSlots(bx, by);
    if (ch != nullptr && MERCENARYINFO_nState == 2) {
        // The skill cells are screen art: over the frame, and the focus framed on their layer. A
        // cell's place is mapped from the frame, its art keeps the cell's size in screen pixels, and
        // so does the frame round it.
        SKILLUI_DrawCellsOverFrame(bx, by + kSkillTop);
        if (box != nullptr && box->nFocus >= 0)
            GAMEMENU_DrawFocusFrame(GRPX_FromFrameX(box->nFocusX), GRPX_FromFrameY(box->nFocusY), box->nCellWidth,
                                    box->nCellHeight);
    }
    if (box != nullptr && box->nFocus >= 0 && PMENU_nMenuCount == 0) {
        // Under the focused cell, on the screen's layer: the equipment slots stand there already
        // (drawn smaller than their list cells), the skill cells in the frame buffer.
        if (MERCENARYINFO_nState == 1)
            DESC_Draw(box->nFocusX, box->nFocusY + GRPX_FromFrameY(by + kSlotSize) - GRPX_FromFrameY(by));
        else
            DESC_Draw(GRPX_FromFrameX(box->nFocusX), GRPX_FromFrameY(box->nFocusY + box->nCellHeight));
    }
}

void GAMESTATE_PressKeyMercenaryInfo(int32_t key) {
    if (PMENU_nMenuCount > 0) {
        PMENU_PressKey(key);
        return;
    }
    if (key == KEYSET_nData[kKeyBack]) {
        GAMESTATE_SetState(MERCENARYINFO_nReturnState);
        return;
    }
    if (DESC_PressKey(key)) return;
    if (MERCENARYINFO_nState == 1) {
        if (EQUIPUI_PressKey(key)) {
            Describe();
            return;
        }
        if (key == KEYSET_nData[kKeySelect] && MERCENARYINFO_nReturnState == kManagerState) {
            MERCENARYINFO_MakePMenu(FocusedItem(), MERCENARYINFO_pCharacter, 0, nullptr, MERCENARYINFO_PressOK);
            return;
        }
    } else if (MERCENARYINFO_nState == 2 && SKILLUI_PressKey(key)) {
        Describe();
        return;
    }
    if (key == KEYSET_nData[kKeyPrevPage]) {
        MERCENARYINFO_SetState(MERCENARYINFO_nState + kPages - 1);
    } else if (key == KEYSET_nData[kKeyNextPage]) {
        MERCENARYINFO_SetState(MERCENARYINFO_nState + 1);
    }
}
