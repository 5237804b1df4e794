/*
 * Gives the menu screens the routines they share: which save slot to focus, drawing of centred
 * image parts and buttons, the menu buttons' press animation and the class preview's walk. Button
 * handling is split in two. MENUSTATEUTIL_ButtonPress, called from a control's event, takes
 * uiControlCursor and latches isReleased on release. MENUSTATEUTIL_StepButtonAnimation, called
 * each frame, plays the animation out, then frees the latch and runs the button's action. Controls
 * are built with their id in nExtra and added to UI_listControl.
 */
#include "frontend/menustate_util.h"

#include "engine/i_appinfo.h"
#include "frontend/s_save.h"
#include "frontend/statemainmenu_selectclass.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"
#include "world/s_mapview.h"

int32_t STATESAVESLOT_nEnterType;
uint8_t CREATECHARACTER_nLoadType;
int32_t CREATECHARACTER_nPositionX, CREATECHARACTER_nPositionY;
int32_t CREATECHARACTER_nPositionLimitY;

namespace {
constexpr int32_t kMenuUnit = 8;
constexpr int32_t kSlots = 3;
constexpr int32_t kWalkStep = 4;
}  // namespace

// The previews are loaded first, so every slot's nState is fresh when the focus is chosen.
int32_t MENUSTATEUTIL_LoadSaveSlot(int32_t enterType) {
    STATESAVESLOT_nEnterType = enterType;
    SAVE_CreateSaveSlot();
    // A new game focuses the first empty slot (state 0), or slot 0 when all three hold something.
    if (enterType == 0) {
        for (int32_t i = 0; i < kSlots; ++i) {
            const SAVESLOT* s = SAVE_GetSaveSlot(i);
            if (s != nullptr && s->nState == 0) return i;
        }
        return 0;
    }
    if (enterType != 1 && enterType != 2) return 0;
    // The last slot saved or loaded sits in bits 5 to 7 of APPINFO_nEtcInfo, so 0x45 gives 2;
    // values 3 to 7 name no slot and fall through to the search.
    const int32_t last = (APPINFO_nEtcInfo >> 5) & 7;
    const SAVESLOT* lastSlot = last < kSlots ? SAVE_GetSaveSlot(last) : nullptr;
    // State 2 marks a preview that loaded whole. If the last slot is not one, the highest-numbered
    // loaded slot is focused, and slot 0 when none loaded.
    if (lastSlot != nullptr && lastSlot->nState == 2) return last;
    for (int32_t i = kSlots - 1; i >= 0; --i) {
        const SAVESLOT* s = SAVE_GetSaveSlot(i);
        if (s != nullptr && s->nState == 2) return i;
    }
    return 0;
}

void MAINMENU_DrawSimpleBackground() {
    const IMGLOC* loc = IMGSYS_GetLoc(kMenuUnit, 0);
    if (loc == nullptr) return;
    GRPX_DrawPart(IMGSYS_GetGroup(kMenuUnit), GRPX_GetScreenWidth() / 2, (GRPX_GetScreenHeight() - loc->h) / 2, loc, 2,
                  1, 0);
}

void MAINMENU_DrawBackButton(UICONTROL* control) { UICONTROL_DrawDefault(control, 1, 28, 29); }

void MENUSTATEUTIL_DrawPartCentred(int32_t unit, int32_t part, int32_t x, int32_t y, int32_t transparency) {
    const IMGLOC* loc = IMGSYS_GetLoc(unit, part);
    // y is the part's middle: a part 40 high drawn for y 100 starts at 80.
    if (loc != nullptr) GRPX_DrawPart(IMGSYS_GetGroup(unit), x, y - loc->h / 2, loc, 2, 1, transparency);
}

void MENUSTATEUTIL_DrawButtonParts(int32_t unit, int32_t frame, int32_t x, int32_t y, int32_t label, int32_t labelX,
                                   int32_t labelY, int32_t transparency) {
    SGL_Texture* texture = IMGSYS_GetGroup(unit);
    GRPX_DrawPart(texture, x, y, IMGSYS_GetLoc(unit, frame), 0, 1, transparency);
    GRPX_DrawPart(texture, labelX, labelY, IMGSYS_GetLoc(unit, label), 2, 1, transparency);
}

