// Least form until this module lands.
#include "gamestate/gamestate_npc.h"

NPCPOPUP NPCPopup;
