// Top-level state 4: the hub invitation. Register opens the hub's login after the main menu;
// later leads to the main menu. Either stores the never-again box, so an empty box lets the
// invitation come back after 48 hours.
#include "frontend/state_hub.h"

#include "engine/i_memorytext.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "frontend/state_title.h"
#include "frontend/w_HubSave.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/hub_glue.h"
#include "shell/w_Extend.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"
#include "ui/s_ui_textcontrol.h"

// Toggled by the check box, reset to 0 on each entry, and passed to HUBINSTALL_Save when either
// button's animation ends.
uint8_t HUB_ChechShow;

namespace {

constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kUnit = 11;
constexpr int32_t kRegister = 0, kLater = 1, kCheckBox = 2;
constexpr uint32_t kTitleColor = 0xFF1F0D3Au;  // (58, 13, 31)
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int32_t kTextLines = 12;

struct ButtonLabels {
    int32_t label, pressedLabel;
};
// Label parts for the up and pressed looks, indexed by nExtra, so only kRegister (0) and kLater
// (1) may draw through ButtonLook.
const ButtonLabels kLabels[2] = {{9, 10}, {7, 8}};  // register, later

void ButtonLook(const UICONTROL* c, int32_t pressed, int32_t transparency) {
    const ButtonLabels& look = kLabels[c->nExtra];
    MENUSTATEUTIL_DrawButtonParts(kUnit, pressed ? 6 : 5, c->x, c->y, pressed ? look.pressedLabel : look.label, c->x + 68,
                                  c->y + 7, transparency);
}

// The button, and its pressed look over it while it is touched.
void DrawButton(UICONTROL* c) {
    ButtonLook(c, 0, 0);
    if (uiControlCursor == c) MENUSTATEUTIL_DrawButtonFocus(DrawButton, ButtonLook);
}

// The press animation of the menu buttons, without a sound.
void ButtonEvent(UICONTROL* c, int32_t event) { MENUSTATEUTIL_ButtonPress(c, event); }

void DrawCheckBox(UICONTROL* c) {
    SGL_Texture* unit = IMGSYS_GetGroup(kUnit);
    GRPX_DrawPart(unit, c->x, c->y, IMGSYS_GetLoc(kUnit, 3), 0, 1, 0);
    if (HUB_ChechShow) GRPX_DrawPart(unit, c->x - 2, c->y - 14, IMGSYS_GetLoc(kUnit, 4), 0, 1, 0);
}

void CheckBoxEvent(UICONTROL*, int32_t event) {
    // Acts on the release only and not while isReleased is set; each accepted release flips the
    // box.
    if (event != UICONTROL_RELEASE || isReleased) return;
    HUB_ChechShow = HUB_ChechShow ? 0 : 1;
    // With no cursor, HUB_HandleEventAfterAimation returns at once, so the box never runs a
    // button's action.
    uiControlCursor = nullptr;
}

}  // namespace

// Both texts come from the "Hub" plist entries in the current language: the title at y 50 in 290
// pixels, the message at y 162 in 240, each up to 12 lines.
void HUB_InitString() {
    const int32_t language = static_cast<int32_t>(g_LangTypeInfo);
    SetTextControl(&questTextControl, GetCharStringFromPlist("Hub", "Title", language), kW / 2, 50, 290, kTextLines,
                   2, 1, kTitleColor, 0, 0, 0);
    SetTextControl(&systemTextControl, GetCharStringFromPlist("Hub", "Message", language), kW / 2, 162, kW / 2,
                   kTextLines, 2, 1, kWhite, 0, 0, 0);
}

int32_t STATE_EnterHub() {
    UICONTROLLIST_Create(&UI_listControl, 3);
    MENUSTATEUTIL_AddControlAt(kLater, kW / 2 - 144, kH - 70, kW / 2 - 75, kH - 51, 150, 60, DrawButton, ButtonEvent);
    MENUSTATEUTIL_AddControlAt(kRegister, kW / 2 + 6, kH - 70, kW / 2 + 75, kH - 51, 150, 60, DrawButton, ButtonEvent);
    MENUSTATEUTIL_AddControlAt(kCheckBox, kW / 2 + 137, 135, kW / 2 + 142, 140, 50, 50, DrawCheckBox, CheckBoxEvent);
    HUB_ChechShow = 0;
    isReleased = 0;
    uiControlCursor = nullptr;
    // The unit holds the frame, the buttons and the box, drawn every frame until STATE_ExitHub
    // unloads it.
    IMGSYS_UnitLoad(kUnit);
    HUB_InitString();
    return 0;
}

int32_t STATE_ExitHub() {
    UICONTROLLIST_Destroy(&UI_listControl);
    IMGSYS_UnitUnload(kUnit);
    DestroyTextControl(&questTextControl);
    DestroyTextControl(&systemTextControl);
    return 0;
}

void HUB_Draw() {
    DrawTitleBackground();
    GRPX_DrawPart(IMGSYS_GetGroup(kUnit), kW / 2, 0, IMGSYS_GetLoc(kUnit, 0), 2, 1, 0);
    // Each text control draws only once it has been set up, its draw function being non-null.
    if (questTextControl.fpDraw != nullptr) questTextControl.fpDraw(&questTextControl);
    if (systemTextControl.fpDraw != nullptr) systemTextControl.fpDraw(&systemTextControl);
    GRPX_SetFontColorFromRGB(58, 13, 31);
    // The caption sits beside the check box, which was placed at kW / 2 + 137.
    GRPX_DrawStringWithFont(GetCharStringFromPlist("Hub", "CheckMsg", static_cast<int32_t>(g_LangTypeInfo)),
                            kW / 2 + 133, 133, 1, 1);
}

void HUB_HandleEventAfterAimation() {
    if (uiControlCursor == nullptr) return;
    switch (uiControlCursor->nExtra) {
    case kRegister:
        // The main menu is set first and the hub's login opened after it; both buttons store the
        // box's state.
        STATE_Set(STATE_MENU);
        NRV_HubMain();
        HUBINSTALL_Save(HUB_ChechShow);
        break;
    case kLater:
        STATE_Set(STATE_MENU);
        HUBINSTALL_Save(HUB_ChechShow);
        break;
    default: break;
    }
}

void HUB_ProcessAnimation() { MENUSTATEUTIL_StepButtonAnimation(HUB_HandleEventAfterAimation); }

int32_t STATE_ProcessHub() {
    GRPX_Start();
    HUB_Draw();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    GRPX_End();
    // The animation steps after GRPX_End, so a button's action starts only once this frame is
    // drawn.
    HUB_ProcessAnimation();
    return 0;
}
