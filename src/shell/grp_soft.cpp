/*
 * Sets up and runs the core of the software 2D back end. It holds the shared state: memory hooks,
 * the screen frame buffer, per-screen scratch blocks and the active pixel format's three
 * functions. It also creates and frees frame buffers, converts colours and blends pixels for six
 * formats, and writes and reads the drawing context by id. RZFB_Initialize checks sizes and the
 * format, installs the hooks, works out the device offsets, allocates the screen and scratch
 * blocks, then selects the format functions and calls SelectFamily. RZFB_grpUninitialize undoes
 * this and keeps the hooks. Resolve turns a frame-buffer handle and a context into a Surface with
 * its clip cut to that buffer.
 */
#include "shell/grp_soft.h"

#include <cstring>

#include "platform/RZ_kernel.h"
#include "shell/grp_renderers.h"
#include "shell/grp_soft_state.h"

namespace rzfb {

// Memory hooks, defaulting to the kernel's; RZFB_Initialize replaces each one the caller supplies,
// and every allocation and free here goes through them.
void* (*__Alloc)(uint32_t size) = RZ_knlCalloc;
void (*__Free)(void* block) = RZ_knlFree;
void* (*__getPoint)(void* handle) = RZ_GETDPTR;

// 1 when the caller supplied the screen's pixel memory, so teardown leaves that block alone.
int64_t __framebufferchk = 0;
// 0 while the back end is not started; RZFB_grpCreateOffScreenFrameBuffer refuses then.
int64_t __bpp = 0;
RZ_Handle __mainFramebuffer = 0;
// Screen size; the copies also cut a scaled copy's column map to __w entries.
int64_t __w = 0, __h = 0;
// Scratch blocks sized from the screen: one screen row of pixels, kMaxCrossings 8-byte entries,
// one 16-bit entry per row for each edge table and one 16-bit entry per column (the scaled copy's
// column map).
void* __fastcolorID = nullptr;
void* __nodeID = nullptr;
void* __edgeLeftID = nullptr;
void* __edgeRightID = nullptr;
void* __fastPtrID = nullptr;

// Null until a format is chosen; the public conversion calls return 0 or do nothing while these
// are null.
uint32_t (*__PixelOpAlpha)(uint32_t d, uint32_t s, int64_t a) = nullptr;
void (*__RGBFromPixel)(uint32_t p, int64_t* r, int64_t* g, int64_t* b) = nullptr;
int64_t (*__PixelFromRGB)(int64_t r, int64_t g, int64_t b) = nullptr;

namespace {

void Log(const char* function, int line, const char* text) {
    RZ_knlPrintk("[%s %s:%d] %s\n", "grp_soft", function, line, text);
}

// A zero handle gives null without calling the address hook.
RZ_GrpFrameBuffer* Record(RZ_Handle fb) {
    if (fb == 0) return nullptr;
    return static_cast<RZ_GrpFrameBuffer*>(__getPoint(reinterpret_cast<void*>(fb)));
}

// Bytes of a width x height frame buffer of bpp bits, or 0 when a side is outside 1 to
// RZFB_MAX_SIDE (the size then always fits the hooks' 32-bit sizes).
uint32_t PixelBytes(int64_t width, int64_t height, int64_t bpp) {
    // At the largest side, 32767 x 32767 x 32 >> 3 = 4,294,705,156, just under 2^32; a 240 x 320
    // 16-bit buffer gives 153,600.
    if (width < 1 || height < 1 || width > RZFB_MAX_SIDE || height > RZFB_MAX_SIDE) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) *
                                 static_cast<uint64_t>(bpp) >> 3);
}

