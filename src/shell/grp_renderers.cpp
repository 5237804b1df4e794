#include "shell/grp_renderers.h"

#include "platform/RZ_types.h"

#include <type_traits>

int64_t __DEVICE_X, __DEVICE_Y;
int64_t __VIEWPORT_WIDTH, __VIEWPORT_HEIGHT;
int64_t __ORIGIN_WIDTH, __ORIGIN_HEIGHT;
int64_t __DEVICE_HEIGHT;
int64_t __viewType;

namespace {
// What a stub answers: nothing, or 0 where the operation has a result.
template <class R>
R stub_result() {
    if constexpr (std::is_void_v<R>) return;
    else return R{};
}
}  // namespace

// The software and GL back ends draw nothing yet: every operation is a stub.
#define RZ_GRP_BACKEND_STUBS(name, ret, params, args)       \
    ret RZFB_##name params { return stub_result<ret>(); }   \
    ret RZOGL_##name params { return stub_result<ret>(); }
RZ_GRP_SLOTS(RZ_GRP_BACKEND_STUBS)
#undef RZ_GRP_BACKEND_STUBS

// The minimal set: stubs answering 0 or nothing, except the font measures (not supported)
// and _grpInitialize, defined below.
#define RZ_GRP_MINIMAL_STUB(name, ret, params, args) \
    ret _##name params { return stub_result<ret>(); }
