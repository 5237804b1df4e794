// The graphics function table: 59 process-wide operation slots filled by renderer type,
// and the RZ_grp dispatchers that jump through them.
#pragma once
#include <cstdint>

// Handles are pointer-sized integers that the slots pass along without looking inside them.
typedef intptr_t RZ_Handle;   // frame buffer, image, font, context or mask handle
// Every coordinate, size and count in the slot signatures is 64-bit, so 32-bit values from callers
// are widened at the call.
typedef int64_t RZ_Int;       // coordinates, sizes and counts

// X(name, result, parameters, arguments) for every slot, in table order.
#define RZ_GRP_SLOTS(X) \
    X(GRP_GET_FRAME_BUFFER_POINTER, void*, (RZ_Handle fb), (fb)) \
    X(GRP_GET_FRAME_BUFFER_WIDTH, RZ_Int, (RZ_Handle fb), (fb)) \
    X(GRP_GET_FRAME_BUFFER_HEIGHT, RZ_Int, (RZ_Handle fb), (fb)) \
    X(GRP_GET_FRAME_BUFFER_BPL, RZ_Int, (RZ_Handle fb), (fb)) \
    X(GRP_GET_FRAME_BUFFER_BPP, RZ_Int, (RZ_Handle fb), (fb)) \
    X(GRP_GET_FRAME_BUFFER_ID, RZ_Int, (RZ_Handle fb), (fb)) \
    X(grpGetScreenFrameBuffer, RZ_Handle, (RZ_Int display), (display)) \
    X(grpCreateOffScreenFrameBuffer, RZ_Handle, (RZ_Int w, RZ_Int h), (w, h)) \
    X(grpDestroyOffScreenFrameBuffer, void, (RZ_Handle fb), (fb)) \
    X(grpInitContext, void, (RZ_Handle ctx), (ctx)) \
    X(grpSetContext, void, (RZ_Handle ctx, RZ_Int index, RZ_Handle value), (ctx, index, value)) \
    X(grpGetContext, void, (RZ_Handle ctx, RZ_Int id, void* out), (ctx, id, out)) \
    X(grpGetPixelFromRGB, RZ_Int, (RZ_Int r, RZ_Int g, RZ_Int b), (r, g, b)) \
    X(grpGetRGBFromPixel, RZ_Int, (RZ_Int pixel, RZ_Int* r, RZ_Int* g, RZ_Int* b), (pixel, r, g, b)) \
    X(grpPutPixel, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Handle ctx), (fb, x, y, ctx)) \
    X(grpDrawLine, void, (RZ_Handle fb, RZ_Int x1, RZ_Int y1, RZ_Int x2, RZ_Int y2, RZ_Handle ctx), (fb, x1, y1, x2, y2, ctx)) \
    X(grpDrawRect, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx), (fb, x, y, w, h, ctx)) \
    X(grpFillRect, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx), (fb, x, y, w, h, ctx)) \
    X(grpDrawPolygon, void, (RZ_Handle fb, const RZ_Int* xs, const RZ_Int* ys, RZ_Int n, RZ_Handle ctx), (fb, xs, ys, n, ctx)) \
    X(grpFillPolygon, void, (RZ_Handle fb, const RZ_Int* xs, const RZ_Int* ys, RZ_Int n, RZ_Handle ctx), (fb, xs, ys, n, ctx)) \
    X(grpCopyFrameBuffer, void, (RZ_Handle dst, RZ_Int dx, RZ_Int dy, RZ_Int w, RZ_Int h, RZ_Handle src, RZ_Int sx, RZ_Int sy, RZ_Handle ctx), (dst, dx, dy, w, h, src, sx, sy, ctx)) \
    X(grpCopyArea, void, (RZ_Handle fb, RZ_Int dx, RZ_Int dy, RZ_Int w, RZ_Int h, RZ_Int sx, RZ_Int sy, RZ_Handle ctx), (fb, dx, dy, w, h, sx, sy, ctx)) \
    X(grpDrawArc, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int start, RZ_Int arc, RZ_Handle ctx), (fb, x, y, w, h, start, arc, ctx)) \
    X(grpFillArc, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int start, RZ_Int arc, RZ_Handle ctx), (fb, x, y, w, h, start, arc, ctx)) \
    X(grpFlushLcd, void, (RZ_Int display, RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h), (display, fb, x, y, w, h)) \
    X(grpGetDisplayInfo, RZ_Int, (RZ_Int display, void* info), (display, info)) \
    X(grpGetFont, RZ_Handle, (RZ_Int face, RZ_Int size, RZ_Int style), (face, size, style)) \
    X(grpGetFontHeight, RZ_Int, (RZ_Handle font), (font)) \
    X(grpGetStringWidth, RZ_Int, (RZ_Handle font, const char* text, RZ_Int len), (font, text, len)) \
    X(grpGetImageFrameBuffer, RZ_Handle, (RZ_Handle image), (image)) \
    X(grpCreateImage, RZ_Int, (RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end), (image, data, start, end)) \
    X(grpCreateImageEx, RZ_Int, (RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end, RZ_Int format), (image, data, start, end, format)) \
    X(grpCreateImageWithFilename, RZ_Int, (RZ_Handle* image, const char* name, RZ_Int reserved, RZ_Int format, RZ_Int source), (image, name, reserved, format, source)) \
    X(grpDrawImage, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle image, RZ_Int sx, RZ_Int sy, RZ_Handle ctx), (fb, x, y, w, h, image, sx, sy, ctx)) \
    X(grpDestroyImage, void, (RZ_Handle image), (image)) \
    X(grpDrawString, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, const char* text, RZ_Int len, RZ_Handle ctx), (fb, x, y, text, len, ctx)) \
    X(grpInitialize, void, (RZ_Handle a1, RZ_Handle a2, RZ_Handle a3, RZ_Handle a4, RZ_Handle a5, RZ_Handle a6), (a1, a2, a3, a4, a5, a6)) \
    X(grpUninitialize, void, (), ()) \
    X(grpDeviceRotate, void, (RZ_Int orientation), (orientation)) \
    X(grpSetDeviceParam, void, (RZ_Int param, void* value), (param, value)) \
    X(grpSetDeviceRenderArea, void, (RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h), (x, y, w, h)) \
    X(grpGetDeviceRenderArea, void, (RZ_Int* out), (out)) \
    X(grpGetImageProperty, RZ_Int, (RZ_Handle image, RZ_Int property), (image, property)) \
    X(grpFillRound, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int r, RZ_Handle ctx), (fb, x, y, r, ctx)) \
    X(grpFillEllipse, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx), (fb, x, y, w, h, ctx)) \
    X(grpFillRoundRect, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int aw, RZ_Int ah, RZ_Handle ctx), (fb, x, y, w, h, aw, ah, ctx)) \
    X(grpDrawRound, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int r, RZ_Handle ctx), (fb, x, y, r, ctx)) \
    X(grpDrawEllipse, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx), (fb, x, y, w, h, ctx)) \
    X(grpDrawRoundRect, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int aw, RZ_Int ah, RZ_Handle ctx), (fb, x, y, w, h, aw, ah, ctx)) \
    X(grpBegin, void, (), ()) \
    X(grpEnd, void, (), ()) \
    X(grpCreateMask, RZ_Int, (RZ_Handle* mask, const uint8_t* data, RZ_Int start, RZ_Int end), (mask, data, start, end)) \
    X(grpCreateImageFromMemory, RZ_Int, (RZ_Handle* image, const void* pixels, RZ_Int w, RZ_Int h, RZ_Int format), (image, pixels, w, h, format)) \
    X(grpCreateMaskFromMemory, RZ_Int, (RZ_Handle* mask, const void* pixels, RZ_Int w, RZ_Int h, RZ_Int format), (mask, pixels, w, h, format)) \
    X(grpDrawImageWithMask, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle image, RZ_Int sx, RZ_Int sy, RZ_Handle ctx, RZ_Handle mask, RZ_Int mx, RZ_Int my), (fb, x, y, w, h, image, sx, sy, ctx, mask, mx, my)) \
    X(grpDrawStringByUTF8, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, const char* text, RZ_Int len, RZ_Handle ctx), (fb, x, y, text, len, ctx)) \
    X(grpGetStringWidthByUTF8, RZ_Int, (RZ_Handle font, const char* text, RZ_Int len), (font, text, len)) \
    X(grpSetClipping, void, (RZ_Handle ctx), (ctx)) \
    X(grpCreateTextureDataFromSelfDecoder, RZ_Int, (void* record, uint8_t* data, RZ_Int length, RZ_Int powerOfTwo, RZ_Int format), (record, data, length, powerOfTwo, format))

