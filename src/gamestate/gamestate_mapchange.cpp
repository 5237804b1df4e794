// Least form until this module lands.
#include "gamestate/gamestate_mapchange.h"

MAPCHANGEINFO MAPCHANGE_Info;

void MAPCHANGE_Set(int32_t map, int32_t tileX, int32_t tileY, int32_t facing) {
    MAPCHANGE_Info = MAPCHANGEINFO{static_cast<int16_t>(map), static_cast<int16_t>(tileX), static_cast<int16_t>(tileY),
                                   static_cast<int16_t>(facing)};
}
