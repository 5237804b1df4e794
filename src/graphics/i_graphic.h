// The software frame-buffer renderer: pixels, runs, lines, rectangles and bitmap-font strings
// drawn into the screen frame buffer under one clip rectangle and the blend filters, and the
// saved copy of the screen.
#pragma once
#include <cstdint>

#include "platform/RZ_graphic.h"

// Pixel-format routines chosen at initialisation.
typedef uint32_t (*GRP_GetPixelFromRGBFunction)(uint32_t r, uint32_t g, uint32_t b);
typedef void (*GRP_GetRGBFromPixelFunction)(uint32_t pixel, uint32_t* r, uint32_t* g, uint32_t* b);
typedef void (*GRP_ConvertPaletteFunction)(void* dst, const void* src, uint32_t count);
// A pixel writer: (destination pixel address, source pixel address).
typedef void (*GRP_CopyPixelFunction)(uint8_t* dst, const uint8_t* src);

// Anchors of the string calls.
enum { GRP_ANCHOR_LEFT = 0, GRP_ANCHOR_RIGHT = 1, GRP_ANCHOR_CENTER = 2 };

// The screen frame buffer.
extern RZ_Handle GRP_MainFrameBuffer;
// The off-screen buffer of the same size that saves the screen.
extern RZ_Handle GRP_BackFrameBuffer;
// Bytes per pixel (2 for RGB565).
extern uint32_t GRP_nBPP;
// Bytes per line.
extern uint32_t GRP_nBPL;
// Frame-buffer size in pixels.
extern uint32_t GRP_nScreenWidth, GRP_nScreenHeight;
// Pixels of pure red, green and blue in the frame-buffer format.
extern uint32_t GRP_nRedMask, GRP_nGreenMask, GRP_nBlueMask;
// Origin of the display area, added to every drawing coordinate.
extern int32_t GRP_nDisplayBX, GRP_nDisplayBY;
// Size of the display area.
extern int32_t GRP_nDisplayW, GRP_nDisplayH;
// Last column and row of the display area.
extern int32_t GRP_nDisplayEX, GRP_nDisplayEY;
// Clip rectangle, both corners inclusive, in frame-buffer coordinates.
extern int32_t GRP_nClipBX, GRP_nClipBY, GRP_nClipEX, GRP_nClipEY;
// Current drawing colour as a frame-buffer pixel (the low GRP_nBPP bytes are used).
extern uint32_t GRP_nColor;
// The pixel-format routines in use.
extern GRP_GetPixelFromRGBFunction GRP_procGetPixelFromRGB;
// The pixel of a colour in the current pixel format; 0 while no format is chosen.
uint32_t GRP_GetPixelFromRGB(uint32_t r, uint32_t g, uint32_t b);
extern GRP_GetRGBFromPixelFunction GRP_procGetRGBFromPixel;
extern GRP_ConvertPaletteFunction GRP_procConvertPalette;
// Set by GRP_SaveLCD; readers redraw from the saved screen and clear it.
extern bool isSaveLcdOn;

// Binds the buffers and resets the drawing state; 1, or 0 without a screen or back buffer.
int32_t GRP_Initialize();
// Sets the display area (clamped to the frame buffer).
void GRP_SetDisplayArea(int32_t x, int32_t y, int32_t w, int32_t h);
// Sets the clip to the rectangle of two corners (any order) inside the display area.
void GRP_SetClip(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Clip = the whole display area.
void GRP_ResetClip();
// One pixel in the current colour.
void GRP_DrawPixel(int32_t x, int32_t y);
// Horizontal run, both ends inclusive.
void GRP_DrawHLine(int32_t x0, int32_t y, int32_t x1);
// Vertical run, both ends inclusive.
void GRP_DrawVLine(int32_t x, int32_t y0, int32_t y1);
// Straight line, both ends inclusive.
void GRP_DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Rectangle outline.
void GRP_DrawRect(int32_t x, int32_t y, int32_t w, int32_t h);
// Filled rectangle.
void GRP_FillRect(int32_t x, int32_t y, int32_t w, int32_t h);
// Sets the colour to (r, g, b) and fills the display area with it.
void GRP_Clear(uint32_t r, uint32_t g, uint32_t b);
// Hands the frame buffer to the screen.
void GRP_Flush();
// Draws a zero-terminated string in the bitmap font.
void GRP_DrawString(const char* str, int32_t x, int32_t y, int32_t anchor);
// Draws bytes start .. start + len - 1 of a zero-terminated string in the bitmap font.
void GRP_DrawSubString(const char* str, uint32_t start, uint32_t len, int32_t x, int32_t y,
                       int32_t anchor);
// Copies the screen into the back buffer and sets isSaveLcdOn.
void GRP_SaveLCD();
// Copies the back buffer over the screen.
void GRP_RestoreLCD();
// Copies the back buffer over the screen shifted by (dx, dy).
void GRP_ScrollLCD(int32_t dx, int32_t dy);
// The pixel writer for the current pixel size and filter state.
GRP_CopyPixelFunction GRP_GetCopyPixelFunction();

// Pixel writers.
void GRP_CopyPixel_Normal2(uint8_t* dst, const uint8_t* src);
void GRP_CopyPixel_Normal4(uint8_t* dst, const uint8_t* src);
void GRP_CopyPixel_NormalEx(uint8_t* dst, const uint8_t* src);
void GRP_CopyPixel_Filter2(uint8_t* dst, const uint8_t* src);
void GRP_CopyPixel_Filter4(uint8_t* dst, const uint8_t* src);
void GRP_CopyPixel_FilterEx(uint8_t* dst, const uint8_t* src);

// RGB565 pixel routines.
uint32_t GRP_GetPixelFromRGB_565(uint32_t r, uint32_t g, uint32_t b);
void GRP_GetRGBFromPixel_565(uint32_t pixel, uint32_t* r, uint32_t* g, uint32_t* b);
void GRP_ConvertPalette_565(void* dst, const void* src, uint32_t count);
// Routines for any other pixel format, through the platform.
uint32_t GRP_GetPixelFromRGB_Default(uint32_t r, uint32_t g, uint32_t b);
void GRP_GetRGBFromPixel_Default(uint32_t pixel, uint32_t* r, uint32_t* g, uint32_t* b);
void GRP_ConvertPalette_Default(void* dst, const void* src, uint32_t count);
