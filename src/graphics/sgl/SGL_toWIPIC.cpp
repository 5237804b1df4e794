// Least form until this module lands.
#include "graphics/sgl/SGL_toWIPIC.h"

int32_t g_pSGLLang = 0;

// Device pixels are twice the logical size.
void SGL_ChangeOrientationPosition(int32_t* x, int32_t* y) {
    if (x) *x /= 2;
    if (y) *y /= 2;
}

void SGL_SetLanguage(int32_t language) { g_pSGLLang = language; }
