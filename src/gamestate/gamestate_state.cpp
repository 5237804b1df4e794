// Least form until this module lands.
#include "gamestate/gamestate_state.h"

#include "host/host_trace.h"

int32_t GAMESTATE_nState;
uint8_t GAMESTATE_bNetworkMode;
void GAMESTATE_SetState(uint32_t state) {
    host::trace("GAMESTATE_SetState", state);
    GAMESTATE_nState = static_cast<int32_t>(state);
}
