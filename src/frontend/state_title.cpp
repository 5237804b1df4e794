// Top-level state 5: the title with its circling light, the blinking touch label and the version
// line; a tap leads to the hub invitation or the main menu, a key to the main menu.
#include "frontend/state_title.h"

#include <cstdio>

#include "engine/i_key.h"
#include "engine/i_math.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/menustate_util.h"
#include "frontend/w_HubSave.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/hub_glue.h"
#include "shell/w_Extend.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"

namespace {
constexpr int32_t kMenuUnit = 8, kTitleUnit = 7;
constexpr int32_t kTitleMusic = 0;
constexpr int32_t kScreenW = 480, kScreenH = 320;
// The fixed notice before the version numbers.
constexpr char kNotice[] = "(C) Velmar Project.";
}  // namespace

void DrawTitleBackground() {
    GRPX_DrawPart(IMGSYS_GetGroup(kMenuUnit), 0, 0, IMGSYS_GetLoc(kMenuUnit, 0), 0, 1, 0);
}

void TITLE_Draw(UICONTROL*) {
    SGL_Texture* title = IMGSYS_GetGroup(kTitleUnit);
    DrawTitleBackground();
    GRPX_DrawPart(title, 240, 5, IMGSYS_GetLoc(kTitleUnit, 0), 0, 1, 0);
    const int32_t a = static_cast<int32_t>(g_nGlobalFrame % 144) * 5 - 90;
    GRPX_DrawPart(title, 214 + 24 * MATH_Cos100(a) / 100, 149 + 24 * MATH_Sin100(a) / 100, IMGSYS_GetLoc(kTitleUnit, 1), 0,
                  2, 0);
    GRPX_DrawPart(title, 157, 263, IMGSYS_GetLoc(kTitleUnit, 8), 0, 1, 0);
    GRPX_DrawPart(title, 241, 263, IMGSYS_GetLoc(kTitleUnit, 9), 0, 1, 0);
    GRPX_DrawPart(title, 167, 268, IMGSYS_GetLoc(kTitleUnit, 3), 0, 1, static_cast<int32_t>(g_nGlobalFrame % 25) * 2);
    int32_t version[3];
    GerApplicationVersion(version);
    char line[96];
    std::snprintf(line, sizeof line, "%s V. %d. %d. %d", kNotice, version[0], version[1], version[2]);
    GRPX_SetFontColorFromRGB(255, 255, 255);
    GRPX_DrawStringWithFont(line, kScreenW / 2, kScreenH - 20, 2, 0);
}

void TITLE_Event(UICONTROL*, int32_t event) {
    if (event != UICONTROL_RELEASE) return;
    // The invitation is asked for only while the player has never logged in to the hub.
    if (GetHubFirstLoginState() != 1 && HUBINSTALL_Check() == 1) {
        STATE_Set(STATE_HUB);
    } else {
        STATE_Set(STATE_MENU);
    }
}

int32_t STATE_EnterTitle() {
    UICONTROLLIST_Create(&UI_listControl, 1);
    MENUSTATEUTIL_AddControlAt(0, 0, 0, kScreenW / 2, kScreenH / 2, kScreenW, kScreenH, TITLE_Draw, TITLE_Event);
    SOUNDSYSTEM_PlayBGM_IPHONE(kTitleMusic);
    HubSave_ProcessInitialize();
    SetHubFirstLoginState(NRV_HubLoadFirstLogin() & 0xFF);
    NRV_HubInit();
    NRV_HubAutoLogin();
    return 0;
}

int32_t STATE_ExitTitle() {
    UICONTROLLIST_Destroy(&UI_listControl);
    return 0;
}

int32_t STATE_ProcessTitle() {
    GRPX_Start();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
    return 0;
}

int32_t STATE_PressKeyTitle(int32_t key) {
    if (POPUPMSG_bOn & 1) {
        POPUPMSG_PressKey(key);
        return 0;
    }
    KEY_bPressed = 0;
    STATE_Set(STATE_MENU);
    return 0;
}