// Operation types and the slots: __RZ_<name>.
#define RZ_GRP_DECLARE_SLOT(name, ret, params, args) \
    typedef ret(*RZ_##name##_Fn) params;             \
    extern RZ_##name##_Fn __RZ_##name;
// Each entry expands into a function-pointer type RZ_<name>_Fn and an extern __RZ_<name>.
// RZ_graphic.cpp defines, fills and clears the pointers from the same list, so adding an entry
// here reaches all of those steps at once. Each renderer set then needs a function of that name
// with the RZOGL_, RZFB_ and _ prefixes, or the build fails.
RZ_GRP_SLOTS(RZ_GRP_DECLARE_SLOT)
#undef RZ_GRP_DECLARE_SLOT

enum { RZ_GRP_SLOT_COUNT = 59 };

// Fills the table with the set of the renderer type: 1, or 0 for a type outside 0..6.
int InitializeRendererFunctions(uint32_t type);

// The dispatchers: each jumps through its slot with the caller's arguments unchanged.
inline void RZ_grpInitialize(RZ_Handle a1, RZ_Handle a2, RZ_Handle a3, RZ_Handle a4, RZ_Handle a5, RZ_Handle a6) {
    // There is no null check, so InitializeRendererFunctions must already have filled the table,
    // or this jumps through a null pointer.
    __RZ_grpInitialize(a1, a2, a3, a4, a5, a6);
}
inline void RZ_grpUninitialize() { __RZ_grpUninitialize(); }
inline void RZ_grpDeviceRotate(RZ_Int orientation) { __RZ_grpDeviceRotate(orientation); }
// The value pointer is handed to the renderer as is; what it must point at depends on param and on
// the installed set.
inline void RZ_grpSetDeviceParam(RZ_Int param, void* value) { __RZ_grpSetDeviceParam(param, value); }
// Nothing here checks that Begin and End calls pair up.
inline void RZ_grpBegin() { __RZ_grpBegin(); }
inline void RZ_grpEnd() { __RZ_grpEnd(); }
// The return value, and anything stored through image, come straight from the installed renderer
// set.
inline RZ_Int RZ_grpCreateImage(RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end) {
    return __RZ_grpCreateImage(image, data, start, end);
}
// When the software set is installed, this slot keeps whatever grpCreateImageEx held before that
// set was installed, and that can still be null after RZ_grpResetTable.
inline RZ_Int RZ_grpCreateImageEx(RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end, RZ_Int format) {
    return __RZ_grpCreateImageEx(image, data, start, end, format);
}
// This one is written by hand; it behaves like the macro-generated getters below.
inline RZ_Int RZ_GRP_GET_FRAME_BUFFER_ID(RZ_Handle fb) { return __RZ_GRP_GET_FRAME_BUFFER_ID(fb); }

// Generates an inline RZ_<name> that returns the slot's result. Each use must repeat the parameter
// and argument lists of its RZ_GRP_SLOTS entry exactly, because the macro does not read them from
// there.
#define RZ_GRP_DISPATCH(name, ret, params, args) \
    inline ret RZ_##name params { return __RZ_##name args; }
// Slots with neither a hand-written nor a generated wrapper in this header, such as grpDrawLine,
// are reached through their __RZ_<name> pointers.
RZ_GRP_DISPATCH(GRP_GET_FRAME_BUFFER_POINTER, void*, (RZ_Handle fb), (fb))
RZ_GRP_DISPATCH(GRP_GET_FRAME_BUFFER_WIDTH, RZ_Int, (RZ_Handle fb), (fb))
RZ_GRP_DISPATCH(GRP_GET_FRAME_BUFFER_HEIGHT, RZ_Int, (RZ_Handle fb), (fb))
RZ_GRP_DISPATCH(GRP_GET_FRAME_BUFFER_BPL, RZ_Int, (RZ_Handle fb), (fb))
RZ_GRP_DISPATCH(GRP_GET_FRAME_BUFFER_BPP, RZ_Int, (RZ_Handle fb), (fb))
RZ_GRP_DISPATCH(grpGetScreenFrameBuffer, RZ_Handle, (RZ_Int display), (display))
RZ_GRP_DISPATCH(grpCreateOffScreenFrameBuffer, RZ_Handle, (RZ_Int w, RZ_Int h), (w, h))
RZ_GRP_DISPATCH(grpGetPixelFromRGB, RZ_Int, (RZ_Int r, RZ_Int g, RZ_Int b), (r, g, b))
RZ_GRP_DISPATCH(grpGetRGBFromPixel, RZ_Int, (RZ_Int pixel, RZ_Int* r, RZ_Int* g, RZ_Int* b), (pixel, r, g, b))
RZ_GRP_DISPATCH(grpGetDisplayInfo, RZ_Int, (RZ_Int display, void* info), (display, info))
#undef RZ_GRP_DISPATCH

// View bias and margins of a presented software frame buffer (frame-buffer pixels).
extern int64_t X_VIEW_BIAS, Y_VIEW_BIAS, MARGIN_WIDTH, MARGIN_HEIGHT;
// Widens the 32-bit values into the 64-bit globals, which keep them until the next call or
// RZ_grpResetTable.
void InitializeViewBias(int32_t x, int32_t y);
// Same storage rule as the view bias: the values persist until replaced or reset.
void InitializeMargin(int32_t width, int32_t height);

// The back-light call: does nothing, always -1.
int RZ_miscBackLight(int a, int b, int c, int d);

// Empties every slot and zeroes bias and margins, as at process start (tests).
void RZ_grpResetTable();

// The display information record filled by the grpGetDisplayInfo operation.
struct RZ_GrpDisplayInfo {
    // The record is nine 32-bit fields, 36 bytes with no padding. The slot receives it as void*,
    // so nothing checks that the caller passed a record of this type.
    uint32_t bpp;        // bits per pixel of the frame buffer's pixel format
    uint32_t depth;      // 16
    uint32_t width;
    uint32_t height;
    uint32_t bpl;        // bytes per line
    uint32_t reserved;   // 0
    // The masks come in the order red, blue, green, not RGB, and a reader of the record must
    // follow this layout.
    uint32_t redMask;
    uint32_t blueMask;
    uint32_t greenMask;
};
