// Least form until this module lands: the glyphs are not loaded, so nothing is drawn.
#include "ui/s_ui_imgfont.h"

#include "graphics/i_sprite.h"

namespace {
// Least form: three empty digit sets, told apart by their addresses.
SPRITE g_digits[3][10];
}  // namespace

void IMGFONT_Create() {}
void IMGFONT_DrawChar(int32_t, int32_t, int32_t, int32_t, uint32_t) {}
int32_t IMGFONT_DrawString(const char*, int32_t, int32_t, int32_t, int32_t, uint32_t) { return 0; }
int32_t IMGFONT_DrawNumber(int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t) { return 0; }
SPRITE* IMGFONT_GetCombatNumberBY() { return g_digits[0]; }
SPRITE* IMGFONT_GetCombatNumberSR() { return g_digits[1]; }
SPRITE* IMGFONT_GetCombatNumberSY() { return g_digits[2]; }