// A frame-buffer record of the back end's depth over pixel memory (the given block, or a new one
// when null); 0 when a block cannot be had.
RZ_Handle NewFrameBuffer(int64_t width, int64_t height, void* pixels) {
    const uint32_t bytes = PixelBytes(width, height, __bpp);
    if (bytes == 0) return 0;
    // The record is allocated first and freed again if the address hook yields nothing for it.
    void* handle = __Alloc(sizeof(RZ_GrpFrameBuffer));
    RZ_GrpFrameBuffer* rec = handle ? static_cast<RZ_GrpFrameBuffer*>(__getPoint(handle)) : nullptr;
    if (rec == nullptr) {
        if (handle) __Free(handle);
        return 0;
    }
    // A caller's block is used as given and never allocated here; its ownership stays with the
    // caller.
    void* block = pixels ? pixels : __Alloc(bytes);
    if (block == nullptr) {
        __Free(handle);
        return 0;
    }
    rec->width = width;
    rec->height = height;
    // For example, 240 pixels at 32 bits give 960 bytes per line.
    rec->bpl = width * __bpp >> 3;
    rec->bpp = __bpp;
    // The block's handle is stored, not its address; readers map it through __getPoint each time.
    rec->id = reinterpret_cast<int64_t>(block);
    return reinterpret_cast<RZ_Handle>(handle);
}

// Nulls the reference so a second teardown frees nothing twice.
void FreeBlock(void*& block) {
    if (block) __Free(block);
    block = nullptr;
}

struct Format {
    int64_t (*fromRGB)(int64_t, int64_t, int64_t);
    void (*toRGB)(uint32_t, int64_t*, int64_t*, int64_t*);
    uint32_t (*alpha)(uint32_t, uint32_t, int64_t);
};

// Indexed by the format number, in the order of the RZFB_FORMAT_ enum; RZFB_Initialize
// range-checks it before indexing.
const Format kFormats[] = {
    {__PixelFromRGB_000565, __RGBFromPixel_000565, __PixelOpAlpha_000565},
    {__PixelFromRGB_002664, __RGBFromPixel_002664, __PixelOpAlpha_002664},
    {__PixelFromRGB_200664, __RGBFromPixel_200664, __PixelOpAlpha_200664},
    {__PixelFromRGB_B8G8R8AX, __RGBFromPixel_B8G8R8AX, __PixelOpAlpha_B8G8R8AX},
    {__PixelFromRGB_Windows, __RGBFromPixel_Windows, __PixelOpAlpha_Windows},
    {__PixelFromRGB_Windows_XRGB, __RGBFromPixel_Windows_XRGB, __PixelOpAlpha_Windows_XRGB},
};

}  // namespace

// Fails when the back end is not started, ctx is 0, the record is missing, of another depth or of
// an invalid size, or its pixels cannot be addressed.
bool Resolve(RZ_Handle fb, RZ_Handle ctx, Surface* s) {
    if (__Render_Pixel == nullptr || ctx == 0) return false;
    const RZ_GrpFrameBuffer* rec = Record(fb);
    if (rec == nullptr || rec->bpp != __bpp || PixelBytes(rec->width, rec->height, rec->bpp) == 0) return false;
    uint8_t* pixels = static_cast<uint8_t*>(__getPoint(reinterpret_cast<void*>(rec->id)));
    if (pixels == nullptr) return false;
    const RZ_GrpContext* c = reinterpret_cast<const RZ_GrpContext*>(ctx);
    s->pixels = pixels;
    s->width = rec->width;
    s->height = rec->height;
    s->ctx = c;
    // -1 in clip[0] is the whole-target marker that RZFB_grpInitContext sets.
    if (c->clip[0] == -1) {
        s->left = 0;
        s->top = 0;
        s->right = rec->width;
        s->bottom = rec->height;
    } else {
        // The clip is cut to the frame buffer it is used with.
        s->left = c->clip[0] < 0 ? 0 : c->clip[0];
        s->top = c->clip[1] < 0 ? 0 : c->clip[1];
        s->right = c->clip[2] > rec->width ? rec->width : c->clip[2];
        s->bottom = c->clip[3] > rec->height ? rec->height : c->clip[3];
    }
    return true;
}

}  // namespace rzfb

