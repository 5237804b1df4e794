// The GL 2D back end (RZOGL_, renderer types 2 to 5): the graphics function table drawn with
// OpenGL ES 1.1 through the fixed-point wrapper. Shapes are fixed-point vertex arrays, images
// and off-screen frame buffers are textures. Callers work in the origin space (the size given at
// initialisation); the back end maps it to device pixels (the screen space) for the viewport,
// the scissor box and touches, under the four view types. Text goes to grp_ogl_text.
#pragma once
#include <cstdint>

#include "platform/RZ_graphic.h"
#include "shell/grp_renderers.h"

// The frame-buffer record of this back end (five 64-bit fields). The screen's id is
// RZOGL_SCREEN_ID; an off-screen frame buffer's or image's id is its texture name.
struct RZ_GrpOglFrameBuffer {
    int64_t width;
    int64_t height;
    int64_t bpl;
    int64_t bpp;
    int64_t id;
};
enum : int64_t { RZOGL_SCREEN_ID = 0x80000000LL };

// An image: nine 64-bit fields, the first the handle of its frame buffer.
struct RZ_GrpOglImage {
    int64_t frameBuffer;
    int64_t reserved[8];
};

// The drawing context of this back end; ids are those of grpSetContext.
struct RZ_GrpOglContext {
    int32_t clip[4];          // 0: x1, y1, x2 (exclusive), y2 (exclusive); x1 = -1: no clip
    int32_t fgPixel;          // 1: 0xRRGGBB
    int32_t bgPixel;          // 2: kept
    int32_t transPixel;       // 3: kept
    int32_t alpha;            // 4: 0 to 255
    int32_t offset[2];        // 10: added to coordinates
    int32_t reserved0;
    void* pixelOp;            // 5: kept
    int32_t param1;           // 6: kept
    int32_t font;             // 7: also sets g_fontSize
    int32_t style;            // 8: kept
    int32_t blendMode;        // 16: 0 alpha, 1 additive, 2 screen-like
    int32_t pivot[2];         // 17: centre of rotation and scaling (origin space, before the offset)
    int32_t rotation;         // 18: degrees
    int32_t scalePercent[2];  // 19: percent; negative mirrors
    int32_t reserved1;
};

// The render area (x, y, width, height) and the scissor box kept while a clip is active.
extern int64_t g_renderArea[4];
struct RZ_GrpOglClipBackup {
    int32_t box[4];
    int32_t on;  // the scissor test was on when the clip was applied
};
extern RZ_GrpOglClipBackup __clip_backup;

// Origin to screen and back (points are two 32-bit values, rectangles x1, y1, x2, y2); null
// arguments do nothing.
void __utilGetPtOrigin2Screen(const int32_t* point, int32_t* out);
void __utilGetRectOrigin2Screen(const int32_t* rect, int32_t* out);
void __utilGetPtScreen2Origin(const int32_t* point, int32_t* out);
// The smallest power of two at least n; 1 below 2 (and for sides beyond 2^30).
int64_t __utilGetGLSize(int64_t n);
// The screen area (left, top, width, height) a copy between the screen and an off-screen frame
// buffer names with the origin rectangle (x, y, w, h).
void __utilGetCopyArea(int64_t x, int64_t y, int64_t w, int64_t h, int32_t* out);
// Touches of the device (0x80000001 to 0x80000006) to the engine, in origin space.
void handleCletEventOriginal2Device(uint32_t event, int32_t a, int32_t b);

// Clip of a drawing call: applied before, undone after.
void __utilSetClipping(const RZ_GrpOglContext* ctx);
void __utilResetClipping(const RZ_GrpOglContext* ctx);

// The memory hooks of the back end (platform defaults until initialisation).
extern void* (*__Alloc)(uint32_t size);
extern void (*__Free)(void* block);
extern void* (*__getPoint)(void* handle);

// The GL set's operations. The four device hooks (grpDeviceRotate, grpSetDeviceParam,
// grpFlushLcd, grpGetDisplayInfo) are declared here but defined by the set of grp_renderers,
// which derives from this one.
struct OglBackEnd {
#define RZ_GRP_OGL_DECLARE(name, ret, params, args) static ret name params;
    RZ_GRP_SLOTS(RZ_GRP_OGL_DECLARE)
#undef RZ_GRP_OGL_DECLARE
};

// Back to process start without calling GL (tests): the back end's records, the wrapper and the
// text buffers.
void RZ_grpOglReset();
