// Least form until this module lands.
#include "engine/i_gameloader.h"

void GAMELOADER_FlushProgress(const char*, int32_t) {}
