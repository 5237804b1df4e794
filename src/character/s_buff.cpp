// Least form until this module lands.
#include "character/s_buff.h"

void BUFFSYSTEM_Create() {}
void BUFFPOOL_Initialize() {}