void MENUSTATEUTIL_DrawButtonFocus(void (*draw)(UICONTROL*), MENUSTATEUTIL_ButtonLook look) {
    const UICONTROL* c = uiControlCursor;
    if (c == nullptr || c->fpDraw != draw) return;
    // The fade follows nAniCnt: 0 gives transparency 100, 1 gives 50 and 2 gives 0.
    look(c, 1, 100 - 50 * c->nAniCnt);
}

void CREATECHARACTER_InitFocusClass() {
    // A fresh load, or a focus past the six classes 0 to 5, starts on class 0.
    if (CREATECHARACTER_nLoadType == 0 || CREATECHARACTER_nFocusClass >= 6) CREATECHARACTER_nFocusClass = 0;
}

void CREATECHARACTER_InitPosition(int32_t atLimit) {
    // Tiles are 16 pixels and +8 is a tile's middle. With MAP_nDisplayBX 0 and MAP_nDisplayBTX 4,
    // tile 9 lies five tiles in: 5 * 16 + 8 = 88.
    CREATECHARACTER_nPositionX = MAP_nDisplayBX + (9 - MAP_nDisplayBTX) * 16 + 8;
    CREATECHARACTER_nPositionY = MAP_nDisplayBY + (5 - MAP_nDisplayBTY) * 16 + 8;
    CREATECHARACTER_nPositionLimitY = MAP_nDisplayBY + (10 - MAP_nDisplayBTY) * 16 + 8;
    if (atLimit) CREATECHARACTER_nPositionY = CREATECHARACTER_nPositionLimitY;
}

void CREATECHARACTER_ProcessPosition() {
    if (CREATECHARACTER_nPositionY >= CREATECHARACTER_nPositionLimitY) return;
    // The last step is clamped: from 86 with a limit of 88 the walk ends at 88, not 90.
    CREATECHARACTER_nPositionY += kWalkStep;
    if (CREATECHARACTER_nPositionY > CREATECHARACTER_nPositionLimitY)
        CREATECHARACTER_nPositionY = CREATECHARACTER_nPositionLimitY;
}

void MENUSTATEUTIL_AddControl(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, void (*draw)(UICONTROL*),
                              void (*event)(UICONTROL*, int32_t)) {
    MENUSTATEUTIL_AddControlAt(id, x, y, x, y, w, h, draw, event);
}

void MENUSTATEUTIL_AddControlAt(int32_t id, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t w, int32_t h,
                                void (*draw)(UICONTROL*), void (*event)(UICONTROL*, int32_t)) {
    UICONTROL c;
    UICONTROL_Init(&c);
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.w = w;
    c.h = h;
    c.nExtra = id;
    c.fpDraw = draw;
    c.fpEvent = event;
    UICONTROLLIST_Add(&UI_listControl, &c);
}

bool MENUSTATEUTIL_ButtonPress(UICONTROL* c, int32_t event) {
    // While a release is pending, every event is ignored. A second touch cannot start another
    // button before the first one's action has run.
    if (isReleased) return false;
    switch (event) {
    case UICONTROL_PRESS:
        c->nAniCnt = 0;
        // A press starts at nAniCnt 0, so the pressed look fades in over the next frames; a move
        // jumps straight to 2.
        uiControlCursor = c;
        return false;
    case UICONTROL_MOVE:
        uiControlCursor = c;
        c->nAniCnt = 2;
        return false;
    case UICONTROL_RELEASE:
        // The latch set here is only cleared by MENUSTATEUTIL_StepButtonAnimation once the
        // animation has run back to 0.
        isReleased = 1;
        c->nAniCnt = 2;
        return true;
    default: return false;
    }
}

void MENUSTATEUTIL_StepButtonAnimation(void (*after)()) {
    UICONTROL* c = uiControlCursor;
    if (c == nullptr) return;
    // nState 1 is the held state: the count rises to 2 and stays there while the finger is down.
    if (c->nState == 1) {
        if (c->nAniCnt < 2) ++c->nAniCnt;
    } else if (c->nAniCnt >= 1) {
        --c->nAniCnt;
    } else {
        // Cleared before after() so the screen the action opens takes touches again. A release at
        // nAniCnt 2 steps down twice, and the third step runs the action.
        isReleased = 0;
        after();
        // The cursor is let go after the action, so the next press sets it anew.
        uiControlCursor = nullptr;
    }
}
