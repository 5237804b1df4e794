// The colour table; the forms and controls are a least form until they land.
#include "ui/s_ui_control.h"

#include "graphics/i_graphic.h"
#include "host/host_trace.h"

uint32_t COLOR_nValue[16];

void COLOR_Initialize() {
    static const uint8_t kRGB[16][3] = {
        {255, 255, 255}, {0, 0, 0},       {32, 144, 32},   {255, 255, 128},
        {40, 192, 0},    {15, 124, 249},  {237, 127, 0},   {192, 128, 192},
        {209, 106, 121}, {161, 63, 231},  {146, 137, 97},  {121, 116, 94},
        {144, 136, 148}, {130, 80, 153},  {168, 0, 255},   {151, 99, 181},
    };
    if (GRP_procGetPixelFromRGB == nullptr) return;
    for (int i = 0; i < 16; ++i) COLOR_nValue[i] = GRP_procGetPixelFromRGB(kRGB[i][0], kRGB[i][1], kRGB[i][2]);
}

void LISTBOXPOOL_Create() {}
// Least form until the list boxes land.
void LISTBOXPOOL_FreeAll() { host::trace("LISTBOXPOOL_FreeAll"); }