#define RZ_GRP_MINIMAL_SLOTS(X)                                                              \
    X(GRP_GET_FRAME_BUFFER_POINTER, void*, (RZ_Handle fb), (fb))                             \
    X(GRP_GET_FRAME_BUFFER_WIDTH, RZ_Int, (RZ_Handle fb), (fb))                              \
    X(GRP_GET_FRAME_BUFFER_HEIGHT, RZ_Int, (RZ_Handle fb), (fb))                             \
    X(GRP_GET_FRAME_BUFFER_BPL, RZ_Int, (RZ_Handle fb), (fb))                                \
    X(GRP_GET_FRAME_BUFFER_BPP, RZ_Int, (RZ_Handle fb), (fb))                                \
    X(GRP_GET_FRAME_BUFFER_ID, RZ_Int, (RZ_Handle fb), (fb))                                 \
    X(grpGetScreenFrameBuffer, RZ_Handle, (RZ_Int display), (display))                      \
    X(grpCreateOffScreenFrameBuffer, RZ_Handle, (RZ_Int w, RZ_Int h), (w, h))               \
    X(grpDestroyOffScreenFrameBuffer, void, (RZ_Handle fb), (fb))                           \
    X(grpInitContext, void, (RZ_Handle ctx), (ctx))                                         \
    X(grpSetContext, void, (RZ_Handle ctx, RZ_Int index, RZ_Handle value), (ctx, index, value)) \
    X(grpGetContext, RZ_Handle, (RZ_Handle ctx, RZ_Int index), (ctx, index))                \
    X(grpGetPixelFromRGB, RZ_Int, (RZ_Int r, RZ_Int g, RZ_Int b), (r, g, b))                \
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
    X(grpGetDisplayInfo, RZ_Int, (RZ_Int display, void* info), (display, info))             \
    X(grpGetFont, RZ_Handle, (RZ_Int face, RZ_Int size, RZ_Int style), (face, size, style)) \
    X(grpGetImageFrameBuffer, RZ_Handle, (RZ_Handle image), (image))                        \
    X(grpCreateImage, RZ_Int, (RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end), (image, data, start, end)) \
    X(grpCreateImageEx, RZ_Int, (RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end, RZ_Int format), (image, data, start, end, format)) \
    X(grpCreateImageWithFilename, RZ_Int, (RZ_Handle* image, const char* name), (image, name)) \
    X(grpDrawImage, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle image, RZ_Int sx, RZ_Int sy, RZ_Handle ctx), (fb, x, y, w, h, image, sx, sy, ctx)) \
    X(grpDestroyImage, void, (RZ_Handle image), (image))                                    \
    X(grpDrawString, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, const char* text, RZ_Int len, RZ_Handle ctx), (fb, x, y, text, len, ctx)) \
    X(grpUninitialize, void, (), ())                                                        \
    X(grpDeviceRotate, void, (RZ_Int orientation), (orientation))                           \
    X(grpSetDeviceParam, void, (RZ_Int param, void* value), (param, value))                 \
    X(grpSetDeviceRenderArea, void, (RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h), (x, y, w, h)) \
    X(grpGetDeviceRenderArea, void, (RZ_Int* x, RZ_Int* y, RZ_Int* w, RZ_Int* h), (x, y, w, h)) \
    X(grpGetImageProperty, RZ_Int, (RZ_Handle image, RZ_Int property), (image, property))   \
    X(grpFillRound, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int r, RZ_Handle ctx), (fb, x, y, r, ctx)) \
    X(grpFillEllipse, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx), (fb, x, y, w, h, ctx)) \
    X(grpFillRoundRect, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int aw, RZ_Int ah, RZ_Handle ctx), (fb, x, y, w, h, aw, ah, ctx)) \
    X(grpDrawRound, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int r, RZ_Handle ctx), (fb, x, y, r, ctx)) \
    X(grpDrawEllipse, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx), (fb, x, y, w, h, ctx)) \
    X(grpDrawRoundRect, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Int aw, RZ_Int ah, RZ_Handle ctx), (fb, x, y, w, h, aw, ah, ctx)) \
    X(grpBegin, void, (), ())                                                               \
    X(grpEnd, void, (), ())                                                                 \
    X(grpCreateMask, RZ_Int, (RZ_Handle* mask, const uint8_t* data, RZ_Int start, RZ_Int end), (mask, data, start, end)) \
    X(grpCreateImageFromMemory, RZ_Int, (RZ_Handle* image, const void* pixels, RZ_Int w, RZ_Int h, RZ_Int format), (image, pixels, w, h, format)) \
    X(grpCreateMaskFromMemory, RZ_Int, (RZ_Handle* mask, const void* pixels, RZ_Int w, RZ_Int h, RZ_Int format), (mask, pixels, w, h, format)) \
    X(grpDrawImageWithMask, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle image, RZ_Int sx, RZ_Int sy, RZ_Handle mask, RZ_Handle ctx), (fb, x, y, w, h, image, sx, sy, mask, ctx)) \
    X(grpDrawStringByUTF8, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, const char* text, RZ_Int len, RZ_Handle ctx), (fb, x, y, text, len, ctx)) \
    X(grpSetClipping, void, (RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h), (fb, x, y, w, h)) \
    X(grpCreateTextureDataFromSelfDecoder, RZ_Int, (void** out, const uint8_t* data, RZ_Int len, RZ_Int format), (out, data, len, format))
RZ_GRP_MINIMAL_SLOTS(RZ_GRP_MINIMAL_STUB)
#undef RZ_GRP_MINIMAL_STUB

RZ_Int _grpGetFontHeight(RZ_Handle) { return RZ_ERR_NOT_SUPPORTED; }
RZ_Int _grpGetStringWidth(RZ_Handle, const char*, RZ_Int) { return RZ_ERR_NOT_SUPPORTED; }
RZ_Int _grpGetStringWidthByUTF8(RZ_Handle, const char*, RZ_Int) { return RZ_ERR_NOT_SUPPORTED; }

// Reads only the second value: a pointer to the screen width and height as two 64-bit values.
void _grpInitialize(RZ_Handle, RZ_Handle size, RZ_Handle, RZ_Handle, RZ_Handle, RZ_Handle) {
    const int64_t* wh = reinterpret_cast<const int64_t*>(size);
    if (wh == nullptr) return;
    __VIEWPORT_WIDTH = __ORIGIN_WIDTH = wh[0];
    __VIEWPORT_HEIGHT = __ORIGIN_HEIGHT = __DEVICE_HEIGHT = wh[1];
    __DEVICE_X = __DEVICE_Y = 0;
    __viewType = 0;
}
