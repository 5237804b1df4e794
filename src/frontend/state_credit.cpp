// Least form until the credits land: the simple background; a touch or a key returns to the main
// menu.
#include "frontend/state_credit.h"

#include "engine/i_key.h"
#include "engine/m_state.h"
#include "frontend/menustate_util.h"
#include "graphics/w_Graphic.h"
#include "touch/w_UIControlList.h"

int32_t STATE_EnterCredit() {
    MENUSTATEUTIL_CreateLeaveControl();
    return 0;
}
int32_t STATE_ExitCredit() {
    UICONTROLLIST_Destroy(&UI_listControl);
    return 0;
}
int32_t STATE_ProcessCredit() {
    GRPX_Start();
    MAINMENU_DrawSimpleBackground();
    GRPX_End();
    return 0;
}
int32_t STATE_PressKeyCredit(int32_t) {
    KEY_bPressed = 0;
    STATE_Set(STATE_MENU);
    return 0;
}
int32_t Credit_GetOstID() { return 0; }