using namespace rzfb;

// ---- Pixel formats ----
// Components are taken as unsigned 64-bit words, so no input shifts into undefined behaviour;
// a pixel is the low 32 bits of the formula.

namespace {
inline uint64_t U64(int64_t v) { return static_cast<uint64_t>(v); }
inline int64_t Pixel(uint64_t v) { return static_cast<int64_t>(v & 0xFFFFFFFFu); }
// A null output pointer skips that component.
inline void Put(int64_t* out, uint64_t v) {
    if (out) *out = static_cast<int64_t>(v);
}
}  // namespace

int64_t __PixelFromRGB_000565(int64_t r, int64_t g, int64_t b) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue; white 255, 255, 255 packs to 0xF800 |
    // 0x7E0 | 31 = 0xFFFF.
    return Pixel(((U64(r) << 8) & 0xF800) | ((U64(g) >> 2) & 63) << 5 | (U64(b) >> 3));
}
int64_t __PixelFromRGB_002664(int64_t r, int64_t g, int64_t b) {
    // Red and green keep 6 bits at 10-15 and 4-9, blue's top 4 bits go to 0-3 and its bits 2-3 to
    // bits 16-17; blue 255 gives 0x3000F.
    return Pixel(((U64(r) << 8) & 0xFC00) | ((U64(g) >> 2) & 63) << 4 | (U64(b) >> 4) | ((U64(b) << 14) & 0x30000));
}
// The same as 002664 except that blue's bits 2-3 go to bits 30-31.
int64_t __PixelFromRGB_200664(int64_t r, int64_t g, int64_t b) {
    return Pixel(((U64(r) << 8) & 0xFC00) | ((U64(g) >> 2) & 63) << 4 | (U64(b) >> 4) |
                 ((U64(b) << 28) & 0xC0000000u));
}
int64_t __PixelFromRGB_B8G8R8AX(int64_t r, int64_t g, int64_t b) {
    return Pixel((U64(r) & 255) << 16 | (U64(g) & 255) << 8 | (U64(b) & 255));
}
// Red in the low byte and blue at bits 16-23, the reverse of B8G8R8AX, and nothing is masked.
int64_t __PixelFromRGB_Windows(int64_t r, int64_t g, int64_t b) { return Pixel(U64(r) | U64(g) << 8 | U64(b) << 16); }
int64_t __PixelFromRGB_Windows_XRGB(int64_t r, int64_t g, int64_t b) {
    return Pixel(U64(b) | U64(r) << 16 | U64(g) << 8);
}

// The dropped low bits come back as zero: 0xFFFF decodes to 248, 252, 248.
void __RGBFromPixel_000565(uint32_t p, int64_t* r, int64_t* g, int64_t* b) {
    Put(r, (p >> 8) & 0xF8);
    Put(g, (p >> 3) & 0xFC);
    Put(b, (p & 31) << 3);
}
void __RGBFromPixel_002664(uint32_t p, int64_t* r, int64_t* g, int64_t* b) {
    Put(r, (p >> 8) & 0xFC);
    Put(g, (p >> 2) & 0xFC);
    // Bits 16-17 shifted down by 14 land on blue's bits 2-3, so 0x3000F decodes back to 0x0C |
    // 0xF0 = 252.
    Put(b, ((p >> 14) & 0x0C) | ((p & 15) << 4));
}
void __RGBFromPixel_200664(uint32_t p, int64_t* r, int64_t* g, int64_t* b) {
    Put(r, (p >> 8) & 0xFC);
    Put(g, (p >> 2) & 0xFC);
    Put(b, ((p >> 28) & 0x0C) | ((p & 15) << 4));
}
void __RGBFromPixel_B8G8R8AX(uint32_t p, int64_t* r, int64_t* g, int64_t* b) {
    Put(b, p & 255);
    Put(g, (p >> 8) & 255);
    Put(r, (p >> 16) & 255);
}
void __RGBFromPixel_Windows(uint32_t p, int64_t* r, int64_t* g, int64_t* b) {
    Put(r, p & 255);
    Put(g, (p >> 8) & 255);
    Put(b, (p >> 16) & 255);
}
void __RGBFromPixel_Windows_XRGB(uint32_t p, int64_t* r, int64_t* g, int64_t* b) {
    Put(r, (p >> 16) & 255);
    Put(g, (p >> 8) & 255);
    Put(b, p & 255);
}

