// The option page of the system menu draws nothing of its own (play shows beneath); back returns to
// the system page.
#include "gamestate/gamestate_option.h"

#include "engine/i_key.h"
#include "gamestate/state_game.h"

namespace {
constexpr int32_t kKeyBack = 18;
}  // namespace

void GAMESTATE_EnterOption() {}
void GAMESTATE_ExitOption() {}
void GAMESTATE_DrawOption() {}

void GAMESTATE_PressKeyOption(int32_t key) {
    if (key == KEYSET_nData[kKeyBack]) GAMESTATE_SetState(GAMESTATE_SYSTEM);
}
