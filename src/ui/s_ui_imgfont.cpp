// Least form until this module lands.
#include "ui/s_ui_imgfont.h"

void IMGFONT_Create() {}