// The packed blend: three 5-bit components in bits 0-4, 10-14 and 20-24 of one signed 64-bit
// word, both pixels at once: W = U(d) + (((U(s) - U(d)) * a) >> 5), then packed back.
namespace {
// For example, weight 16 (half of 32) from a 0 component toward 31 gives 0 + (31 x 16 >> 5) = 15.
inline int64_t Blend(int64_t ud, int64_t us, int64_t a) {
    // The weight comes from the context's param1 >> 3: at most 2^28 in size, so the product of
    // a difference of at most 2^25 stays far inside 64 bits.
    return ud + (((us - ud) * a) >> 5);
}
// Red's bits 11-15 go to 20-24, green's top five (6-10) to 10-14 and blue stays at 0-4; green's
// lowest bit is not blended.
inline int64_t U565(uint32_t p) { return (p & 31) | ((p >> 6) & 31) << 10 | ((p >> 11) & 31) << 20; }
// Blue's five bits are its four-bit nibble in 1-4 plus the extra bit at highBlue (17 or 31) in bit
// 0; red and green keep their top five bits.
inline int64_t U664(uint32_t p, int highBlue) {
    return ((p << 5) & 0x7C00) | ((p >> 11) & 31) << 20 | ((p >> highBlue) & 1) | ((p & 15) << 1);
}
// Takes the top five bits of each byte lane (3-7, 11-15, 19-23) into 0-4, 10-14 and 20-24.
inline int64_t U888(uint32_t p) { return ((p >> 1) & 0x7C00) | ((p >> 19) & 31) << 20 | ((p >> 3) & 31); }
// Inverse of U664: each 5-bit field returns to its place in the pixel, with bit 0 back at
// highBlue.
inline uint32_t P664(int64_t w, int highBlue) {
    return static_cast<uint32_t>(((w >> 9) & 0xF800) | ((w >> 5) & 0x3F0) | ((w >> 1) & 15)) |
           (static_cast<uint32_t>(w & 1) << highBlue);
}
inline uint32_t P888(int64_t w) {
    // Each field returns to the top of its byte lane and 0x70707 fills each lane's three low bits.
    return static_cast<uint32_t>(((w >> 1) & 0xF80000) | ((w >> 10) & 31) << 11 | ((w & 31) << 3) | 0x70707);
}
}  // namespace

// Fields 10-14 shifted by 4 land at 6-10, so green's lowest bit comes out zero.
uint32_t __PixelOpAlpha_000565(uint32_t d, uint32_t s, int64_t a) {
    const int64_t w = Blend(U565(d), U565(s), a);
    return static_cast<uint32_t>(((w >> 4) & 0x7C0) | (w & 31) | ((w >> 9) & 0xF800));
}
uint32_t __PixelOpAlpha_002664(uint32_t d, uint32_t s, int64_t a) { return P664(Blend(U664(d, 17), U664(s, 17), a), 17); }
uint32_t __PixelOpAlpha_200664(uint32_t d, uint32_t s, int64_t a) { return P664(Blend(U664(d, 31), U664(s, 31), a), 31); }
// The blend works lane by lane, whatever colour a lane holds, so all three 32-bit layouts share
// one path.
uint32_t __PixelOpAlpha_B8G8R8AX(uint32_t d, uint32_t s, int64_t a) { return P888(Blend(U888(d), U888(s), a)); }
uint32_t __PixelOpAlpha_Windows(uint32_t d, uint32_t s, int64_t a) { return P888(Blend(U888(d), U888(s), a)); }
uint32_t __PixelOpAlpha_Windows_XRGB(uint32_t d, uint32_t s, int64_t a) { return P888(Blend(U888(d), U888(s), a)); }

