/*
 * Implements a 2D drawing back end over the pact GL calls. Images and offscreen buffers are
 * frame-buffer records that hold a texture name. Drawing calls turn context state into matrix,
 * blend and scissor setup and then draw 16.16 fixed-point vertex arrays. Shared globals set by
 * grpInitialize (origin, viewport and device offsets, view type, allocator hooks) drive every
 * coordinate mapping between origin space and the device screen. grpInitialize must therefore run
 * before drawing. Each draw is bracketed by BeginDraw and EndDraw, whose pushes and pops must stay
 * paired, and RZ_grpOglReset returns all module state to its defaults.
 */
#include "shell/grp_ogl.h"

#include <cstring>
#include <utility>
#include <vector>

#include "platform/RZ_imagedecoder.h"
#include "platform/RZ_kernel.h"
#include "shell/grp_image_source.h"
#include "shell/grp_ogl_pact.h"
#include "shell/grp_ogl_text.h"

// The last area passed to grpSetDeviceRenderArea as x, y, w, h in origin coordinates, before any
// mapping; grpGetDeviceRenderArea copies it out.
int64_t g_renderArea[4];
// Holds whether a scissor was on when the latest clip was set, and its box, so __utilResetClipping
// can bring it back; it is one slot, which each __utilSetClipping with a clip overwrites.
RZ_GrpOglClipBackup __clip_backup;
// Allocator hooks for records and pixel blocks. A block from __Alloc is a handle that is turned
// into an address through __getPoint before use. grpInitialize may replace these hooks, and
// RZ_grpOglReset restores these defaults.
void* (*__Alloc)(uint32_t size) = RZ_knlCalloc;
void (*__Free)(void* block) = RZ_knlFree;
void* (*__getPoint)(void* handle) = RZ_GETDPTR;

namespace {

// The screen's frame-buffer record, with id RZOGL_SCREEN_ID, which grpCopyFrameBuffer tests to
// tell the screen from a texture. grpInitialize creates it and grpUninitialize or RZ_grpOglReset
// frees it.
RZ_GrpOglFrameBuffer* __mainFrameBuffer = nullptr;
// The hook set handed to pactInitialize, rebuilt from the three function pointers whenever they
// change.
RZ_GrpMemoryFunctions g_hooks = {RZ_knlCalloc, RZ_knlFree, RZ_GETDPTR};
// The last mapped point of the first or second touch event kind; the second kind sends its change
// from this point.
int32_t g_lastTouch[2];
// __utilSetClipping copies this into __clip_backup, since the box in force is read from here and
// not queried from GL.
int32_t g_scissorBox[4];  // the box this back end last set

// 1.0 in 16.16 fixed point.
constexpr GLfixed kOne = 0x10000;
constexpr int64_t kImageSide = 4096;  // sides of raw-pixel images above this build nothing

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "grp_ogl", function, line, text);
}

void* Address(RZ_Handle handle) { return __getPoint(reinterpret_cast<void*>(handle)); }

RZ_GrpOglFrameBuffer* FrameBuffer(RZ_Handle handle) {
    return static_cast<RZ_GrpOglFrameBuffer*>(Address(handle));
}

// A context handle is the context's address itself and is not resolved through __getPoint.
const RZ_GrpOglContext* Context(RZ_Handle ctx) { return reinterpret_cast<const RZ_GrpOglContext*>(ctx); }

// Saturates instead of wrapping, e.g. 3,000,000,000 becomes INT32_MAX and -3,000,000,000 becomes
// INT32_MIN.
int32_t Clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// An origin coordinate as 16.16 (coordinates beyond the fixed-point range are held at its edge).
GLfixed Fx(int64_t v) {
    // E.g. 100 gives 100 << 16 = 0x640000, and 40000 is held at 32767 so the shift fits in 32
    // bits; negative values shift as two's-complement bits, so -1 gives 0xFFFF0000, which is -1.0.
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    return static_cast<GLfixed>(static_cast<uint32_t>(v) << 16);
}

// a / b in 16.16; 0 for a zero divisor.
GLfixed FxDiv(int64_t a, int64_t b) {
    // The product is formed in 64 bits before the clamp, e.g. a = 32, b = 128 gives 32 * 65536 /
    // 128 = 16384, which is 0.25.
    if (b == 0) return 0;
    return Clamp32(a * 65536 / b);
}

// A zero origin or viewport size thus maps every point to 0 instead of trapping.
int64_t Div(int64_t a, int64_t b) { return b == 0 ? 0 : a / b; }

// ---- Drawing state ----

void SetColour(const RZ_GrpOglContext* c) {
    RZ_Int r = 0, g = 0, b = 0;
    RZOGL_grpGetRGBFromPixel(c->fgPixel, &r, &g, &b);
    // Channel 255 becomes 0xFFFF, just under 1.0; any other value v becomes v * 256, e.g. 128
    // gives 0x8000, which is 0.5.
    auto component = [](RZ_Int v) -> GLfixed { return v == 255 ? 0xFFFF : static_cast<GLfixed>(v * 256); };
    // Alpha has no 255 special case, so an alpha of 255 gives 0xFF00.
    pactColor4x(component(r), component(g), component(b), static_cast<GLfixed>(c->alpha) * 256);
}

// Chooses the blend setup in BeginDraw for untextured shapes, plain textured quads and
// image-with-mask draws; textured and masked draws differ only in blend mode 0.
enum DrawKind { kShape, kTextured, kMasked };

// Order matters: clip first, then a pushed matrix with rotation and scale about pivot plus offset,
// then pushed attributes with blend and alpha, then colour. EndDraw undoes these in reverse, so
// each BeginDraw needs exactly one EndDraw.
void BeginDraw(const RZ_GrpOglContext* c, DrawKind kind) {
    __utilSetClipping(c);
    pactPushMatrix();
    const int64_t ax = static_cast<int64_t>(c->pivot[0]) + c->offset[0];
    const int64_t ay = static_cast<int64_t>(c->pivot[1]) + c->offset[1];
    // The rotation value goes to pactRotatex as a whole 16.16 number about the z axis; translating
    // to (ax, ay) and back keeps pivot plus offset fixed.
    if (c->rotation != 0) {
        pactTranslatex(Fx(ax), Fx(ay), 0);
        pactRotatex(Clamp32(static_cast<int64_t>(c->rotation) * kOne), 0, 0, kOne);
        pactTranslatex(-Fx(ax), -Fx(ay), 0);
    }
    // Scale is in percent, with 100 meaning unchanged, e.g. 50 becomes 32768, which is 0.5. When
    // exactly one axis is negative the geometry is mirrored, which reverses triangle winding, so
    // face culling is turned off.
    if (c->scalePercent[0] != 100 || c->scalePercent[1] != 100) {
        if ((c->scalePercent[0] < 0) != (c->scalePercent[1] < 0)) pactDisable(GL_CULL_FACE);
        pactTranslatex(Fx(ax), Fx(ay), 0);
        pactScalex(Clamp32(static_cast<int64_t>(c->scalePercent[0]) * 65536 / 100),
                   Clamp32(static_cast<int64_t>(c->scalePercent[1]) * 65536 / 100), kOne);
        pactTranslatex(-Fx(ax), -Fx(ay), 0);
    }
    // This push comes after the one in __utilSetClipping, and EndDraw pops it before
    // __utilResetClipping pops that one.
    pactPushAttrib();
    if (kind == kShape) {
        pactDisable(GL_TEXTURE_2D);
        // For shapes, mode 0 draws opaque, 1 adds the source weighted by its alpha, and 2 takes
        // the inverse destination colour as the source factor. Other modes enable blending with
        // whatever function is already current.
        switch (c->blendMode) {
        case 0: pactDisable(GL_BLEND); break;
        case 1: pactEnable(GL_BLEND); pactBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case 2: pactEnable(GL_BLEND); pactBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
        default: pactEnable(GL_BLEND); break;
        }
    } else {
        pactEnable(GL_BLEND);
        // Textured draws always blend. In mode 0, masked draws use standard alpha blending and
        // plain textures use pactModeBlend(2); unknown modes keep the current function.
        switch (c->blendMode) {
        case 0:
            if (kind == kMasked)
                pactBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            else
                pactModeBlend(2);
            break;
        case 1: pactBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case 2: pactBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE); break;
        default: break;
        }
    }
    if (c->alpha < 255)
        pactEnable(PACT_ALPHA_CAPABILITY);
    else
        pactDisable(PACT_ALPHA_CAPABILITY);
    SetColour(c);
}

