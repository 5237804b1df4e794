// Least form until this module lands.
#include "world/s_weather.h"

#include "host/host_trace.h"

void WEATHERSYSTEM_Create() {}
void WEATHERSYSTEM_Initialize() {}
int32_t WEATHERSYSTEM_Add(int32_t kind, int32_t x, int32_t y) {
    host::trace("WEATHERSYSTEM_Add", kind, x, y);
    return 1;
}
