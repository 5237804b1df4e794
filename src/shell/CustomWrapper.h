// The touch adapter: the GL view hands every touch to the engine through it.
#pragma once
#include <cstdint>

// Passes a touch event of the GL view on to handleCletEvent: absolute points of a touch
// beginning and ending, moves as steps from the last point, packed points and point records
// unchanged.
void handleCletEventOriginal2Device1(uint32_t event, int64_t first, int64_t second);

// Where the adapter sends events; handleCletEvent unless a test puts a recorder in its place
// (null puts handleCletEvent back).
typedef void (*CustomWrapper_EventSink)(uint32_t event, int32_t* point, int32_t value);
void CustomWrapper_SetEventSink(CustomWrapper_EventSink sink);
// Forgets the last touch point (tests).
void CustomWrapper_Reset();
