// Least form until this module lands.
#include "ui/s_ui_imgfont.h"

#include "graphics/i_sprite.h"

namespace {
// Least form: three empty digit sets, told apart by their addresses.
SPRITE g_digits[3][10];
}  // namespace

void IMGFONT_Create() {}
SPRITE* IMGFONT_GetCombatNumberBY() { return g_digits[0]; }
SPRITE* IMGFONT_GetCombatNumberSR() { return g_digits[1]; }
SPRITE* IMGFONT_GetCombatNumberSY() { return g_digits[2]; }
