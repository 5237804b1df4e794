// The tip box: a text and the box it would be shown in.
#pragma once
#include <cstdint>

struct TIPBOX {
    char* pText;         // kept under the pass mode
    uint8_t nPassMode;   // 0 borrowed, 1 copied, 2 taken over
    int16_t nValue1;     // two values kept for the caller
    int16_t nValue2;
    int16_t x;
    int16_t y;
    int16_t nWidth;
    int16_t nHeight;
};

// Clears the record (once, at loading).
void TIPBOX_Create(TIPBOX* box);
// Releases the box's text.
void TIPBOX_Initialize(TIPBOX* box);
// Fills the box: the text under the pass mode, the width given (or the text's bitmap-font width
// + 11 below 11), x kept on the display, height 23. 1, or 0 for a null box or text or a text that
// cannot be kept (the box is then empty).
int32_t TIPBOX_Make(TIPBOX* box, const char* text, int32_t passMode, int32_t x, int32_t y, int32_t width,
                    int32_t value1, int32_t value2, uint32_t colour);
