// Least form until this module lands.
#include "touch/ScrollObj.h"

void ScrollObject_Initialize() {}
