/*
 * Turns the GL view's touch events into calls to handleCletEvent, or to the test sink. It keeps
 * the last point of a touch so that moves go out as steps, and passes the other event codes
 * through with only their low 32 bits or a copied point pair.
 */
#include "shell/CustomWrapper.h"

#include "engine/main.h"

namespace {

// The last absolute touch point.
int32_t point_x = 0;
int32_t point_y = 0;
CustomWrapper_EventSink g_sink = nullptr;

void Send(uint32_t event, int32_t* point, int32_t value) {
    if (g_sink)
        g_sink(event, point, value);
    else
        handleCletEvent(event, point, value);
}

// handleCletEvent takes a point record for touches; the other events carry plain values in the
// same argument, which it only reads as a point for events 23 to 25.
int32_t* AsArgument(int64_t value) { return reinterpret_cast<int32_t*>(static_cast<intptr_t>(value)); }

int32_t Low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// Subtracts in unsigned arithmetic so that a large step wraps instead of overflowing a signed int.
int32_t Minus(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

}  // namespace

void handleCletEventOriginal2Device1(uint32_t event, int64_t first, int64_t second) {
    const int32_t x = Low32(first), y = Low32(second);
    switch (event) {
    case 0x80000001u:
        Send(event, AsArgument(x), y);
        point_x = x;
        point_y = y;
        break;
    case 0x80000002u:
        // Sends the step from the last point, so (110, 205) after (100, 200) goes out as (10, 5),
        // and then makes this point the base.
        Send(event, AsArgument(Minus(x, point_x)), Minus(y, point_y));
        point_x = x;
        point_y = y;
        break;
    case 0x80000003u:
        Send(event, AsArgument(x), y);
        point_x = 0;
        point_y = 0;
        break;
    case 0x80000004u:
    case 0x80000005u:
    case 0x80000006u:
        Send(event, AsArgument(first), y);
        break;
    case 23:
    case 24:
    case 25: {
        const int32_t* p = reinterpret_cast<const int32_t*>(static_cast<intptr_t>(first));
        if (p == nullptr) break;
        // The pair is copied so the receiver, which gets a writable pointer, cannot change the
        // caller's pair.
        int32_t copy[2] = {p[0], p[1]};
        Send(event, copy, 0);
        break;
    }
    default:
        break;
    }
}

void CustomWrapper_SetEventSink(CustomWrapper_EventSink sink) { g_sink = sink; }

void CustomWrapper_Reset() {
    point_x = 0;
    point_y = 0;
}
