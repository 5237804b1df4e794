// Least form until the bitmap font lands.
#include "graphics/i_font.h"

void FONT_Load() {}
