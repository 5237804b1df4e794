// The help page of the system menu draws nothing of its own (play shows beneath); back returns to
// the system page.
#include "gamestate/gamestate_help.h"

#include "engine/i_key.h"
#include "gamestate/state_game.h"

namespace {
constexpr int32_t kKeyBack = 18;
}  // namespace

void GAMESTATE_EnterHelp() {}
void GAMESTATE_ExitHelp() {}
void GAMESTATE_DrawHelp() {}

void GAMESTATE_PressKeyHelp(int32_t key) {
    if (key == KEYSET_nData[kKeyBack]) GAMESTATE_SetState(GAMESTATE_SYSTEM);
}
