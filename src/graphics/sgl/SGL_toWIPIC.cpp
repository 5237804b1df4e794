// Least form until this module lands.
#include "graphics/sgl/SGL_toWIPIC.h"

// Device pixels are twice the logical size.
void SGL_ChangeOrientationPosition(int32_t* x, int32_t* y) {
    if (x) *x /= 2;
    if (y) *y /= 2;
}
