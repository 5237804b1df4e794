// Least form until this module lands.
#include "graphics/w_ImageSystem.h"

void IMGSYS_UnitLoad(int32_t) {}
void GRPI_UnloadImage(GRPIIMAGE* image) {
    if (image) *image = GRPIIMAGE{};
}
