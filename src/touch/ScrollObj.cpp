// The scroll object: drag, flick and spring-back along one axis.
#include "touch/ScrollObj.h"

#include "platform/RZ_kernel.h"

SCROLLOBJ g_scMixKey;
SCROLLOBJ* g_pMixKey = nullptr;

namespace {

// Resets every field except the operations table, leaving the scroller disabled and idle at
// position 0.
void ClearState(SCROLLOBJ* obj) {
    obj->bEnabled = 0;
    obj->nState = SCROLLOBJ_STATE_IDLE;
    obj->nRange = 0;
    obj->nPressCoord = 0;
    obj->nLastCoord = 0;
    obj->nPressTime = 0;
    obj->fVelocity = 0.0f;
    obj->fPosition = 0.0f;
    obj->fPressPosition = 0.0f;
}

void Initialize(SCROLLOBJ* obj) { ClearState(obj); }
void Finalize(SCROLLOBJ* obj) { ClearState(obj); }

// Negative kernel times read as 0, so the unsigned press time does not wrap around to a huge
// value.
uint64_t NowMs() {
    const int64_t now = RZ_knlCurrentTime();
    return now > 0 ? static_cast<uint64_t>(now) : 0;
}

int32_t KeyEvent(SCROLLOBJ* obj, int32_t event, int32_t coordinate) {
    // A disabled scroller answers 1 to every event, the same as a tap, and changes nothing.
    if (obj->bEnabled == 0) return 1;
    const bool touched = obj->nState == SCROLLOBJ_STATE_PRESSED || obj->nState == SCROLLOBJ_STATE_DRAGGING;
    switch (event) {
    case SCROLLOBJ_PRESS:
        obj->nState = SCROLLOBJ_STATE_PRESSED;
        obj->nPressCoord = obj->nLastCoord = coordinate;
        obj->nPressTime = NowMs();
        obj->fPressPosition = obj->fPosition;
        return 0;
    case SCROLLOBJ_MOVE:
        // A move with no press before it is ignored; the first move after a press turns the press
        // into a drag.
        if (!touched) return 0;
        obj->nState = SCROLLOBJ_STATE_DRAGGING;
        obj->nLastCoord = coordinate;
        // The position follows the finger from where the press began: a press at 200 from position
        // -50, then a move to 150, gives -50 - (200 - 150) = -100.
        obj->fPosition = obj->fPressPosition - static_cast<float>(int64_t{obj->nPressCoord} - coordinate);
        return 0;
    case SCROLLOBJ_RELEASE: {
        if (!touched) return 0;
        const bool tap = obj->nState == SCROLLOBJ_STATE_PRESSED;
        obj->nState = SCROLLOBJ_STATE_IDLE;
        // A release with no move in between returns 1 and leaves the position untouched.
        if (tap) return 1;
        // The time held, kept within 0..600 ms: a clock set back while the finger was down must
        // not turn into a flick faster than the drag itself.
        const uint64_t now = NowMs();
        int64_t dt = now >= obj->nPressTime ? static_cast<int64_t>(now - obj->nPressTime) : 0;
        if (dt > SCROLLOBJ_FLICK_MS) dt = SCROLLOBJ_FLICK_MS;
        const int64_t moved = int64_t{obj->nPressCoord} - obj->nLastCoord;
        // The speed shrinks linearly with the hold time and has the opposite sign to nPressCoord
        // minus nLastCoord: a move of 60 in 150 ms gives 60 x (150 - 600) / 600 = -45, and a hold
        // of 600 ms or more gives 0.
        obj->fVelocity = static_cast<float>(moved * (dt - SCROLLOBJ_FLICK_MS) / SCROLLOBJ_FLICK_MS);
        obj->fPosition = obj->fPressPosition - static_cast<float>(int64_t{obj->nPressCoord} - coordinate);
        return 0;
    }
    default: return 0;
    }
}

void Update(SCROLLOBJ* obj) {
    // Motion runs only while idle, so a finger resting on the list holds it still.
    if (obj->bEnabled == 0 || obj->nState != SCROLLOBJ_STATE_IDLE) return;
    const float end = -static_cast<float>(obj->nRange);
    if (obj->fPosition > 0.0f) {
        obj->fVelocity = 0.0f;
        // Past the start, a third of the overshoot is removed each frame: 30 becomes 20, then
        // about 13.3, nearing 0 without reaching it.
        obj->fPosition -= obj->fPosition / 3.0f;
    } else if (obj->fPosition < end) {
        obj->fVelocity = 0.0f;
        // Past the end, the gap to -range shrinks by a third each frame in the same way.
        obj->fPosition += (end - obj->fPosition) / 3.0f;
    } else if (obj->fVelocity != 0.0f) {
        const float v = obj->fVelocity;
        // Each frame keeps two thirds of the speed and moves by the old speed plus the new: a
        // speed of -45 moves the list by -75 and leaves -30.
        obj->fVelocity = v - v / 3.0f;
        obj->fPosition += obj->fVelocity + v;
    }
}

void SetEnable(SCROLLOBJ* obj, int32_t flag) {
    // Both the position and the press position return to 0, but the speed and the range are kept.
    obj->bEnabled = flag != 0 ? 1 : 0;
    obj->nState = SCROLLOBJ_STATE_IDLE;
    obj->fPosition = obj->fPressPosition = 0.0f;
}

void SetViewSize(SCROLLOBJ* obj, int32_t range) { obj->nRange = range; }
void SetPosition(SCROLLOBJ* obj, float position) { obj->fPosition = position; }
int32_t GetEnable(const SCROLLOBJ* obj) { return obj->bEnabled; }

int32_t GetStatus(const SCROLLOBJ* obj) {
    return obj->nState == SCROLLOBJ_STATE_PRESSED || obj->nState == SCROLLOBJ_STATE_DRAGGING ? 1 : 0;
}

int32_t GetEvent(const SCROLLOBJ* obj) { return obj->nState == SCROLLOBJ_STATE_DRAGGING ? 1 : 0; }

int32_t GetPosition(const SCROLLOBJ* obj) { return obj->bEnabled != 0 ? static_cast<int32_t>(obj->fPosition) : 0; }

int32_t GetBarPosition(const SCROLLOBJ* obj, int32_t length) {
    if (obj->nRange == 0) return 0;
    // Example: position -50, range 200 and length 100 give 25; positions above 0 clamp to 0, and
    // positions past the end clamp to length.
    const float at = -(obj->fPosition * static_cast<float>(length)) / static_cast<float>(obj->nRange);
    // The negated test also turns NaN into 0.
    if (!(at > 0.0f)) return 0;
    if (at > static_cast<float>(length)) return length;
    return static_cast<int32_t>(at);
}

}  // namespace

SCROLLOBJ* Scroll_Initialize(SCROLLOBJ* obj) {
    // The table is filled by position, so this order must match the order of the fields in
    // SCROLLOBJ_OPS.
    obj->op = SCROLLOBJ_OPS{Initialize, Finalize, KeyEvent, Update, SetEnable, SetViewSize,
                            SetPosition, GetEnable, GetStatus, GetEvent, GetPosition, GetBarPosition};
    obj->op.Initialize(obj);
    return obj;
}

void ScrollObject_Initialize() { g_pMixKey = Scroll_Initialize(&g_scMixKey); }