void EndDraw(const RZ_GrpOglContext* c) {
    pactPopAttrib();
    pactPopMatrix();
    __utilResetClipping(c);
}

// vertices holds count pairs of 16.16 x, y values.
void DrawShape(const RZ_GrpOglContext* c, GLenum mode, const GLfixed* vertices, int32_t count) {
    BeginDraw(c, kShape);
    pactVertexPointer(2, GL_FIXED, 0, vertices);
    pactDrawArrays(mode, 0, count);
    EndDraw(c);
}

// A textured quad (X, Y), (X, Y + h), (X + w, Y), (X + w, Y + h).
void QuadVertices(const RZ_GrpOglContext* c, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, GLfixed* v) {
    // The context offset is added here rather than in the matrix, e.g. x 10, offset 5 and w 20
    // give a left edge of 15 and a right edge of 35, both in 16.16.
    const int64_t X = x + c->offset[0], Y = y + c->offset[1];
    const GLfixed l = Fx(X), t = Fx(Y), r = Fx(X + w), b = Fx(Y + h);
    const GLfixed q[8] = {l, t, l, b, r, t, r, b};
    std::memcpy(v, q, sizeof q);
}

// texCoords must list corners in the same order as QuadVertices; the coordinate array is enabled
// only for this draw.
void DrawTextured(const RZ_GrpOglContext* c, GLuint texture, const GLfixed* vertices, const GLfixed* texCoords) {
    BeginDraw(c, kTextured);
    pactEnable(GL_TEXTURE_2D);
    pactBindTexture(GL_TEXTURE_2D, texture);
    pactEnableClientState(GL_TEXTURE_COORD_ARRAY);
    pactTexCoordPointer(2, GL_FIXED, 0, texCoords);
    pactVertexPointer(2, GL_FIXED, 0, vertices);
    pactDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    pactDisableClientState(GL_TEXTURE_COORD_ARRAY);
    EndDraw(c);
}

// ---- Images ----

RZ_GrpOglFrameBuffer* NewFrameBuffer(RZ_Handle* handle) {
    // *handle gets the raw block from __Alloc, 0 on failure; the result is its address through
    // __getPoint, or null. Callers free by the handle.
    void* block = __Alloc(sizeof(RZ_GrpOglFrameBuffer));
    *handle = reinterpret_cast<RZ_Handle>(block);
    return block ? static_cast<RZ_GrpOglFrameBuffer*>(__getPoint(block)) : nullptr;
}

// A new image record over a new frame buffer; 0 when memory runs out.
RZ_Handle NewImage(RZ_GrpOglFrameBuffer** fb) {
    // Both blocks or neither: the image block is freed if the frame buffer fails. The record
    // stores the frame buffer's handle, not its address.
    void* image = __Alloc(sizeof(RZ_GrpOglImage));
    if (image == nullptr) return 0;
    RZ_Handle fbHandle = 0;
    *fb = NewFrameBuffer(&fbHandle);
    if (*fb == nullptr) {
        __Free(image);
        return 0;
    }
    static_cast<RZ_GrpOglImage*>(__getPoint(image))->frameBuffer = fbHandle;
    return reinterpret_cast<RZ_Handle>(image);
}

// Bits per pixel of decoded pixels by output format, else by the decoder's GL format and type;
// 0 for a layout this back end does not handle.
int64_t DecodedBpp(RZ_Int format, const GLTextureData& tex) {
    switch (format) {
    case IMAGE_FORMAT_LUMINANCE_ALPHA:
    case IMAGE_FORMAT_LUMINANCE: return 8;
    case IMAGE_FORMAT_RGB565:
    case IMAGE_FORMAT_RGBA5551:
    case IMAGE_FORMAT_RGBA4444: return 16;
    case IMAGE_FORMAT_RGBA8888: return 32;
    default: break;
    }
    switch (tex.format) {
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA: return 8;
    // E.g. GL_RGB with GL_UNSIGNED_BYTE gives 24 bits, and with any other type 16.
    case GL_RGB: return tex.type == GL_UNSIGNED_BYTE ? 24 : 16;
    case GL_RGBA: return tex.type == GL_UNSIGNED_BYTE ? 32 : 16;
    default: return 0;
    }
}

// Any type other than GL_UNSIGNED_BYTE counts as 2 bytes and single-channel byte formats as 1. The
// result sets bpl for decoded images, e.g. a 100-wide GL_RGBA byte image has bpl 400.
int BytesPerPixel(const GLTextureData& tex) {
    if (tex.type != GL_UNSIGNED_BYTE) return 2;
    switch (tex.format) {
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 1;
    }
}

// Decodes the data block (which the call takes) into a texture image; 1, or -6 when the data
// does not decode or decodes into a layout this back end does not handle.
RZ_Int __utilCreateImage(RZ_Handle* out, const uint8_t* data, RZ_Int, RZ_Int length, RZ_Int format) {
    GLTextureData tex{};
    int32_t decoded = 0;
    // Lengths outside 1..INT32_MAX skip decoding, but the block is still freed below, so the
    // caller never frees data after this call.
    if (data != nullptr && length > 0 && length <= INT32_MAX)
        decoded = DecodeImage4GL(&tex, data, static_cast<int32_t>(length), 1, static_cast<int32_t>(format));
    if (data != nullptr) __Free(const_cast<uint8_t*>(data));
    // A failed decode leaves nothing to upload: no texture, the layout's failure.
    const int64_t bpp = decoded ? DecodedBpp(format, tex) : 0;
    // With a failed decode bpp is 0, so this path is taken; any decoded pixels are freed here
    // because nothing else refers to them.
    if (bpp == 0 || out == nullptr || tex.pixels == nullptr) {
        if (tex.pixels) RZ_knlFree(tex.pixels);
        return -6;
    }
    RZ_GrpOglFrameBuffer* fb = nullptr;
    const RZ_Handle image = NewImage(&fb);
    if (image == 0) {
        RZ_knlFree(tex.pixels);
        Log("__utilCreateImage", __LINE__, "no memory for an image");
        return -6;
    }
    GLuint name = 0;
    // The record keeps the decoder's width and height as given, and bpl is the width times bytes
    // per pixel.
    pactGenTextures(1, &name);
    *fb = RZ_GrpOglFrameBuffer{tex.width, tex.height, static_cast<int64_t>(tex.width) * BytesPerPixel(tex), bpp,
                               name};
    pactEnable(GL_TEXTURE_2D);
    pactBindTexture(GL_TEXTURE_2D, name);
    // The decoder's format also serves as the internal format, and the decoded pixels are freed
    // right after the upload.
    pactTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(tex.format), tex.width, tex.height, 0, tex.format, tex.type,
                   tex.pixels);
    RZ_knlFree(tex.pixels);
    // Decoded images filter linearly and repeat at the edges, while raw-pixel images clamp to the
    // edge.
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    *out = image;
    return 1;
}

