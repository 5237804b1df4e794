// Least form until the software renderer lands.
#include "graphics/i_graphic.h"

int GRP_Initialize() { return 1; }
