// Least form until this module lands.
#include "ui/s_ui.h"

#include "host/host_trace.h"

void UI_DrawLeftGauge(int32_t x, int32_t y, int32_t width, int32_t height, int32_t value, int32_t maximum,
                      uint32_t color) {
    host::trace("UI_DrawLeftGauge", x, y, width, value, maximum);
}