// RGBA texture data of raw pixels: formats 5 (RGBA, the block itself) and 2 (RGB565, a new
// block); the data block then belongs to the call. Null for any other format.
uint8_t* __utilCreateTextureDataFromMemory(const void* data, int64_t w, int64_t h, RZ_Int format, int mask,
                                           RZ_GrpOglFrameBuffer* fb) {
    // The caller limits each side to kImageSide, so count * 4 is at most 64 MiB and fits the
    // uint32_t allocation size.
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (format == IMAGE_FORMAT_RGBA8888) {
        uint8_t* p = static_cast<uint8_t*>(const_cast<void*>(data));
        fb->bpp = 32;
        fb->bpl = 4 * w;
        // RGBA8888 is keyed in place. With mask set, alpha becomes R | G | B, so black is
        // transparent, e.g. (0x10, 0x20, 0x01) gives alpha 0x31. Without mask, only (255, 0, 255)
        // becomes fully transparent.
        for (size_t i = 0; i < count; ++i) {
            uint8_t* px = p + i * 4;
            if (mask)
                px[3] = static_cast<uint8_t>(px[0] | px[1] | px[2]);
            else if (px[0] == 255 && px[1] == 0 && px[2] == 255)
                px[3] = 0;
        }
        return p;
    }
    if (format == IMAGE_FORMAT_RGB565) {
        fb->bpl = 2 * w;
        fb->bpp = 5;
        uint8_t* rgba = static_cast<uint8_t*>(__getPoint(__Alloc(static_cast<uint32_t>(count * 4))));
        const uint8_t* src = static_cast<const uint8_t*>(data);
        if (rgba != nullptr) {
            for (size_t i = 0; i < count; ++i) {
                // Each source pixel is two bytes, low byte first. Red is the top 5 bits, green the
                // middle 6 and blue the low 5, each left-aligned in its byte, e.g. 0xF81F gives
                // (0xF8, 0x00, 0xF8).
                const uint16_t pixel = static_cast<uint16_t>(src[i * 2] | (src[i * 2 + 1] << 8));
                const uint8_t hi = static_cast<uint8_t>(pixel >> 8), lo = static_cast<uint8_t>(pixel & 0xFF);
                uint8_t* px = rgba + i * 4;
                px[0] = hi & 0xF8;
                px[1] = static_cast<uint8_t>((pixel >> 3) & 0xFC);
                px[2] = static_cast<uint8_t>((lo << 3) & 0xFF);
                // mask derives alpha from brightness as for RGBA8888; otherwise every pixel is
                // opaque.
                px[3] = mask ? static_cast<uint8_t>(px[0] | px[1] | px[2]) : 255;
            }
        }
        // The source block is freed whether or not the RGBA block was allocated, so a null result
        // here has still consumed data.
        __Free(const_cast<void*>(data));
        return rgba;
    }
    return nullptr;
}

// The result is 1 in every case, including a null out or no memory; only an unchanged *out tells
// the caller that nothing was made. Once the image exists, a texture is always created, with no
// pixel data when the input could not be used.
RZ_Int __utilCreateImageFromMemory(RZ_Handle* out, const void* data, RZ_Int w, RZ_Int h, RZ_Int format, int mask) {
    if (out == nullptr) return 1;
    RZ_GrpOglFrameBuffer* fb = nullptr;
    const RZ_Handle image = NewImage(&fb);
    if (image == 0) {
        Log("__utilCreateImageFromMemory", __LINE__, "no memory for an image");
        return 1;
    }
    *out = image;
    const bool usable = data != nullptr && w > 0 && h > 0 && w <= kImageSide && h <= kImageSide;
    uint8_t* pixels = usable ? __utilCreateTextureDataFromMemory(data, w, h, format, mask, fb) : nullptr;
    // Sides round up to powers of two, e.g. 100 by 60 becomes 128 by 64. The record keeps the
    // padded sides, which grpDrawImage divides by to get texture coordinates.
    const int64_t pw = __utilGetGLSize(w), ph = __utilGetGLSize(h);
    fb->width = pw;
    fb->height = ph;
    // Each of the h rows is copied into the first w * 4 bytes of a pw * 4-byte row. If the padded
    // block cannot be allocated, the texture is created without data.
    if (pixels != nullptr && (pw != w || ph != h)) {
        uint8_t* padded = static_cast<uint8_t*>(__getPoint(__Alloc(static_cast<uint32_t>(pw * ph * 4))));
        if (padded != nullptr) {
            for (int64_t row = 0; row < h; ++row)
                std::memcpy(padded + row * pw * 4, pixels + row * w * 4, static_cast<size_t>(w) * 4);
        }
        __Free(pixels);
        pixels = padded;
    }
    GLuint name = 0;
    pactGenTextures(1, &name);
    fb->id = name;
    pactEnable(GL_TEXTURE_2D);
    pactBindTexture(GL_TEXTURE_2D, name);
    pactTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(pw), static_cast<GLsizei>(ph), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, pixels);
    if (pixels != nullptr) __Free(pixels);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return 1;
}

// Gives null for a zero image and for an image whose frame-buffer handle is zero.
RZ_GrpOglFrameBuffer* ImageFrameBuffer(RZ_Handle image) {
    if (image == 0) return nullptr;
    const RZ_GrpOglImage* record = static_cast<const RZ_GrpOglImage*>(Address(image));
    return record->frameBuffer ? FrameBuffer(record->frameBuffer) : nullptr;
}

}  // namespace

// ---- Coordinates and touches ----

void __utilGetPtOrigin2Screen(const int32_t* point, int32_t* out) {
    // Scales to the viewport, rotates for view types 1 to 3, then adds the device offset. E.g.
    // origin 240x320 and viewport 480x640 map (10, 20) to (20, 40) for type 0. For type 1 the same
    // point gives x = 640 - 40 = 600 and y = 20.
    if (point == nullptr || out == nullptr) return;
    const int64_t x = point[0], y = point[1];
    const int64_t ow = __ORIGIN_WIDTH, oh = __ORIGIN_HEIGHT, vw = __VIEWPORT_WIDTH, vh = __VIEWPORT_HEIGHT;
    // An unknown view type keeps the values already in out, so out is read as well as written.
    int64_t sx = out[0], sy = out[1];
    switch (__viewType) {
    case 0: sx = Div(x * vw, ow); sy = Div(y * vh, oh); break;
    case 1: sx = vh - Div(y * vh, oh); sy = Div(x * vw, ow); break;
    case 2: sx = vw - Div(x * vw, ow); sy = vh - Div(y * vh, oh); break;
    case 3: sx = Div(y * vh, oh); sy = vw - Div(x * vw, ow); break;
    default: break;
    }
    out[0] = Clamp32(sx + __DEVICE_X);
    out[1] = Clamp32(sy + __DEVICE_Y);
}

void __utilGetRectOrigin2Screen(const int32_t* rect, int32_t* out) {
    if (rect == nullptr || out == nullptr) return;
    // The two corners are mapped separately. For rotated views the mapped corners are swapped so
    // that, when the second corner is the larger, out[0..1] stays the smaller screen corner and
    // out[2..3] the larger.
    int32_t p[2] = {out[0], out[1]}, q[2] = {out[2], out[3]};
    __utilGetPtOrigin2Screen(rect, p);
    __utilGetPtOrigin2Screen(rect + 2, q);
    switch (__viewType) {
    case 1: out[0] = q[0]; out[1] = p[1]; out[2] = p[0]; out[3] = q[1]; break;
    case 2: out[0] = q[0]; out[1] = q[1]; out[2] = p[0]; out[3] = p[1]; break;
    case 3: out[0] = p[0]; out[1] = q[1]; out[2] = q[0]; out[3] = p[1]; break;
    default: out[0] = p[0]; out[1] = p[1]; out[2] = q[0]; out[3] = q[1]; break;
    }
}

