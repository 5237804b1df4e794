// Inside the software 2D back end: the module state that its two files share, the target of a
// drawing call, and the active family of primitives. Nothing outside grp_soft*.cpp includes it.
#pragma once
#include <cstdint>

#include "shell/grp_soft.h"

namespace rzfb {

// The memory hooks.
extern void* (*__Alloc)(uint32_t size);
extern void (*__Free)(void* block);
extern void* (*__getPoint)(void* handle);

extern int64_t __framebufferchk;   // 1: the screen's pixel memory is the caller's
extern int64_t __bpp;              // 16 or 32; 0 while not started
extern RZ_Handle __mainFramebuffer;
extern int64_t __w, __h;           // the screen frame buffer's size: the scratch buffers' measure
extern void* __fastcolorID;        // fill cache: one row of __w pixels of the current opaque colour
extern void* __nodeID;             // 128 crossings of 64 bits
extern void* __edgeLeftID;         // __h signed 16-bit values
extern void* __edgeRightID;
extern void* __fastPtrID;          // __w unsigned 16-bit values (scaled copies)

enum { kMaxCrossings = 128 };

// The active pixel format.
extern uint32_t (*__PixelOpAlpha)(uint32_t d, uint32_t s, int64_t a);
extern void (*__RGBFromPixel)(uint32_t p, int64_t* r, int64_t* g, int64_t* b);
extern int64_t (*__PixelFromRGB)(int64_t r, int64_t g, int64_t b);

// Where a drawing call writes: the frame buffer's pixels and size, its clip bounds (the context's
// clip cut to the frame buffer; left <= x < right, top <= y < bottom) and the context.
struct Surface {
    uint8_t* pixels;
    int64_t width, height;
    int64_t left, top, right, bottom;
    const RZ_GrpContext* ctx;
};

// The surface of a drawing call: false (draw nothing) while no family is selected, for a null or
// foreign frame buffer (another depth than the back end's) or a null context.
bool Resolve(RZ_Handle fb, RZ_Handle ctx, Surface* s);

// The active family of primitives (null while none is selected).
extern void (*__Render_Clear)(const Surface& s, int64_t x, int64_t y, int64_t w, int64_t h);
extern void (*__Render_Line)(const Surface& s, int64_t x1, int64_t y1, int64_t x2, int64_t y2);
extern void (*__Render_FillPolygon)(const Surface& s, const int64_t* xs, const int64_t* ys, int64_t n);
extern void (*__Render_Ellipse)(const Surface& s, int64_t cx, int64_t cy, int64_t a, int64_t b);
extern void (*__Render_Pixel)(const Surface& s, int64_t x, int64_t y);
extern void (*__Render_Edge)(const Surface& s);

// Points the family at the primitives of 16 or 32 bits; any other depth leaves none.
void SelectFamily(int64_t bpp);

}  // namespace rzfb
