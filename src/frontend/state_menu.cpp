// Top-level state 6: the main menu. Four large buttons (new game, continue, credits, more
// games), the configuration button and the hub icon over an animated background; the game
// notice received at start is shown once on its tenth frame.
#include "frontend/state_menu.h"

#include <climits>

#include "engine/i_math.h"
#include "engine/i_sound.h"
#include "engine/m_state.h"
#include "engine/main.h"
#include "frontend/menustate_util.h"
#include "frontend/s_save.h"
#include "frontend/state_title.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "online/hub_glue.h"
#include "online/sns_buttons.h"
#include "platform/RZ_kernel.h"
#include "shell/w_Extend.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"

// Frames since entering the menu. They drive the opening fade, the title scale and the one-time
// notice.
int32_t mainMenuFrameCnt;
uint32_t saveFileExistFlag;

namespace {
constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kMenuUnit = 8, kTitleUnit = 7, kHubUnit = 14;
constexpr int32_t kOpeningFrames = 10;
constexpr int32_t kNoticeFrame = 10;

struct BigButton {
    int32_t y;              // draw y; the hit centre is 25 lower
    int32_t label, pressed; // label parts
    int32_t labelDy;
};
// Indexed by each big button's nExtra, 0 to 3. Rows are 48 pixels apart.
const BigButton kButtons[4] = {{117, 9, 10, 15}, {165, 11, 12, 15}, {213, 5, 6, 16}, {261, 7, 8, 16}};
constexpr int32_t kMoreGamesOffLabel = 23;

// Whether the more-games button acts: the player is logged in to the hub or a save exists.
bool MoreGamesOn() { return NRV_HubIsLogin() == 1 || saveFileExistFlag == 1; }

int32_t LabelOf(int32_t id, bool pressed) {
    // Button 3 shows its off label whenever MoreGamesOn is false, pressed or not.
    if (id == 3 && !MoreGamesOn()) return kMoreGamesOffLabel;
    return pressed ? kButtons[id].pressed : kButtons[id].label;
}

// Transparency of the fading-in buttons and the effect circle.
int32_t OpeningFade(int32_t step) { return mainMenuFrameCnt < kOpeningFrames ? 100 - step * mainMenuFrameCnt : 0; }

void BigButtonLook(const UICONTROL* c, int32_t pressed, int32_t transparency) {
    // A pressed button uses part set 2, otherwise part set 1. The label is centred on the screen's
    // middle and offset by the row's labelDy.
    MENUSTATEUTIL_DrawButtonParts(kMenuUnit, pressed ? 2 : 1, c->x, c->y, LabelOf(c->nExtra, pressed != 0), kW / 2,
                                  c->y + kButtons[c->nExtra].labelDy, transparency);
}

void DrawBigButton(UICONTROL* c) { BigButtonLook(c, 0, OpeningFade(10)); }

void ButtonEvent(UICONTROL* c, int32_t event) {
    if (MENUSTATEUTIL_ButtonPress(c, event)) SOUNDSYSTEM_Play(1);
}

void DrawConfig(UICONTROL* c) { UICONTROL_DrawDefault(c, kMenuUnit, 19, 20); }

void ConfigEvent(UICONTROL*, int32_t event) {
    // ConfigEvent only reads isReleased. HubEvent sets it, after which the configuration button no
    // longer acts.
    if (event == UICONTROL_RELEASE && !isReleased) STATE_Set(STATE_CONFIG);
}

void DrawHub(UICONTROL* c) { MENUSTATEUTIL_DrawPartCentred(kHubUnit, 4, c->x, c->y, 0); }

void HubEvent(UICONTROL*, int32_t event) {
    if (event != UICONTROL_RELEASE || isReleased) return;
    // Setting the flag blocks repeated releases and the configuration button. STATE_EnterMenu
    // clears it.
    isReleased = 1;
    NRV_HubMain();
}

}  // namespace

// n<0 gives 100. Frames 0 to 4 give 100-2n, so n=4 gives 92. Frames 5 to 8 come from the table,
// and from frame 9 the scale is 50.
int32_t MAINMENU_TitleScale(int32_t n) {
    if (n < 0) return 100;
    if (n <= 4) return 100 - 2 * n;
    static const int32_t kLater[4] = {88, 84, 76, 68};
    if (n <= 8) return kLater[n - 5];
    return 50;
}