void __utilGetPtScreen2Origin(const int32_t* point, int32_t* out) {
    if (point == nullptr || out == nullptr) return;
    // Undoes __utilGetPtOrigin2Screen up to integer rounding, e.g. type 0 with viewport 480 wide
    // and origin 240 wide maps screen x 20 back to 10. An unknown view type gives (0, 0).
    const int64_t x = point[0] - __DEVICE_X, y = point[1] - __DEVICE_Y;
    const int64_t vw = __VIEWPORT_WIDTH, vh = __VIEWPORT_HEIGHT;
    int64_t u = 0, v = 0;
    switch (__viewType) {
    case 0: u = x; v = y; break;
    case 1: u = y; v = vh - x; break;
    case 2: u = vw - x; v = vh - y; break;
    case 3: u = vw - y; v = x; break;
    default: break;
    }
    out[0] = Clamp32(Div(u * __ORIGIN_WIDTH, vw));
    out[1] = Clamp32(Div(v * __ORIGIN_HEIGHT, vh));
}

// Gives the smallest power of two not below n, e.g. 100 gives 128 and 128 stays 128; anything
// below 2 or above 2^30 gives 1.
int64_t __utilGetGLSize(int64_t n) {
    if (n < 2 || n > (int64_t{1} << 30)) return 1;
    int64_t size = 1;
    while (size < n) size <<= 1;
    return size;
}

void __utilGetCopyArea(int64_t x, int64_t y, int64_t w, int64_t h, int32_t* out) {
    if (out == nullptr) return;
    int32_t screen[4] = {0, 0, 0, 0};
    // Here the size pair is scaled like a point but without any offset, e.g. origin 240x320 and
    // viewport 480x640 turn (10, 10, 50, 50) into (20, 20, 100, 100).
    if (__viewType == 0 && __DEVICE_X == 0 && __DEVICE_Y == 0) {
        // The second corner stands for the size.
        const int32_t rect[4] = {Clamp32(x), Clamp32(y), Clamp32(w), Clamp32(h)};
        __utilGetRectOrigin2Screen(rect, screen);
        out[0] = screen[0];
        out[1] = screen[1];
        out[2] = screen[2];
        out[3] = screen[3];
        return;
    }
    // The mapped rectangle of the two corners, ordered; its sides are the size.
    const int32_t rect[4] = {Clamp32(x), Clamp32(y), Clamp32(x + w), Clamp32(y + h)};
    int32_t p[2] = {0, 0}, q[2] = {0, 0};
    __utilGetPtOrigin2Screen(rect, p);
    __utilGetPtOrigin2Screen(rect + 2, q);
    // Under rotation the mapped corners can come out reversed; taking the minimum and the absolute
    // difference keeps the position top-left and the sizes non-negative.
    out[0] = p[0] < q[0] ? p[0] : q[0];
    out[1] = p[1] < q[1] ? p[1] : q[1];
    out[2] = p[0] < q[0] ? q[0] - p[0] : p[0] - q[0];
    out[3] = p[1] < q[1] ? q[1] - p[1] : p[1] - q[1];
}

void handleCletEventOriginal2Device(uint32_t event, int32_t a, int32_t b) {
    // Screen positions are converted to origin coordinates before forwarding. The first code
    // records and sends the point; the second sends the change since the recorded point and
    // records the new one; the third sends the point and clears the record. The next three codes
    // carry x in the high and y in the low 16 bits of b, which are mapped and repacked while a
    // passes through. Other events are dropped.
    int32_t screen[2] = {a, b}, origin[2] = {0, 0};
    switch (event) {
    case 0x80000001u: {
        __utilGetPtScreen2Origin(screen, origin);
        g_lastTouch[0] = origin[0];
        g_lastTouch[1] = origin[1];
        RZ_grpSendEngineEvent(event, origin, 0);
        break;
    }
    case 0x80000002u: {
        __utilGetPtScreen2Origin(screen, origin);
        int32_t delta[2] = {origin[0] - g_lastTouch[0], origin[1] - g_lastTouch[1]};
        g_lastTouch[0] = origin[0];
        g_lastTouch[1] = origin[1];
        RZ_grpSendEngineEvent(event, delta, 0);
        break;
    }
    case 0x80000003u: {
        __utilGetPtScreen2Origin(screen, origin);
        g_lastTouch[0] = g_lastTouch[1] = 0;
        RZ_grpSendEngineEvent(event, origin, 0);
        break;
    }
    case 0x80000004u:
    case 0x80000005u:
    case 0x80000006u: {
        const uint32_t packed = static_cast<uint32_t>(b);
        // E.g. b = 0x00140028 unpacks to screen (20, 40); the repack keeps only the low 16 bits of
        // each mapped coordinate.
        int32_t point[2] = {static_cast<int32_t>(packed >> 16), static_cast<int32_t>(packed & 0xFFFF)};
        __utilGetPtScreen2Origin(point, origin);
        int32_t values[2] = {a, static_cast<int32_t>((static_cast<uint32_t>(origin[0]) << 16) |
                                                     (static_cast<uint32_t>(origin[1]) & 0xFFFF))};
        RZ_grpSendEngineEvent(event, values, 0);
        break;
    }
    default: break;
    }
}

// ---- Clipping ----

void __utilSetClipping(const RZ_GrpOglContext* ctx) {
    if (ctx == nullptr) return;
    // clip[0] of -1 means no clip, as grpInitContext sets it. Otherwise the clip corners are
    // mapped to screen and the scissor y is measured from the bottom. E.g. device height 640 and
    // corners (20, 40) to (200, 300) give the scissor (20, 340, 180, 260).
    if (ctx->clip[0] != -1) {
        int32_t s[4] = {0, 0, 0, 0};
        __utilGetRectOrigin2Screen(ctx->clip, s);
        // The state in force is saved before the push so that __utilResetClipping can restore an
        // outer clip; that call pops this push.
        __clip_backup.on = pactIsEnabled(GL_SCISSOR_TEST) ? 1 : 0;
        if (__clip_backup.on) std::memcpy(__clip_backup.box, g_scissorBox, sizeof g_scissorBox);
        pactPushAttrib();
        pactEnable(GL_SCISSOR_TEST);
        g_scissorBox[0] = s[0];
        g_scissorBox[1] = Clamp32(__DEVICE_HEIGHT - s[3]);
        g_scissorBox[2] = s[2] > s[0] ? s[2] - s[0] : 0;
        g_scissorBox[3] = s[3] > s[1] ? s[3] - s[1] : 0;
        pactScissor(g_scissorBox[0], g_scissorBox[1], g_scissorBox[2], g_scissorBox[3]);
    } else if (pactIsEnabled(GL_SCISSOR_TEST)) {
        pactDisable(GL_SCISSOR_TEST);
    }
}

void __utilResetClipping(const RZ_GrpOglContext* ctx) {
    // Returns early without a clip, because __utilSetClipping pushed nothing in that case.
    if (ctx == nullptr || ctx->clip[0] == -1) return;
    pactDisable(GL_SCISSOR_TEST);
    pactPopAttrib();
    // The clip in force before this one comes back.
    if (__clip_backup.on) {
        std::memcpy(g_scissorBox, __clip_backup.box, sizeof g_scissorBox);
        pactEnable(GL_SCISSOR_TEST);
        pactScissor(g_scissorBox[0], g_scissorBox[1], g_scissorBox[2], g_scissorBox[3]);
    }
}

// ---- The set ----

