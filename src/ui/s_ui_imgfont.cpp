// Least form until this module lands: the glyphs are not loaded, so nothing is drawn.
#include "ui/s_ui_imgfont.h"

void IMGFONT_Create() {}
void IMGFONT_DrawChar(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
int32_t IMGFONT_DrawString(const char*, int32_t, int32_t, int32_t, int32_t, uint32_t) { return 0; }
int32_t IMGFONT_DrawNumber(int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) { return 0; }