void DrawMainMenu() {
    SGL_Texture* title = IMGSYS_GetGroup(kTitleUnit);
    DrawTitleBackground();
    const int32_t n = mainMenuFrameCnt;
    GRPX_Scale = MAINMENU_TitleScale(n);
    // On frame 9 the title moves from y 5 to y -5, the same frame its scale drops to 50.
    GRPX_DrawPart(title, kW / 2 + 152, n >= 9 ? -5 : 5, IMGSYS_GetLoc(kTitleUnit, 0), 2, 1, 0);
    GRPX_Scale = 100;
    const IMGLOC* circle = IMGSYS_GetLoc(kTitleUnit, 2);
    if (circle != nullptr) {
        // One full turn every 200 global frames. Global frame 250 gives 50*360/200 = 90 degrees.
        GRPX_Rotate = static_cast<int32_t>(g_nGlobalFrame % 200) * 360 / 200;
        GRPX_DrawPart(title, kW / 2 + 101, 71 - circle->h / 2, circle, 2, 1, OpeningFade(5));
        GRPX_Rotate = 0;
    }
}

void DrawMainMenuButtonFocus() { MENUSTATEUTIL_DrawButtonFocus(DrawBigButton, BigButtonLook); }

void HandleMainMenuEventAfterAnimation() {
    if (uiControlCursor == nullptr) return;
    switch (uiControlCursor->nExtra) {
    case 0:
        // Entry type 0 makes the slot screen start new games, and type 1 makes it resume saved
        // ones.
        STATESAVESLOT_nEnterType = 0;
        STATE_Set(STATE_SAVESLOT);
        break;
    case 1:
        STATESAVESLOT_nEnterType = 1;
        STATE_Set(STATE_SAVESLOT);
        break;
    case 2: STATE_Set(STATE_CREDIT); break;
    case 3:
        // When MoreGamesOn is false, the press animation plays but nothing follows.
        if (MoreGamesOn()) GotoShowMoreGames();
        break;
    default: break;
    }
}

void ProcessMainMenuButtonAnimation() { MENUSTATEUTIL_StepButtonAnimation(HandleMainMenuEventAfterAnimation); }

int32_t STATE_EnterMenu() {
    // Room for seven controls, of which six are added: four big buttons, the configuration button
    // and the hub icon.
    UICONTROLLIST_Create(&UI_listControl, 7);
    for (int32_t id = 0; id < 4; ++id)
        MENUSTATEUTIL_AddControlAt(id, 124, kButtons[id].y, 240, kButtons[id].y + 25, 233, 48, DrawBigButton, ButtonEvent);
    MENUSTATEUTIL_AddControlAt(4, kW - 29, kH - 31, kW - 29, kH - 31, 58, 58, DrawConfig, ConfigEvent);
    MENUSTATEUTIL_AddControlAt(5, kW - 35, 40, kW - 35, 40, 71, 69, DrawHub, HubEvent);
    IMGSYS_UnitLoad(kHubUnit);
    SetHubFirstLoginState(NRV_HubLoadFirstLogin());
    // The SNS button is started and placed only when the like check returns 0. STATE_ExitMenu
    // calls NRV_SNSEnd either way.
    if (NRV_SNSFacebookLike_Check() == 0) {
        NRV_SNSStart();
        NRV_SNSSetButton(2, 0, kH - 80);
    }
    mainMenuFrameCnt = 0;
    uiControlCursor = nullptr;
    isReleased = 0;
    SOUNDSYSTEM_PlayBGM_IPHONE(0);
    // Recomputed on each entry and read by MoreGamesOn. changeFlagValue can overwrite it while the
    // menu runs.
    saveFileExistFlag = SAVE_CheckFile() == 1 ? 1 : 0;
    RZ_knlPrintk("[%s %s:%d] SaveFileExistFlag == %d \n", "state_menu", "STATE_EnterMenu", __LINE__,
                 static_cast<int>(saveFileExistFlag));
    return 0;
}

int32_t STATE_ExitMenu() {
    // Releases what STATE_EnterMenu created: the control list, the hub image unit and the SNS
    // session.
    UICONTROLLIST_Destroy(&UI_listControl);
    IMGSYS_UnitUnload(kHubUnit);
    NRV_SNSEnd();
    return 0;
}

int32_t STATE_ProcessMenu() {
    GRPX_Start();
    DrawMainMenu();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    DrawMainMenuButtonFocus();
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
    // A button's action may leave the menu: nothing of it runs after that.
    ProcessMainMenuButtonAnimation();
    if (STATE_nState != STATE_MENU) return 0;
    // Frames are counted from 0, so this is the eleventh processed frame. The counter only grows,
    // so the notice fires once per entry.
    if (mainMenuFrameCnt == kNoticeFrame) Extend_AlertNotice();
    // Stops at INT_MAX so the counter never wraps back to values that would replay the opening or
    // refire the notice.
    if (mainMenuFrameCnt < INT_MAX) ++mainMenuFrameCnt;
    return 0;
}

int32_t STATE_PressKeyMenu(int32_t) { return 0; }

void changeFlagValue(uint32_t value) { saveFileExistFlag = value; }