// ---- Set-up and teardown ----

int RZFB_Initialize(const int64_t* origin, const int64_t* viewport, const RZ_GrpMemoryFunctions* hooks, void* buffer,
                    int64_t format, int64_t viewType) {
    // A restart always tears the running back end down first, even when the new arguments then
    // fail.
    if (RZFB_IsInitialized()) RZFB_grpUninitialize();
    if (origin == nullptr || viewport == nullptr) {
        Log("RZFB_Initialize", __LINE__, "no frame-buffer or viewport size");
        return 0;
    }
    if (format < RZFB_FORMAT_000565 || format > RZFB_FORMAT_WINDOWS_XRGB) {
        Log("RZFB_Initialize", __LINE__, "unknown pixel format");
        return 0;
    }
    // Only the 565 format is 16-bit; every other one is 32-bit.
    const int64_t bpp = format == RZFB_FORMAT_000565 ? 16 : 32;
    if (PixelBytes(origin[0], origin[1], bpp) == 0) {
        Log("RZFB_Initialize", __LINE__, "frame buffer of no size or too large");
        return 0;
    }
    __framebufferchk = buffer != nullptr ? 1 : 0;
    // Each hook falls back to the kernel function on its own, so a caller may supply any of the
    // three.
    __Alloc = hooks && hooks->alloc ? hooks->alloc : RZ_knlCalloc;
    __Free = hooks && hooks->free ? hooks->free : RZ_knlFree;
    __getPoint = hooks && hooks->address ? hooks->address : RZ_GETDPTR;
    __bpp = bpp;

    // Centre the picture on the screen; a quarter-turned device swaps the viewport's sides.
    const int64_t screenW = GetScreenWidth(), screenH = GetScreenHeight();
    __DEVICE_HEIGHT = screenH;
    // For example, a turned device with viewport 480 x 800 on a 480 x 800 screen gives vw 800, vh
    // 480, so __DEVICE_X is (800 - 480) / 2 = 160 and __DEVICE_Y is 0.
    const bool turned = (viewType & 1) != 0;
    const int64_t vw = turned ? viewport[1] : viewport[0];
    const int64_t vh = turned ? viewport[0] : viewport[1];
    __DEVICE_X = vw > screenW ? (vw - screenW) / 2 : 0;
    __DEVICE_Y = vh > screenH ? (vh - screenH) / 2 : 0;
    // The viewport is stored unswapped; only the offsets use the turned sides.
    __VIEWPORT_WIDTH = viewport[0];
    __VIEWPORT_HEIGHT = viewport[1];
    __ORIGIN_WIDTH = origin[0];
    __ORIGIN_HEIGHT = origin[1];

    // __bpp is set above because NewFrameBuffer sizes the screen by it.
    __mainFramebuffer = NewFrameBuffer(origin[0], origin[1], buffer);
    const RZ_GrpFrameBuffer* screen = Record(__mainFramebuffer);
    if (screen != nullptr) {
        __w = screen->width;
        __h = screen->height;
        // At 240 x 320 and 32 bits: 960 bytes of row colour, 640 bytes per edge table and 480 for
        // the column map.
        __fastcolorID = __Alloc(static_cast<uint32_t>(__w * __bpp >> 3));
        __nodeID = __Alloc(kMaxCrossings * 8);
        __edgeLeftID = __Alloc(static_cast<uint32_t>(2 * __h));
        __edgeRightID = __Alloc(static_cast<uint32_t>(2 * __h));
        __fastPtrID = __Alloc(static_cast<uint32_t>(2 * __w));
    }
    // Any failure tears down what was got; FreeBlock and Record skip what is null, and the
    // installed hooks stay.
    if (screen == nullptr || !__fastcolorID || !__nodeID || !__edgeLeftID || !__edgeRightID || !__fastPtrID) {
        Log("RZFB_Initialize", __LINE__, "out of memory");
        RZFB_grpUninitialize();
        return 0;
    }
    const Format& f = kFormats[format];
    __PixelFromRGB = f.fromRGB;
    __RGBFromPixel = f.toRGB;
    __PixelOpAlpha = f.alpha;
    // Called only once the format functions are set.
    SelectFamily(__bpp);
    __viewType = viewType;
    __AUTOROTATE = 0;
    return 1;
}

