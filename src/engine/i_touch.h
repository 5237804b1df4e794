// Touch set-up: the input queue with its double-click rule, and the touch configuration read
// from the platform's system properties.
#pragma once
#include <cstdint>

// The touch configuration; texts are zero-terminated.
struct TOUCHINFO {
    char szPointerRepeat[256];
    char szTermSvcOpt[256];
    char szTouchType[256];
    char szTouchMethod[256];
    char szTouchSensitivity[256];
    char szDoubleClick[64];     // the disable flag as "%d", or "Error"
    char szPlatformVersion[64];
    char szTouchUIMode[64];
    uint8_t bTouchSupport;
    uint8_t bDoubleClickDisable;
    uint32_t nDoubleClickTime;      // ms
    uint32_t nDoubleClickDistance;  // squared pixels; 0: no distance test
    uint16_t nPointerRepeat2;
    uint16_t nPointerRepeat1;
    uint8_t nTouchType;         // 0 none reported, 1 full touch, 2 hybrid
    uint8_t nTouchMethod;       // 0 none reported, 3 electrostatic, 4 pressure
    uint8_t nTouchSensitivity;
    uint8_t bExtKeypad;
};

extern TOUCHINFO g_sTouchInfo;

// The input queue with double clicks within 200 ms and 5 pixels.
void TOUCH_Create();
void TOUCH_Destroy();

// Clears and fills the touch configuration.
void TOUCHINFO_GetInfo(uint32_t timeWindow, uint32_t distance);
TOUCHINFO* TOUCHINFO_GetInstance();
// Bit 0 of the touch-supported byte.
int32_t TOUCHINFO_IsSupport();
// Judges a result of RZ_knlGetSystemProperty: 1 when the buffer holds the value, else 0 with an
// error text written into the buffer.
int32_t CHECK_GetSystemPropertyValue(int32_t result, char* buffer);
// No operation has an effect on this platform: the value reads 0.
int32_t OEMC_knlGetSystemOperation(const char* name, uint8_t* value);
int32_t OEMC_knlSetSystemOperation(const char* name, int32_t value);
