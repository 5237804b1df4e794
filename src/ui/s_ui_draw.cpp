// Least form until the UI drawing primitives land.
#include "ui/s_ui_draw.h"

#include "host/host_trace.h"

void UI_DrawNumber(uint32_t value, int32_t x, int32_t y, int32_t alignment, SPRITE* digits) {
    host::trace("UI_DrawNumber", static_cast<long>(value), x, y, alignment, reinterpret_cast<long>(digits));
}