// Resolve needs the same __Render_Pixel, so nothing draws while this is 0.
int RZFB_IsInitialized() { return __Render_Pixel != nullptr ? 1 : 0; }

// Entry for the table slot: the handles are read as the pointers and values RZFB_Initialize takes,
// and its result is dropped.
void RZFB_grpInitialize(RZ_Handle origin, RZ_Handle viewport, RZ_Handle hooks, RZ_Handle buffer, RZ_Handle format,
                        RZ_Handle viewType) {
    RZFB_Initialize(reinterpret_cast<const int64_t*>(origin), reinterpret_cast<const int64_t*>(viewport),
                    reinterpret_cast<const RZ_GrpMemoryFunctions*>(hooks), reinterpret_cast<void*>(buffer), format,
                    viewType);
}

// Frees what initialisation allocated and forgets it, so that nothing points at freed blocks and
// nothing draws until the next start. The hooks stay for frame buffers still to be destroyed.
void RZFB_grpUninitialize() {
    SelectFamily(0);
    __PixelOpAlpha = nullptr;
    __RGBFromPixel = nullptr;
    __PixelFromRGB = nullptr;
    FreeBlock(__fastcolorID);
    FreeBlock(__nodeID);
    FreeBlock(__edgeLeftID);
    FreeBlock(__edgeRightID);
    FreeBlock(__fastPtrID);
    // The screen's pixel block is freed only when the back end allocated it; the record is freed
    // either way.
    if (RZ_GrpFrameBuffer* screen = Record(__mainFramebuffer)) {
        if (!__framebufferchk && screen->id != 0) __Free(reinterpret_cast<void*>(screen->id));
        __Free(reinterpret_cast<void*>(__mainFramebuffer));
    }
    __mainFramebuffer = 0;
    __framebufferchk = 0;
    __bpp = 0;
    __w = __h = 0;
}

// Ids 1 and 2 take two 64-bit values, ids 3 and 4 one; a null value and other ids change nothing.
void RZFB_grpSetDeviceParam(RZ_Int id, void* value) {
    const int64_t* v = static_cast<const int64_t*>(value);
    if (v == nullptr) return;
    switch (id) {
    case 1: __DEVICE_X = v[0]; __DEVICE_Y = v[1]; break;
    case 2: __VIEWPORT_WIDTH = v[0]; __VIEWPORT_HEIGHT = v[1]; break;
    case 3: __viewType = v[0]; break;
    case 4: __AUTOROTATE = v[0]; break;
    default: break;
    }
}

void RZFB_grpBegin() {}
void RZFB_grpEnd() {}

// ---- Frame buffers ----

