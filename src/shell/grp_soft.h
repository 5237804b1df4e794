// The software 2D back end (renderer types 0 and 1): frame buffers in memory drawn by the
// processor, the drawing context, six pixel formats with their packed blend, the shape
// primitives (grp_soft_shapes.cpp), images and copies (grp_soft_copy.cpp) and text with the
// built-in Korean bitmap font (grp_soft_text.cpp). Its table operations are the RZFB_ functions
// declared in shell/grp_renderers.h.
#pragma once
#include <cstdint>

#include "platform/RZ_graphic.h"
#include "shell/grp_renderers.h"

// The record behind a frame-buffer handle.
struct RZ_GrpFrameBuffer {
    int64_t width;   // pixels
    int64_t height;
    int64_t bpl;     // bytes per line: width x bpp >> 3
    int64_t bpp;     // 16 or 32
    int64_t id;      // handle of the pixel memory
};

// A custom pixel operation of the context: the new pixel from the destination, the source and
// the context's param1.
typedef uint32_t (*RZ_GrpPixelOp)(uint32_t dst, uint32_t src, int32_t param);

// The drawing context: owned by the caller, set with RZFB_grpInitContext and written and read by
// id with RZFB_grpSetContext / RZFB_grpGetContext (the id of each field is given).
struct RZ_GrpContext {
    int32_t clip[4];        // 0: x1, y1, x2, y2 (x2, y2 exclusive); x1 = -1: the whole target
    int32_t fgPixel;        // 1: drawing colour, a pixel of the active format
    int32_t bgPixel;        // 2: kept, not read
    int32_t transPixel;     // 3: source pixel copies leave out; -1 none
    int32_t alpha;          // 4: 0 to 255; setting it sets param1 too
    int32_t offset[2];      // 10: added to every coordinate of a drawing call
    RZ_GrpPixelOp pixelOp;  // 5: custom pixel operation, or null
    int32_t param1;         // 6: -1 opaque; else the blend alpha or the operation's parameter
    int32_t font;           // 7: kept, not read
    int32_t style;          // 8: kept, not read
    int32_t scale[2];       // 11: scale of copies, 4096 = 1.0
    int32_t mirror;         // 12: copies mirrored left to right
    int32_t angle;          // 13: rotation of copies, 4096 units a turn
    int32_t rotateMode;     // 14: kind of rotated copy
};

// The pixel formats of initialisation.
enum {
    RZFB_FORMAT_000565 = 0,
    RZFB_FORMAT_002664 = 1,
    RZFB_FORMAT_200664 = 2,
    RZFB_FORMAT_B8G8R8AX = 3,
    RZFB_FORMAT_WINDOWS = 4,
    RZFB_FORMAT_WINDOWS_XRGB = 5,
};

// The largest side of a frame buffer: rows and spans are kept in signed 16-bit edge tables.
enum { RZFB_MAX_SIDE = 32767 };

// Starts the back end (the work of RZFB_grpInitialize, whose slot has no result): origin and
// viewport point to two 64-bit values each (width, height), hooks to three memory functions or
// null, buffer is caller-owned screen pixel memory or null, format 0 to 5, viewType the rotate
// view type. 1, or 0 (and nothing kept) for a missing size, a frame buffer of no size or larger
// than RZFB_MAX_SIDE, an unknown format or a failed allocation. A running back end is torn down
// first.
int RZFB_Initialize(const int64_t* origin, const int64_t* viewport, const RZ_GrpMemoryFunctions* hooks, void* buffer,
                    int64_t format, int64_t viewType);
// 1 while the back end is started and can draw.
int RZFB_IsInitialized();

// The three functions of each pixel format.
int64_t __PixelFromRGB_000565(int64_t r, int64_t g, int64_t b);
int64_t __PixelFromRGB_002664(int64_t r, int64_t g, int64_t b);
int64_t __PixelFromRGB_200664(int64_t r, int64_t g, int64_t b);
int64_t __PixelFromRGB_B8G8R8AX(int64_t r, int64_t g, int64_t b);
int64_t __PixelFromRGB_Windows(int64_t r, int64_t g, int64_t b);
int64_t __PixelFromRGB_Windows_XRGB(int64_t r, int64_t g, int64_t b);
void __RGBFromPixel_000565(uint32_t p, int64_t* r, int64_t* g, int64_t* b);
void __RGBFromPixel_002664(uint32_t p, int64_t* r, int64_t* g, int64_t* b);
void __RGBFromPixel_200664(uint32_t p, int64_t* r, int64_t* g, int64_t* b);
void __RGBFromPixel_B8G8R8AX(uint32_t p, int64_t* r, int64_t* g, int64_t* b);
void __RGBFromPixel_Windows(uint32_t p, int64_t* r, int64_t* g, int64_t* b);
void __RGBFromPixel_Windows_XRGB(uint32_t p, int64_t* r, int64_t* g, int64_t* b);
uint32_t __PixelOpAlpha_000565(uint32_t d, uint32_t s, int64_t a);
uint32_t __PixelOpAlpha_002664(uint32_t d, uint32_t s, int64_t a);
uint32_t __PixelOpAlpha_200664(uint32_t d, uint32_t s, int64_t a);
uint32_t __PixelOpAlpha_B8G8R8AX(uint32_t d, uint32_t s, int64_t a);
uint32_t __PixelOpAlpha_Windows(uint32_t d, uint32_t s, int64_t a);
uint32_t __PixelOpAlpha_Windows_XRGB(uint32_t d, uint32_t s, int64_t a);

// ---- Images, copies and text (grp_soft_copy.cpp, grp_soft_text.cpp) ----

// An image's frame buffer is always 16-bit RGB565, also under a 32-bit format; copies read a
// 16-bit source into a 32-bit target through the active format's colours, and test the colour
// key against the source pixel as it is stored.

namespace rzfb {

// The glyph sheet: kGlyphSheetWidth x kGlyphSheetHeight pixels, one bit each (1 = ink), pixel
// (x, y) at bit 7 - i % 8 of byte i / 8, i = y x width + x.
enum { kGlyphSheetWidth = 219, kGlyphSheetHeight = 192 };
extern const uint8_t bitmap[(kGlyphSheetWidth * kGlyphSheetHeight + 7) / 8];
// Sheet x of the cell of a Johab initial, medial or final code (0 to 31; 0 where not valid).
extern const uint8_t FirstPosX[32];
extern const uint8_t MiddlePosX[32];
extern const uint8_t LastPosX[32];
// Where the box drawn for a character without a glyph lies on the sheet.
enum { kNoGlyphX = 32, kNoGlyphY = 180 };

// 4096 x sin(2 pi i / 4096) truncated toward zero, for i of 0 to 2047.
extern const int16_t* const g_sinTable;
// 4096 x cos(2 pi a / 4096) for a of 0 to 4095.
int32_t __Cos12(int32_t a);

}  // namespace rzfb

// The Johab code of a KS X 1001 code (lead byte x 256 + trail byte), or 0.
uint16_t _ConvertFonts_KS2KSSM(uint32_t code);
// The sheet row of the initial consonant's cell before the medial and final codes.
int32_t GrpFonts_GetFirstSrcY(int32_t medial, int32_t final);
