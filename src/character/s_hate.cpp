// Least form until this module lands.
#include "character/s_hate.h"

void HATESYSTEM_Create() {}
void HATESYSTEM_Initialize() {}
