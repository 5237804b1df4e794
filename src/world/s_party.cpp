// Least form until this module lands.
#include "world/s_party.h"

void PARTY_Initialize() {}
