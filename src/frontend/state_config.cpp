// Least form until the configuration screen lands: the simple background; a touch or a key
// returns to the main menu.
#include "frontend/state_config.h"

#include "engine/i_key.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "graphics/w_Graphic.h"
#include "touch/w_UIControlList.h"

int32_t STATE_EnterConfig() {
    MENUSTATEUTIL_CreateLeaveControl();
    return 0;
}
int32_t STATE_ExitConfig() {
    UICONTROLLIST_Destroy(&UI_listControl);
    return 0;
}
int32_t STATE_ProcessConfig() {
    GRPX_Start();
    MAINMENU_DrawSimpleBackground();
    GRPX_End();
    return 0;
}
int32_t STATE_PressKeyConfig(int32_t) {
    KEY_bPressed = 0;
    STATE_Set(STATE_MENU);
    return 0;
}
