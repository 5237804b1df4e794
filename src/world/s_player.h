// The player: the main and the active character.
#pragma once
#include <cstdint>

struct CHARACTER;

extern CHARACTER* PLAYER_pMainPlayer;    // the hero, or none
extern CHARACTER* PLAYER_pActivePlayer;  // the character under key control