void* OglBackEnd::GRP_GET_FRAME_BUFFER_POINTER(RZ_Handle fb) {
    // Pixels are not addressable: the frame buffer's id stands for them.
    const RZ_Int id = __RZ_GRP_GET_FRAME_BUFFER_ID ? RZ_GRP_GET_FRAME_BUFFER_ID(fb) : GRP_GET_FRAME_BUFFER_ID(fb);
    return reinterpret_cast<void*>(static_cast<intptr_t>(id));
}
RZ_Int OglBackEnd::GRP_GET_FRAME_BUFFER_WIDTH(RZ_Handle fb) {
    // These getters take fb as the record's address itself, without __getPoint; a zero fb reads as
    // 0.
    return fb ? reinterpret_cast<const RZ_GrpOglFrameBuffer*>(fb)->width : 0;
}
RZ_Int OglBackEnd::GRP_GET_FRAME_BUFFER_HEIGHT(RZ_Handle fb) {
    return fb ? reinterpret_cast<const RZ_GrpOglFrameBuffer*>(fb)->height : 0;
}
RZ_Int OglBackEnd::GRP_GET_FRAME_BUFFER_BPL(RZ_Handle fb) {
    return fb ? reinterpret_cast<const RZ_GrpOglFrameBuffer*>(fb)->bpl : 0;
}
RZ_Int OglBackEnd::GRP_GET_FRAME_BUFFER_BPP(RZ_Handle fb) {
    return fb ? reinterpret_cast<const RZ_GrpOglFrameBuffer*>(fb)->bpp : 0;
}
RZ_Int OglBackEnd::GRP_GET_FRAME_BUFFER_ID(RZ_Handle fb) {
    return fb ? reinterpret_cast<const RZ_GrpOglFrameBuffer*>(fb)->id : 0;
}

// Gives the same record for any argument, and 0 until grpInitialize creates it or after it is
// freed.
RZ_Handle OglBackEnd::grpGetScreenFrameBuffer(RZ_Int) { return reinterpret_cast<RZ_Handle>(__mainFrameBuffer); }

// Creates an RGBA texture with no initial pixels and sides rounded up to powers of two, e.g. 300
// by 200 becomes 512 by 256 with bpl 2048. It returns 0 when the record cannot be allocated.
RZ_Handle OglBackEnd::grpCreateOffScreenFrameBuffer(RZ_Int w, RZ_Int h) {
    RZ_Handle handle = 0;
    RZ_GrpOglFrameBuffer* fb = NewFrameBuffer(&handle);
    if (fb == nullptr) return 0;
    const int64_t W = __utilGetGLSize(w), H = __utilGetGLSize(h);
    GLuint name = 0;
    pactGenTextures(1, &name);
    *fb = RZ_GrpOglFrameBuffer{W, H, 4 * W, 32, name};
    pactBindTexture(GL_TEXTURE_2D, name);
    pactTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(W), static_cast<GLsizei>(H), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pactTexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return handle;
}

// Deletes the texture first and then frees the record by its handle.
void OglBackEnd::grpDestroyOffScreenFrameBuffer(RZ_Handle fb) {
    if (fb == 0) return;
    const GLuint name = static_cast<GLuint>(FrameBuffer(fb)->id);
    pactDeleteTextures(1, &name);
    __Free(reinterpret_cast<void*>(fb));
}