void* RZFB_GRP_GET_FRAME_BUFFER_POINTER(RZ_Handle fb) {
    const RZ_GrpFrameBuffer* rec = Record(fb);
    // Gives the pixel address through the hook, not the stored id.
    return rec ? __getPoint(reinterpret_cast<void*>(rec->id)) : nullptr;
}
RZ_Int RZFB_GRP_GET_FRAME_BUFFER_WIDTH(RZ_Handle fb) {
    const RZ_GrpFrameBuffer* rec = Record(fb);
    return rec ? rec->width : 0;
}
RZ_Int RZFB_GRP_GET_FRAME_BUFFER_HEIGHT(RZ_Handle fb) {
    const RZ_GrpFrameBuffer* rec = Record(fb);
    return rec ? rec->height : 0;
}
RZ_Int RZFB_GRP_GET_FRAME_BUFFER_BPL(RZ_Handle fb) {
    const RZ_GrpFrameBuffer* rec = Record(fb);
    return rec ? rec->bpl : 0;
}
RZ_Int RZFB_GRP_GET_FRAME_BUFFER_BPP(RZ_Handle fb) {
    const RZ_GrpFrameBuffer* rec = Record(fb);
    return rec ? rec->bpp : 0;
}
RZ_Int RZFB_GRP_GET_FRAME_BUFFER_ID(RZ_Handle fb) {
    const RZ_GrpFrameBuffer* rec = Record(fb);
    return rec ? rec->id : 0;
}

// The argument is not read; the result is 0 while the back end is not started.
RZ_Handle RZFB_grpGetScreenFrameBuffer(RZ_Int) { return __mainFramebuffer; }

// A new frame buffer of the back end's depth with zeroed pixels; 0 while the back end is not
// started or for a side outside 1 to RZFB_MAX_SIDE.
RZ_Handle RZFB_grpCreateOffScreenFrameBuffer(RZ_Int w, RZ_Int h) {
    // For example, 100 x 50 under a 32-bit format gets a 20,000-byte block.
    if (__bpp == 0) return 0;
    return NewFrameBuffer(w, h, nullptr);
}

void RZFB_grpDestroyOffScreenFrameBuffer(RZ_Handle fb) {
    if (fb == 0) return;
    // The screen's buffer belongs to the back end, and RZFB_grpUninitialize frees it.
    if (fb == __mainFramebuffer) return;  // the screen's belongs to the back end
    if (const RZ_GrpFrameBuffer* rec = Record(fb)) {
        if (rec->id != 0) __Free(reinterpret_cast<void*>(rec->id));
    }
    // The record handle is freed even when its address could not be had.
    __Free(reinterpret_cast<void*>(fb));
}

RZ_Int RZFB_grpGetPixelFromRGB(RZ_Int r, RZ_Int g, RZ_Int b) { return __PixelFromRGB ? __PixelFromRGB(r, g, b) : 0; }

RZ_Int RZFB_grpGetRGBFromPixel(RZ_Int pixel, RZ_Int* r, RZ_Int* g, RZ_Int* b) {
    // Always returns 0; each output pointer may be null.
    if (__RGBFromPixel) __RGBFromPixel(static_cast<uint32_t>(pixel), r, g, b);
    return 0;
}

// ---- Context ----

void RZFB_grpInitContext(RZ_Handle ctx) {
    if (ctx == 0) return;
    RZ_GrpContext* c = reinterpret_cast<RZ_GrpContext*>(ctx);
    *c = RZ_GrpContext{};
    c->clip[0] = -1;
    c->clip[1] = -1;
    c->clip[2] = 0x7FFFFFFF;
    c->clip[3] = 0x7FFFFFFF;
    c->fgPixel = 0;
    c->bgPixel = -1;
    // 0xF81F is the 565 value RZFB_grpCreateImageFromMemory gives pixels of zero alpha in format
    // 5.
    c->transPixel = 0xF81F;
    c->alpha = 255;
    c->pixelOp = nullptr;
    // -1 makes copies opaque until alpha or param1 is set.
    c->param1 = -1;
    c->font = 1;
    c->style = 0;
    c->scale[0] = c->scale[1] = 4096;
    // Mode 2 is the rotation by both sine and cosine in CopyRotate.
    c->rotateMode = 2;
}

