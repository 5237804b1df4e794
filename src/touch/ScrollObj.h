// The scroll object: a small kinetic scroller for touch lists. A finger drags the list along one
// axis, a quick flick keeps it moving with a decaying speed, and a list pulled past either end
// springs back. One instance scrolls the crafting screen's recipe book.
#pragma once
#include <cstdint>

struct SCROLLOBJ;

// The scroller's operations, one table per object.
struct SCROLLOBJ_OPS {
    void (*Initialize)(SCROLLOBJ* obj);
    void (*Finalize)(SCROLLOBJ* obj);
    // Event 1 press, 2 move, 3 release at a coordinate along the list: 1 for a tap (a release
    // without a drag) and whenever the scroller is disabled, else 0.
    int32_t (*KeyEvent)(SCROLLOBJ* obj, int32_t event, int32_t coordinate);
    // One frame of motion: spring back past either end, else glide with the flick's speed.
    void (*Update)(SCROLLOBJ* obj);
    // Enables or disables; either way idle, at position 0.
    void (*SetEnable)(SCROLLOBJ* obj, int32_t flag);
    void (*SetViewSize)(SCROLLOBJ* obj, int32_t range);
    void (*SetPosition)(SCROLLOBJ* obj, float position);
    int32_t (*GetEnable)(const SCROLLOBJ* obj);
    // 1 while pressed or dragging.
    int32_t (*GetStatus)(const SCROLLOBJ* obj);
    // 1 while dragging.
    int32_t (*GetEvent)(const SCROLLOBJ* obj);
    // The position truncated toward 0; 0 while disabled.
    int32_t (*GetPosition)(const SCROLLOBJ* obj);
    // Where a bar's thumb stands along a track of the length: 0 for range 0, else
    // -(position x length) / range within 0..length.
    int32_t (*GetBarPosition)(const SCROLLOBJ* obj, int32_t length);
};

enum {
    SCROLLOBJ_PRESS = 1,
    SCROLLOBJ_MOVE = 2,
    SCROLLOBJ_RELEASE = 3,
    SCROLLOBJ_STATE_IDLE = 0,
    SCROLLOBJ_STATE_PRESSED = 1,
    SCROLLOBJ_STATE_DRAGGING = 17,
    SCROLLOBJ_FLICK_MS = 600,  // a drag this long or longer leaves no speed
};

struct SCROLLOBJ {
    SCROLLOBJ_OPS op;
    uint8_t bEnabled;
    uint8_t nState;          // SCROLLOBJ_STATE_*
    int32_t nRange;          // positions run from 0 down to -range
    int32_t nPressCoord;
    int32_t nLastCoord;
    uint64_t nPressTime;     // milliseconds
    float fVelocity;         // pixels a frame after a flick
    float fPosition;         // 0 at the start, negative when scrolled
    float fPressPosition;    // the position when the finger went down
};

// The recipe book's scroller and the pointer it is reached through (null until initialised).
extern SCROLLOBJ g_scMixKey;
extern SCROLLOBJ* g_pMixKey;

// Fills the object's operations and clears its state; the object.
SCROLLOBJ* Scroll_Initialize(SCROLLOBJ* obj);
// Sets up g_scMixKey and points g_pMixKey at it.
void ScrollObject_Initialize();
