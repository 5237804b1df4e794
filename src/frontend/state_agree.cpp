// Top-level state 3: the terms page.
#include "frontend/state_agree.h"

#include "engine/i_appinfo.h"
#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "frontend/state_title.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "shell/w_Extend.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"

namespace {

// The layout's width and height; the button is centred across the page and sits 50 above the
// bottom edge.
constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kMenuUnit = 8;
// Parts of menu unit 8 for the button at rest and while pressed.
constexpr int32_t kButton = 17, kButtonPressed = 18;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kTextLines = 12;

}  // namespace

// Takes the "Clause" "Message" string in the current language and lays it out in questTextControl
// at (30, 50), 405 wide over 12 lines.
void AGREE_InitClause() {
    SetTextControl(&questTextControl, GetCharStringFromPlist("Clause", "Message", static_cast<int32_t>(g_LangTypeInfo)),
                   30, 50, 405, kTextLines, 0, 1, kWhite, 1, 0, 0);
}

// The list holds one control, which draws the whole page and is the agreement button. The control
// cursor and release flag are reset so this state starts with neither set.
int32_t STATE_EnterAgree() {
    UICONTROLLIST_Create(&UI_listControl, 1);
    UICONTROL c;
    UICONTROL_Init(&c);
    c.x = kW / 2;
    c.y = kH - 50;
    c.cx = kW / 2;
    c.cy = kH - 30;
    c.w = 170;
    c.h = 70;
    c.fpDraw = AGREE_Draw;
    c.fpEvent = AGREE_Event;
    UICONTROLLIST_Add(&UI_listControl, &c);
    AGREE_InitClause();
    isReleased = 0;
    uiControlCursor = nullptr;
    return 0;
}

// Frees the list and text control made by STATE_EnterAgree and AGREE_InitClause.
int32_t STATE_ExitAgree() {
    UICONTROLLIST_Destroy(&UI_listControl);
    DestroyTextControl(&questTextControl);
    return 0;
}

// Steps run back to front, so the button and text land over the shade and background.
void AGREE_Draw(UICONTROL* c) {
    DrawTitleBackground();
    GRPX_FillRect(0, 0, kW, kH, 0x7F000000u);
    if (questTextControl.fpDraw != nullptr) questTextControl.fpDraw(&questTextControl);
    GRPX_SetFontColorFromRGB(255, 255, 255);
    GRPX_DrawStringWithFont(GetCharStringFromPlist("Clause", "Title", static_cast<int32_t>(g_LangTypeInfo)), 30, 15, 0,
                            2);
    SGL_Texture* menu = IMGSYS_GetGroup(kMenuUnit);
    // While pressed (nState 1), the pressed picture is drawn 4 pixels lower.
    if (c->nState == 1) {
        GRPX_DrawPart(menu, c->x, c->y + 4, IMGSYS_GetLoc(kMenuUnit, kButtonPressed), 2, 1, 0);
    } else {
        GRPX_DrawPart(menu, c->x, c->y, IMGSYS_GetLoc(kMenuUnit, kButton), 2, 1, 0);
    }
}

void AGREE_Event(UICONTROL*, int32_t event) {
    if (event != UICONTROL_RELEASE) return;
    // Starts at zeros, so SetDataToVersion gets zeros if GetVersionFromClause writes nothing.
    uint8_t version[3] = {0, 0, 0};
    GetVersionFromClause(version);
    SetDataToVersion(version);
    STATE_Set(STATE_TITLE);
}

// Only draws; input reaches AGREE_Event through the list.
int32_t STATE_ProcessAgree() {
    GRPX_Start();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    GRPX_End();
    return 0;
}