namespace {
// The field of a one-value id (1 to 4, 6, 7, 8, 12, 13, 14), or null.
int32_t* Field(RZ_GrpContext* c, RZ_Int id) {
    // Ids 0, 5, 10 and 11 are handled by the callers; any other id gives null and is ignored.
    switch (id) {
    case 1: return &c->fgPixel;
    case 2: return &c->bgPixel;
    case 3: return &c->transPixel;
    case 4: return &c->alpha;
    case 6: return &c->param1;
    case 7: return &c->font;
    case 8: return &c->style;
    case 12: return &c->mirror;
    case 13: return &c->angle;
    case 14: return &c->rotateMode;
    default: return nullptr;
    }
}
// Keeps the low 32 bits: 0x100000005 gives 5 and 0xFFFFFFFF gives -1.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
}  // namespace

void RZFB_grpSetContext(RZ_Handle ctx, RZ_Int id, RZ_Handle value) {
    if (ctx == 0) return;
    RZ_GrpContext* c = reinterpret_cast<RZ_GrpContext*>(ctx);
    if (id == 0) {
        // Id 0 points to eight 32-bit values: the four clip values, then fg, bg, trans and alpha.
        // Alpha set this way does not touch param1.
        const int32_t* v = reinterpret_cast<const int32_t*>(value);
        if (v == nullptr) return;
        std::memcpy(c->clip, v, sizeof c->clip);
        c->fgPixel = v[4];
        c->bgPixel = v[5];
        c->transPixel = v[6];
        c->alpha = v[7];
    } else if (id == 10 || id == 11) {
        const int64_t* v = reinterpret_cast<const int64_t*>(value);
        if (v == nullptr) return;
        // Ids 10 and 11 point to two 64-bit values, each cut to its low 32 bits.
        int32_t* pair = id == 10 ? c->offset : c->scale;
        pair[0] = Low32(v[0]);
        pair[1] = Low32(v[1]);
    } else if (id == 5) {
        // Id 5 carries the function itself in the value.
        c->pixelOp = reinterpret_cast<RZ_GrpPixelOp>(value);
    } else if (int32_t* f = Field(c, id)) {
        *f = Low32(value);
        // Alpha 128 thus also makes param1 128, a blend weight of 128 >> 3 = 16 in the copies; a
        // later id 6 overrides it.
        if (id == 4) c->param1 = *f;
    }
}

// Single fields are widened into one 64-bit output; id 0 writes eight 32-bit values, ids 10 and 11
// two 64-bit ones, and unknown ids leave out untouched.
void RZFB_grpGetContext(RZ_Handle ctx, RZ_Int id, void* out) {
    if (ctx == 0 || out == nullptr) return;
    RZ_GrpContext* c = reinterpret_cast<RZ_GrpContext*>(ctx);
    if (id == 0) {
        int32_t* v = static_cast<int32_t*>(out);
        std::memcpy(v, c->clip, sizeof c->clip);
        v[4] = c->fgPixel;
        v[5] = c->bgPixel;
        v[6] = c->transPixel;
        v[7] = c->alpha;
    } else if (id == 10 || id == 11) {
        const int32_t* pair = id == 10 ? c->offset : c->scale;
        int64_t* v = static_cast<int64_t*>(out);
        v[0] = pair[0];
        v[1] = pair[1];
    } else if (const int32_t* f = Field(c, id)) {
        *static_cast<int64_t*>(out) = *f;
    }
}

// Left unset by the table for this back end (it keeps the slot as it was); harmless here.
RZ_Int RZFB_grpCreateImageEx(RZ_Handle*, const uint8_t*, RZ_Int, RZ_Int, RZ_Int) { return 0; }
// Does nothing here; the clip is taken from the context's clip field.
void RZFB_grpSetClipping(RZ_Handle) {}
RZ_Int RZFB_grpCreateTextureDataFromSelfDecoder(void*, uint8_t*, RZ_Int, RZ_Int, RZ_Int) { return 0; }
