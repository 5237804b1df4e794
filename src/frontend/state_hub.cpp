// Least form until the hub invitation lands: entering it passes straight to the main menu.
#include "frontend/state_hub.h"

#include "engine/m_state.h"

int32_t STATE_EnterHub() {
    STATE_Set(STATE_MENU);
    return 0;
}
int32_t STATE_ExitHub() { return 0; }
int32_t STATE_ProcessHub() { return 0; }
