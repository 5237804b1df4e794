// The 2D library's flat interface.
#pragma once
#include <cstdint>

// Language index for text rendering (0 English, 1 Korean, 2 Japanese, 3 French, 4 and 5 Chinese).
extern int32_t g_pSGLLang;

// Converts a device touch point in place to the 480x320 logical screen.
void SGL_ChangeOrientationPosition(int32_t* x, int32_t* y);
// Stores the language index for text rendering in g_pSGLLang.
void SGL_SetLanguage(int32_t language);
