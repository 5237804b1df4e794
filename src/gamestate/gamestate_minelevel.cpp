// Least form until this module lands.
#include "gamestate/gamestate_minelevel.h"

#include "host/host_trace.h"
#include "ui/s_ui_pinput.h"

uint8_t MINELEVEL_nGrade = 0;

void GAMESTATE_EnterSiegeItem() { host::trace("GAMESTATE_EnterSiegeItem"); }
void GAMESTATE_ExitSiegeItem() { host::trace("GAMESTATE_ExitSiegeItem"); }
void GAMESTATE_ProcessSiegeItem() { host::trace("GAMESTATE_ProcessSiegeItem"); }
void GAMESTATE_DrawSiegeItem() { host::trace("GAMESTATE_DrawSiegeItem"); }
void GAMESTATE_PressKeySiegeItem(int32_t key) { host::trace("GAMESTATE_PressKeySiegeItem", key); }
// Least forms until this sub-state lands: it opens the input form, draws it and hands it the keys.
void GAMESTATE_EnterChatForce() {
    host::trace("GAMESTATE_EnterChatForce");
    PINPUT_Create(PINPUT_TEXT, nullptr, nullptr, 16, 1);
}
void GAMESTATE_ExitChatForce() {
    host::trace("GAMESTATE_ExitChatForce");
    PINPUT_Destroy();
}
void GAMESTATE_DrawChatForce() {
    host::trace("GAMESTATE_DrawChatForce");
    PINPUT_Draw();
}
void GAMESTATE_PressKeyChatForce(int32_t key) {
    host::trace("GAMESTATE_PressKeyChatForce", key);
    PINPUT_KeyPressed(key);
}
void GAMESTATE_EnterMineLevel() { host::trace("GAMESTATE_EnterMineLevel"); }
void GAMESTATE_ExitMineLevel() { host::trace("GAMESTATE_ExitMineLevel"); }
void GAMESTATE_ProcessMineLevel() { host::trace("GAMESTATE_ProcessMineLevel"); }
void GAMESTATE_DrawMineLevel() { host::trace("GAMESTATE_DrawMineLevel"); }
void GAMESTATE_PressKeyMineLevel(int32_t key) { host::trace("GAMESTATE_PressKeyMineLevel", key); }
