// Least form until this module lands.
#include "world/s_simplenotifier.h"

void SIMPLENOTIFIER_Process() {}
void SIMPLENOTIFIER_Destroy() {}
