// Least form until this module lands.
#include "world/s_objview.h"

void OBJVIEWPOOL_Create() {}
