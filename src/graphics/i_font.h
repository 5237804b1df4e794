// The Korean/ASCII bitmap font.
#pragma once

void FONT_Load();
