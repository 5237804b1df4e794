// Top-level state 14: a two-button screen (new game or continue) that nothing switches to.
#include "frontend/statemainmenu_scenario.h"

#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "graphics/w_Graphic.h"
#include "graphics/w_ImageSystem.h"
#include "touch/w_UIControlList.h"
#include "ui/s_ui_popupmsg.h"

namespace {
// The logical screen the controls are laid out on. ButtonY scales by kH/320, and that factor is 1
// at this size.
constexpr int32_t kW = 480, kH = 320;
constexpr int32_t kMenuUnit = 8;

// Button 0 is at y 107 + 25 = 132 and button 1 is at 184. They are 52 apart, so the 50-high
// buttons leave a 2-pixel gap.
int32_t ButtonY(int32_t id) { return 107 * kH / 320 + 25 + 52 * id; }

void ScenarioButtonLook(const UICONTROL* c, int32_t pressed, int32_t transparency) {
    // The label part follows nExtra. Button 0 uses part 9 (10 when pressed) and button 1 uses part
    // 11 (12 when pressed). The panel is drawn first, so the label lies on top.
    const int32_t label = (c->nExtra == 0 ? 9 : 11) + (pressed ? 1 : 0);
    MENUSTATEUTIL_DrawPartCentred(kMenuUnit, pressed ? 2 : 1, c->x, c->y, transparency);
    MENUSTATEUTIL_DrawPartCentred(kMenuUnit, label, c->x, c->y, transparency);
}

void DrawScenarioButton(UICONTROL* c) { ScenarioButtonLook(c, 0, 0); }

void ButtonEvent(UICONTROL* c, int32_t event) { MENUSTATEUTIL_ButtonPress(c, event); }

void BackEvent(UICONTROL*, int32_t event) {
    // Back acts only on a release, and only while isReleased is zero.
    if (event == UICONTROL_RELEASE && !isReleased) STATE_Set(STATE_MENU);
}

}  // namespace

void HandleNewGameEventAfterAnimation() {
    // Only the two scenario buttons (nExtra 0 or 1) go on. The back button's -1 and a null cursor
    // stop here. The button's nExtra becomes the save-slot screen's enter type.
    if (uiControlCursor == nullptr || uiControlCursor->nExtra < 0 || uiControlCursor->nExtra > 1) return;
    STATESAVESLOT_nEnterType = uiControlCursor->nExtra;
    STATE_Set(STATE_SAVESLOT);
}

void ProcessNewGameButtonAnimation() { MENUSTATEUTIL_StepButtonAnimation(HandleNewGameEventAfterAnimation); }

int32_t STATEMAINMENU_EnterScenario() {
    // Room for three controls: the two scenario buttons and the back button.
    UICONTROLLIST_Create(&UI_listControl, 3);
    for (int32_t id = 0; id < 2; ++id) MENUSTATEUTIL_AddControl(id, kW / 2, ButtonY(id), 233, 50, DrawScenarioButton, ButtonEvent);
    MENUSTATEUTIL_AddControl(-1, kW - 24, 24, 50, 50, MAINMENU_DrawBackButton, BackEvent);
    // isReleased and the cursor are read by the event handlers and the animation step, so entry
    // starts them from a known state.
    isReleased = 0;
    uiControlCursor = nullptr;
    return 0;
}

int32_t STATEMAINMENU_ExitScenario() {
    UICONTROLLIST_Destroy(&UI_listControl);
    return 0;
}

int32_t STATEMAINMENU_ProcessScenario() {
    GRPX_Start();
    MAINMENU_DrawSimpleBackground();
    UICONTROLLIST_Draw(&UI_listControl, 0);
    MENUSTATEUTIL_DrawButtonFocus(DrawScenarioButton, ScenarioButtonLook);
    if (POPUPMSG_bOn & 1) POPUPMSG_Draw();
    GRPX_End();
    // The animation is stepped after the frame is drawn. When it ends, it calls
    // HandleNewGameEventAfterAnimation.
    ProcessNewGameButtonAnimation();
    return 0;
}

int32_t STATEMAINMENU_PressKeyScenario(int32_t key) {
    if (POPUPMSG_bOn & 1) POPUPMSG_PressKey(key);
    return 0;
}
