// Least form until this module lands.
#include "character/s_character_location.h"

void CHARLOCSYSTEM_Create() {}
void CHARLOCSYSTEM_Initialize() {}
