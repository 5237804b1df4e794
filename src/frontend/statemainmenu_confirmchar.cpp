// Least form until this module lands: entering confirms a new game in slot 0 with the hero class
// of the settings, and the game starts.
#include "frontend/statemainmenu_confirmchar.h"

#include "engine/i_game.h"
#include "engine/m_state.h"
#include "frontend/statemainmenu_selectclass.h"
#include "host/host_settings.h"

int32_t STATEMAINMENU_EnterConfirmChar() {
    GAMEINFO_nActiveSlot = 0;
    CREATECHARACTER_nFocusClass = static_cast<uint8_t>(host::setting(host::kSettingNewGameClass)[0] - '0');
    STATE_Set(STATE_GAME);
    return 0;
}
int32_t STATEMAINMENU_ExitConfirmChar() { return 0; }
int32_t STATEMAINMENU_ProcessConfirmChar() { return 0; }
int32_t STATEMAINMENU_PressKeyConfirmChar(int32_t) { return 0; }
