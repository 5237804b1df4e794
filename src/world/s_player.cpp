// Least form until this module lands.
#include "world/s_player.h"

CHARACTER* PLAYER_pMainPlayer;
CHARACTER* PLAYER_pActivePlayer;