// Zeroes every field, then sets no clip with a full-range second corner, a 0xFFFFFF foreground, -1
// background and transparent pixel, alpha 255, font 2 and unit scale. It also sets the global GL
// scissor and blend state.
void OglBackEnd::grpInitContext(RZ_Handle ctx) {
    if (ctx == 0) return;
    RZ_GrpOglContext* c = reinterpret_cast<RZ_GrpOglContext*>(ctx);
    std::memset(c, 0, sizeof *c);
    c->clip[0] = c->clip[1] = -1;
    c->clip[2] = c->clip[3] = 0x7FFFFFFF;
    c->fgPixel = 0xFFFFFF;
    c->bgPixel = -1;
    c->transPixel = -1;
    c->alpha = 255;
    c->font = 2;
    c->scalePercent[0] = c->scalePercent[1] = 100;
    pactDisable(GL_SCISSOR_TEST);
    pactBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void OglBackEnd::grpSetContext(RZ_Handle ctx, RZ_Int id, RZ_Handle value) {
    if (ctx == 0) return;
    RZ_GrpOglContext* c = reinterpret_cast<RZ_GrpOglContext*>(ctx);
    // Scalar ids keep the low 32 bits of value; ids 0, 10, 17 and 19 read through value as a
    // pointer.
    const int32_t low = static_cast<int32_t>(static_cast<uint64_t>(value) & 0xFFFFFFFFu);
    switch (id) {
    // Copies four int32_t clip values; a zero value keeps the current clip.
    case 0:
        if (value) std::memcpy(c->clip, reinterpret_cast<const int32_t*>(value), sizeof c->clip);
        break;
    case 10:
    case 17:
    // Each of the two int64_t values keeps its low 32 bits. A zero scale becomes 1, so
    // scalePercent is never 0, e.g. the pair (0, 150) sets (1, 150).
    case 19: {
        if (value == 0) break;
        const int64_t* pair = reinterpret_cast<const int64_t*>(value);
        int32_t* field = id == 10 ? c->offset : id == 17 ? c->pivot : c->scalePercent;
        for (int i = 0; i < 2; ++i) {
            field[i] = static_cast<int32_t>(static_cast<uint64_t>(pair[i]) & 0xFFFFFFFFu);
            if (id == 19 && field[i] == 0) field[i] = 1;
        }
        break;
    }
    case 1: c->fgPixel = low; break;
    case 2: c->bgPixel = low; break;
    case 3: c->transPixel = low; break;
    case 4: c->alpha = low; break;
    case 5: c->pixelOp = reinterpret_cast<void*>(value); break;
    case 6: c->param1 = low; break;
    case 7:
        // Also sets the shared text size: fonts 1, 2 and 3 give 18, 12 and 24. A value with any
        // bit of 0xFF00 set gives its other bits capped at 98, e.g. 0x0130 gives 0x30 = 48, and
        // anything else gives 18.
        c->font = low;
        if (low == 1)
            g_fontSize = 18;
        else if (low == 2)
            g_fontSize = 12;
        else if (low == 3)
            g_fontSize = 24;
        else if (low & 0xFF00) {
            const int32_t size = low & ~0xFF00;
            g_fontSize = size > 98 ? 98 : size;
        } else
            g_fontSize = 18;
        break;
    case 8: c->style = low; break;
    case 16: c->blendMode = low; break;
    case 18: c->rotation = low; break;
    default: break;  // 9, 11 to 15 and above 19
    }
}

// Id 0 writes eight int32_t values (the four clip values, three pixels and alpha); ids 10, 17 and
// 19 write two int64_t and other known ids one. Id 5 and unknown ids write nothing.
void OglBackEnd::grpGetContext(RZ_Handle ctx, RZ_Int id, void* out) {
    if (ctx == 0 || out == nullptr) return;
    const RZ_GrpOglContext* c = Context(ctx);
    int64_t* o = static_cast<int64_t*>(out);
    switch (id) {
    case 0: {
        const int32_t v[8] = {c->clip[0], c->clip[1], c->clip[2], c->clip[3],
                              c->fgPixel, c->bgPixel, c->transPixel, c->alpha};
        std::memcpy(out, v, sizeof v);
        break;
    }
    case 1: *o = c->fgPixel; break;
    case 2: *o = c->bgPixel; break;
    case 3: *o = c->transPixel; break;
    case 4: *o = c->alpha; break;
    case 6: *o = c->param1; break;
    case 7: *o = c->font; break;
    case 8: *o = c->style; break;
    case 16: *o = c->blendMode; break;
    case 18: *o = c->rotation; break;
    case 10: o[0] = c->offset[0]; o[1] = c->offset[1]; break;
    case 17: o[0] = c->pivot[0]; o[1] = c->pivot[1]; break;
    case 19: o[0] = c->scalePercent[0]; o[1] = c->scalePercent[1]; break;
    default: break;
    }
}

// Inputs are not masked, so each must already be 0 to 255, e.g. (255, 128, 0) gives 0xFF8000.
RZ_Int OglBackEnd::grpGetPixelFromRGB(RZ_Int r, RZ_Int g, RZ_Int b) { return r << 16 | g << 8 | b; }

RZ_Int OglBackEnd::grpGetRGBFromPixel(RZ_Int p, RZ_Int* r, RZ_Int* g, RZ_Int* b) {
    if (r) *r = (p >> 16) & 255;
    if (g) *g = (p >> 8) & 255;
    if (b) *b = p & 255;
    return 0;
}

void OglBackEnd::grpPutPixel(RZ_Handle, RZ_Int x, RZ_Int y, RZ_Handle ctx) {
    const RZ_GrpOglContext* c = Context(ctx);
    if (c == nullptr) return;
    // After the offset, the point is placed one unit below y.
    const GLfixed v[2] = {Fx(x + c->offset[0]), Fx(y + c->offset[1] + 1)};
    DrawShape(c, GL_POINTS, v, 1);
}

void OglBackEnd::grpDrawLine(RZ_Handle, RZ_Int x1, RZ_Int y1, RZ_Int x2, RZ_Int y2, RZ_Handle ctx) {
    const RZ_GrpOglContext* c = Context(ctx);
    if (c == nullptr) return;
    // Only the end point gets one added on each axis; the start is used as given.
    const GLfixed v[4] = {Fx(x1 + c->offset[0]), Fx(y1 + c->offset[1]), Fx(x2 + c->offset[0] + 1),
                          Fx(y2 + c->offset[1] + 1)};
    DrawShape(c, GL_LINES, v, 2);
}

void OglBackEnd::grpDrawRect(RZ_Handle fb, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx) {
    // Sides under 2 draw nothing. The horizontal edges start one unit in from each end and the
    // vertical edges span the full height.
    if (w < 2 || h < 2) return;
    grpDrawLine(fb, x + 1, y, x + w - 1, y, ctx);
    grpDrawLine(fb, x + 1, y + h, x + w - 1, y + h, ctx);
    grpDrawLine(fb, x, y, x, y + h, ctx);
    grpDrawLine(fb, x + w, y, x + w, y + h, ctx);
}

void OglBackEnd::grpFillRect(RZ_Handle, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle ctx) {
    const RZ_GrpOglContext* c = Context(ctx);
    if (c == nullptr) return;
    GLfixed v[8];
    QuadVertices(c, x, y, w, h, v);
    DrawShape(c, GL_TRIANGLE_STRIP, v, 4);
}

void OglBackEnd::grpDrawPolygon(RZ_Handle fb, const RZ_Int* xs, const RZ_Int* ys, RZ_Int n, RZ_Handle ctx) {
    if (n < 3 || xs == nullptr || ys == nullptr) return;
    for (RZ_Int i = 0; i < n; ++i) {
        // Each vertex joins the next, and the last wraps back to the first.
        const RZ_Int j = (i + 1) % n;
        grpDrawLine(fb, xs[i], ys[i], xs[j], ys[j], ctx);
    }
}

void OglBackEnd::grpFillPolygon(RZ_Handle, const RZ_Int* xs, const RZ_Int* ys, RZ_Int n, RZ_Handle ctx) {
    const RZ_GrpOglContext* c = Context(ctx);
    // n is capped at 0x100000 so that (n - 2) * 3 fits int32_t and the reserve stays bounded.
    if (c == nullptr || n < 3 || xs == nullptr || ys == nullptr || n > 0x100000) return;
    // The fan of separate triangles (k, k + 1, 0).
    std::vector<GLfixed> v;
    v.reserve(static_cast<size_t>(n - 2) * 6);
    auto vertex = [&](RZ_Int i) {
        v.push_back(Fx(xs[i] + c->offset[0]));
        v.push_back(Fx(ys[i] + c->offset[1] + 1));
    };
    // E.g. n = 4 emits the triangles (1, 2, 0) and (2, 3, 0), which is six vertices.
    for (RZ_Int k = 1; k <= n - 2; ++k) {
        vertex(k);
        vertex(k + 1);
        vertex(0);
    }
    DrawShape(c, GL_TRIANGLES, v.data(), static_cast<int32_t>((n - 2) * 3));
}

void OglBackEnd::grpCopyFrameBuffer(RZ_Handle dst, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle src, RZ_Int sx,
                                    RZ_Int sy, RZ_Handle ctx) {
    const RZ_GrpOglContext* c = Context(ctx);
    if (c == nullptr || dst == 0 || src == 0) return;
    const RZ_GrpOglFrameBuffer* d = FrameBuffer(dst);
    const RZ_GrpOglFrameBuffer* s = FrameBuffer(src);
    // Only two directions act: a texture drawn onto the screen as a quad, and screen pixels copied
    // into a texture. Other pairs do nothing.
    if (d->id == RZOGL_SCREEN_ID && s->id != RZOGL_SCREEN_ID) {
        int32_t area[4];
        __utilGetCopyArea(sx, sy, w, h, area);
        const int64_t L = area[0], T = area[1], R = area[2], B = area[3], D = __DEVICE_HEIGHT;
        // Texture coordinates come from the mapped screen area, with t taken from the bottom. E.g.
        // device height 640, area (0, 0, 480, 640) and a 512 by 1024 source give s from 0 to
        // 0.9375 and t from 0.625 to 0.
        const GLfixed s0 = FxDiv(L, s->width), s1 = FxDiv(L + R, s->width);
        const GLfixed t0 = FxDiv(D - T, s->height), t1 = FxDiv(D - T - B, s->height);
        GLfixed tc[8];
        // The corner order turns with the view type, so each quad corner as listed by QuadVertices
        // picks its matching texture corner.
        switch (__viewType) {
        case 1: { const GLfixed q[8] = {s1, t0, s0, t0, s1, t1, s0, t1}; std::memcpy(tc, q, sizeof q); break; }
        case 2: { const GLfixed q[8] = {s1, t1, s1, t0, s0, t1, s0, t0}; std::memcpy(tc, q, sizeof q); break; }
        case 3: { const GLfixed q[8] = {s0, t1, s1, t1, s0, t0, s1, t0}; std::memcpy(tc, q, sizeof q); break; }
        default: { const GLfixed q[8] = {s0, t0, s0, t1, s1, t0, s1, t1}; std::memcpy(tc, q, sizeof q); break; }
        }
        GLfixed v[8];
        QuadVertices(c, x, y, w, h, v);
        DrawTextured(c, static_cast<GLuint>(s->id), v, tc);
    } else if (s->id == RZOGL_SCREEN_ID && d->id != RZOGL_SCREEN_ID) {
        int32_t area[4];
        // The mapped area's position and size go to pactCopyTexSubImage2D and land at texel (0,
        // 0). No BeginDraw runs, so neither clip nor blend applies.
        __utilGetCopyArea(x, y, w, h, area);
        pactBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(d->id));
        pactCopyTexSubImage2D(GL_TEXTURE_2D, 0, area[0], area[1], 0, 0, area[2], area[3]);
    }
}

// Sizes 0, 8 and 16 give fonts 1, 2 and 3. A size with bits in 0xFF00 is returned as the font
// itself, and grpGetFontHeight and grpSetContext id 7 read its bits outside 0xFF00 as the height.
// Any other size gives 0.
RZ_Handle OglBackEnd::grpGetFont(RZ_Int, RZ_Int size, RZ_Int) {
    if (size == 0) return 1;
    if (size == 8) return 2;
    if (size == 16) return 3;
    if (size & 0xFF00) return static_cast<RZ_Handle>(size);
    return 0;
}

RZ_Int OglBackEnd::grpGetFontHeight(RZ_Handle font) {
    if (font == 1) return 18;
    if (font == 2) return 12;
    if (font == 3) return 24;
    if (font & 0xFF00) return font & ~static_cast<RZ_Handle>(0xFF00);
    return -12;
}

// The functions without the UTF8 suffix measure and draw as GRP_TEXT_EUCKR.
RZ_Int OglBackEnd::grpGetStringWidth(RZ_Handle font, const char* text, RZ_Int len) {
    return __utilGetStringWidth(font, text, len, GRP_TEXT_EUCKR);
}

RZ_Handle OglBackEnd::grpGetImageFrameBuffer(RZ_Handle image) {
    return image ? reinterpret_cast<const RZ_GrpOglImage*>(image)->frameBuffer : 0;
}

// Format 0 has no case in DecodedBpp, so bpp comes from the decoder's GL format and type.
RZ_Int OglBackEnd::grpCreateImage(RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end) {
    return __utilCreateImage(image, data, start, end, 0);
}

RZ_Int OglBackEnd::grpCreateImageEx(RZ_Handle* image, const uint8_t* data, RZ_Int start, RZ_Int end, RZ_Int format) {
    return __utilCreateImage(image, data, start, end, format);
}

RZ_Int OglBackEnd::grpCreateImageWithFilename(RZ_Handle* image, const char* name, RZ_Int, RZ_Int format,
                                              RZ_Int source) {
    uint8_t* block = nullptr;
    int64_t size = 0;
    // The block goes to the image creator, which frees it; a read failure returns its code
    // unchanged. When __RZ_grpCreateImageEx is set, RZ_grpCreateImageEx is used instead of this
    // back end's own call.
    const int32_t r = GRP_ReadImageSource(name, source, &block, &size);
    if (r != 1) return r;
    if (__RZ_grpCreateImageEx == nullptr) return grpCreateImageEx(image, block, 0, size, format);
    return RZ_grpCreateImageEx(image, block, 0, size, format);
}

void OglBackEnd::grpDrawImage(RZ_Handle, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle image, RZ_Int sx,
                              RZ_Int sy, RZ_Handle ctx) {
    const RZ_GrpOglContext* c = Context(ctx);
    const RZ_GrpOglFrameBuffer* fb = ImageFrameBuffer(image);
    if (c == nullptr || fb == nullptr) return;
    const int64_t W = fb->width, H = fb->height;
    // Source pixels are divided by the padded texture sides, e.g. sx 32 and w 64 on a 128-wide
    // texture give s from 0.25 to 0.75.
    const GLfixed tc[8] = {FxDiv(sx, W), FxDiv(sy, H), FxDiv(sx, W), FxDiv(sy + h, H),
                           FxDiv(sx + w, W), FxDiv(sy, H), FxDiv(sx + w, W), FxDiv(sy + h, H)};
    GLfixed v[8];
    QuadVertices(c, x, y, w, h, v);
    DrawTextured(c, static_cast<GLuint>(fb->id), v, tc);
}

void OglBackEnd::grpDestroyImage(RZ_Handle image) {
    if (image == 0) return;
    // Deletes the texture, frees the frame buffer by its handle, clears the record, then frees the
    // image block. An image with no frame buffer only has its block freed.
    RZ_GrpOglImage* record = static_cast<RZ_GrpOglImage*>(Address(image));
    if (record->frameBuffer) {
        const GLuint name = static_cast<GLuint>(FrameBuffer(record->frameBuffer)->id);
        pactDeleteTextures(1, &name);
        __Free(reinterpret_cast<void*>(record->frameBuffer));
        std::memset(record, 0, sizeof *record);
    }
    __Free(reinterpret_cast<void*>(image));
}

void OglBackEnd::grpDrawString(RZ_Handle fb, RZ_Int x, RZ_Int y, const char* text, RZ_Int len, RZ_Handle ctx) {
    __utilDrawString(fb, x, y, text, len, ctx, GRP_TEXT_EUCKR);
}

void OglBackEnd::grpInitialize(RZ_Handle a1, RZ_Handle a2, RZ_Handle a3, RZ_Handle, RZ_Handle, RZ_Handle a6) {
    // a1 and a2 point at the origin and viewport sizes. a3 may point at memory hooks, where any
    // null entry falls back to its default. Bit 0 of a6 swaps the viewport sides for centring, and
    // a6 is passed whole as device parameter 3.
    const RZ_GrpSize* origin = reinterpret_cast<const RZ_GrpSize*>(a1);
    const RZ_GrpSize* viewport = reinterpret_cast<const RZ_GrpSize*>(a2);
    if (origin == nullptr || viewport == nullptr) {
        Log("grpInitialize", __LINE__, "no origin or viewport size");
        return;
    }
    TEXT_MAX_WIDTH_CANVAS = origin->width;
    const RZ_GrpMemoryFunctions* hooks = reinterpret_cast<const RZ_GrpMemoryFunctions*>(a3);
    __Alloc = hooks && hooks->alloc ? hooks->alloc : RZ_knlCalloc;
    __Free = hooks && hooks->free ? hooks->free : RZ_knlFree;
    __getPoint = hooks && hooks->address ? hooks->address : RZ_GETDPTR;
    g_hooks = RZ_GrpMemoryFunctions{__Alloc, __Free, __getPoint};

    const int64_t screenWidth = GetScreenWidth(), screenHeight = GetScreenHeight();
    __DEVICE_HEIGHT = screenHeight;
    int64_t vw = viewport->width, vh = viewport->height;
    if (a6 & 1) std::swap(vw, vh);
    // A viewport larger than the screen is centred, e.g. a viewport 800 wide on a screen 480 wide
    // gives __DEVICE_X = 160.
    __DEVICE_X = vw > screenWidth ? (vw - screenWidth) / 2 : 0;
    __DEVICE_Y = vh > screenHeight ? (vh - screenHeight) / 2 : 0;
    __VIEWPORT_WIDTH = viewport->width;
    __VIEWPORT_HEIGHT = viewport->height;
    __ORIGIN_WIDTH = origin->width;
    __ORIGIN_HEIGHT = origin->height;

    // The record is allocated only once and refilled on each call with the origin size and
    // RZOGL_SCREEN_ID.
    if (__mainFrameBuffer == nullptr) {
        RZ_Handle handle = 0;
        __mainFrameBuffer = NewFrameBuffer(&handle);
    }
    if (__mainFrameBuffer != nullptr)
        *__mainFrameBuffer = RZ_GrpOglFrameBuffer{origin->width, origin->height, 4 * origin->width, 32,
                                                  RZOGL_SCREEN_ID};
    __fontCreate(nullptr);
    pactInitialize(&g_hooks, Clamp32(origin->width), Clamp32(origin->height), 0x80000000u);
    int64_t viewType = a6;
    RZOGL_grpSetDeviceParam(3, &viewType);
    // The render area starts as the whole origin.
    RZOGL_grpSetDeviceRenderArea(0, 0, origin->width, origin->height);
}

void OglBackEnd::grpUninitialize() {
    if (__mainFrameBuffer != nullptr) __Free(__mainFrameBuffer);
    __mainFrameBuffer = nullptr;
    pactFinalize();
}

// The area is stored as given, then its corners are mapped and the viewport y is taken from the
// bottom. E.g. device height 640 and a screen rectangle (0, 0) to (480, 640) give the viewport (0,
// 0, 480, 640).
void OglBackEnd::grpSetDeviceRenderArea(RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h) {
    g_renderArea[0] = x;
    g_renderArea[1] = y;
    g_renderArea[2] = w;
    g_renderArea[3] = h;
    const int32_t rect[4] = {Clamp32(x), Clamp32(y), Clamp32(x + w), Clamp32(y + h)};
    int32_t s[4] = {0, 0, 0, 0};
    __utilGetRectOrigin2Screen(rect, s);
    pactViewport(s[0], Clamp32(__DEVICE_HEIGHT - s[3]), s[2] - s[0], s[3] - s[1]);
}

void OglBackEnd::grpGetDeviceRenderArea(RZ_Int* out) {
    if (out == nullptr) return;
    std::memcpy(out, g_renderArea, sizeof g_renderArea);
}

RZ_Int OglBackEnd::grpGetImageProperty(RZ_Handle, RZ_Int) { return 0; }

void OglBackEnd::grpBegin() { pact2DBegin(); }
void OglBackEnd::grpEnd() { pact2DEnd(); }

RZ_Int OglBackEnd::grpCreateMask(RZ_Handle* mask, const uint8_t* data, RZ_Int start, RZ_Int end) {
    return __utilCreateImage(mask, data, start, end, 1);
}

RZ_Int OglBackEnd::grpCreateImageFromMemory(RZ_Handle* image, const void* pixels, RZ_Int w, RZ_Int h, RZ_Int format) {
    return __utilCreateImageFromMemory(image, pixels, w, h, format, 0);
}

// mask 0 keys (255, 0, 255) out of RGBA8888 and keeps RGB565 opaque; mask 1 derives alpha from
// brightness.
RZ_Int OglBackEnd::grpCreateMaskFromMemory(RZ_Handle* mask, const void* pixels, RZ_Int w, RZ_Int h, RZ_Int format) {
    return __utilCreateImageFromMemory(mask, pixels, w, h, format, 1);
}

void OglBackEnd::grpDrawImageWithMask(RZ_Handle, RZ_Int x, RZ_Int y, RZ_Int w, RZ_Int h, RZ_Handle image, RZ_Int sx,
                                      RZ_Int sy, RZ_Handle ctx, RZ_Handle mask, RZ_Int mx, RZ_Int my) {
    const RZ_GrpOglContext* c = Context(ctx);
    const RZ_GrpOglFrameBuffer* fb = ImageFrameBuffer(image);
    const RZ_GrpOglFrameBuffer* mfb = ImageFrameBuffer(mask);
    if (c == nullptr || fb == nullptr || mfb == nullptr) return;
    const int64_t W = fb->width, H = fb->height, MW = mfb->width, MH = mfb->height;
    // The drawn size is cut to what remains of the image past sx and sy, e.g. an image 128 wide
    // with sx 100 and w 64 gives cw 28.
    const int64_t cw = sx + w > W ? W - sx : w;
    const int64_t ch = sy + h > H ? H - sy : h;
    const GLfixed tc[8] = {FxDiv(sx, W), FxDiv(sy, H), FxDiv(sx, W), FxDiv(sy + ch, H),
                           FxDiv(sx + cw, W), FxDiv(sy, H), FxDiv(sx + cw, W), FxDiv(sy + ch, H)};
    // Mask coordinates start at minus mx and my over the mask sides and span the drawn size over
    // the mask sides, scaled again by the context scale. E.g. a mask 64 wide with mx 16 and cw 32
    // gives s from -0.25 to 0.25.
    GLfixed ew = FxDiv(cw, MW), eh = FxDiv(ch, MH);
    if (c->scalePercent[0] != 100 || c->scalePercent[1] != 100) {
        ew = Clamp32(static_cast<int64_t>(ew) * c->scalePercent[0] / 100);
        eh = Clamp32(static_cast<int64_t>(eh) * c->scalePercent[1] / 100);
    }
    const GLfixed ms0 = -FxDiv(mx, MW), mt0 = -FxDiv(my, MH);
    const GLfixed ms1 = Clamp32(static_cast<int64_t>(ew) + ms0), mt1 = Clamp32(static_cast<int64_t>(eh) + mt0);
    const GLfixed mc[8] = {ms0, mt0, ms0, mt1, ms1, mt0, ms1, mt1};
    GLfixed v[8];
    QuadVertices(c, x, y, cw, ch, v);

    // Unit 1 is given the mask and its coordinates before unit 0 is given the image. The teardown
    // returns both the active and the client-active unit to 0 and disables texturing on unit 1
    // before EndDraw pops the attributes.
    BeginDraw(c, kMasked);
    // The mask on unit 1: its alpha joins the image's.
    pactClientActiveTexture(GL_TEXTURE1);
    pactEnableClientState(GL_TEXTURE_COORD_ARRAY);
    pactTexCoordPointer(2, GL_FIXED, 0, mc);
    pactActiveTexture(GL_TEXTURE1);
    pactEnable(GL_TEXTURE_2D);
    pactBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mfb->id));
    pactSetShader(3);
    // The image on unit 0.
    pactClientActiveTexture(GL_TEXTURE0);
    pactActiveTexture(GL_TEXTURE0);
    pactEnable(GL_TEXTURE_2D);
    pactBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(fb->id));
    pactEnableClientState(GL_TEXTURE_COORD_ARRAY);
    pactTexCoordPointer(2, GL_FIXED, 0, tc);
    pactVertexPointer(2, GL_FIXED, 0, v);
    pactDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    pactDisableClientState(GL_TEXTURE_COORD_ARRAY);
    // Unit 1 off again.
    pactActiveTexture(GL_TEXTURE1);
    pactSetShader(0);
    pactDisable(GL_TEXTURE_2D);
    pactClientActiveTexture(GL_TEXTURE1);
    pactDisableClientState(GL_TEXTURE_COORD_ARRAY);
    pactClientActiveTexture(GL_TEXTURE0);
    pactActiveTexture(GL_TEXTURE0);
    pactSetShader(0);
    EndDraw(c);
}

void OglBackEnd::grpDrawStringByUTF8(RZ_Handle fb, RZ_Int x, RZ_Int y, const char* text, RZ_Int len, RZ_Handle ctx) {
    __utilDrawString(fb, x, y, text, len, ctx, GRP_TEXT_UTF8);
}

RZ_Int OglBackEnd::grpGetStringWidthByUTF8(RZ_Handle font, const char* text, RZ_Int len) {
    return __utilGetStringWidth(font, text, len, GRP_TEXT_UTF8);
}

void OglBackEnd::grpSetClipping(RZ_Handle ctx) { __utilSetClipping(Context(ctx)); }

RZ_Int OglBackEnd::grpCreateTextureDataFromSelfDecoder(void* record, uint8_t* data, RZ_Int length,
                                                       RZ_Int powerOfTwo, RZ_Int format) {
    // Decodes into the caller's record only when the inputs are usable, frees data whenever it is
    // non-null, and returns 1 whether or not decoding ran.
    if (record != nullptr && data != nullptr && length > 0 && length <= INT32_MAX)
        DecodeImage4GL(static_cast<GLTextureData*>(record), data, static_cast<int32_t>(length),
                       static_cast<int32_t>(powerOfTwo), static_cast<int32_t>(format));
    if (data != nullptr) __Free(data);
    return 1;
}

// Slots this back end leaves empty.
void OglBackEnd::grpCopyArea(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpDrawArc(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpFillArc(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpFillRound(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpFillEllipse(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpFillRoundRect(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpDrawRound(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpDrawEllipse(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}
void OglBackEnd::grpDrawRoundRect(RZ_Handle, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Int, RZ_Handle) {}

void RZ_grpOglReset() {
    // Frees the screen record with the current __Free before the hooks are reset. It then resets
    // the pact layer and the text module, clears the render area, clip backup, last touch and
    // scissor box, and restores the default hooks.
    if (__mainFrameBuffer != nullptr) __Free(__mainFrameBuffer);
    __mainFrameBuffer = nullptr;
    pactReset();
    RZ_grpOglTextReset();
    std::memset(g_renderArea, 0, sizeof g_renderArea);
    __clip_backup = RZ_GrpOglClipBackup{};
    std::memset(g_lastTouch, 0, sizeof g_lastTouch);
    std::memset(g_scissorBox, 0, sizeof g_scissorBox);
    __Alloc = RZ_knlCalloc;
    __Free = RZ_knlFree;
    __getPoint = RZ_GETDPTR;
    g_hooks = RZ_GrpMemoryFunctions{RZ_knlCalloc, RZ_knlFree, RZ_GETDPTR};
}
